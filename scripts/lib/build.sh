# Building a preset. Sourced by the scripts, which run from the root of the tree.

# Lets ccache serve one checkout from what it compiled for another.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1

# build PRESET [TARGET...]
build() {
  local preset=$1
  shift
  case $preset in
  win32 | win64 | linux32) scripts/lib/dependencies.sh "$preset" ;;
  esac
  [[ -e build/$preset/build.ninja ]] || cmake --preset "$preset" --log-level=WARNING >/dev/null
  if [[ -t 1 ]]; then
    ninja -C "build/$preset" "$@"
  else
    ninja -C "build/$preset" --quiet "$@"
  fi
}

# Makes Wine's prefix, and keeps its services up between the many short programs that follow.
start_wine() {
  scripts/lib/wine wineboot &>/dev/null
  exec {wine_keeper}> >(exec scripts/lib/wine cmd &>/dev/null)
}
