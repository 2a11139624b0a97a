#!/usr/bin/env bash
# Builds, from Debian's sources, the libraries that Debian does not ship for a cross preset, and keeps them in the
# user's cache directory, where cmake/toolchains/cross.cmake looks.
#     dependencies.sh win32|win64|linux32
set -euo pipefail

preset=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/brakk
prefix=$cache/$preset
sources=$cache/sources

# Makes apt use a private list of source packages, derived from the machine's own Debian entries.
source_apt=(-qq -o Dir::Etc::SourceList="$sources/apt/sources.list" -o Dir::Etc::SourceParts=-
  -o Dir::State::Lists="$sources/apt/lists" -o Dir::Cache="$sources/apt/cache" -o APT::Sandbox::User="$(id -un)")

update_source_lists() {
  [[ -z ${lists_updated:-} ]] || return 0
  mkdir -p "$sources/apt/lists/partial" "$sources/apt/cache"
  apt-get indextargets --format 'deb-src $(REPO_URI) $(RELEASE) main' 'Origin: Debian' 'Identifier: Packages' |
    sort -u >"$sources/apt/sources.list"
  apt-get "${source_apt[@]}" update
  lists_updated=yes
}

# Unpacks a source package into ./tree: the newest version that the mirror serves whole, or else one without patches.
download() {
  local package=$1 version
  for version in $(apt-cache "${source_apt[@]}" showsrc "$package" | sed -n 's/^Version: //p' | sort -urV); do
    if apt-get "${source_apt[@]}" source --download-only "$package=$version" 2>/dev/null; then
      dpkg-source -q --no-check -x ./*.dsc tree
      return
    fi
  done
  apt-get "${source_apt[@]}" source --download-only --tar-only "$package"
  mkdir tree
  tar -xf ./*.orig.tar.*z* -C tree --strip-components=1
}

fetch() {
  local package=$1 work=$sources/$1.download
  [[ ! -d $sources/$package ]] || return 0
  update_source_lists
  rm -rf "$work"
  mkdir -p "$work"
  (cd "$work" && download "$package")
  mv "$work/tree" "$sources/$package"
  rm -rf "$work"
}

# build NAME SOURCE-DIRECTORY CMAKE-OPTION...
build() {
  local name=$1 source=$2 work=$prefix/work
  shift 2
  rm -rf "$work"
  mkdir -p "$work"
  if ! {
    cmake -S "$source" -B "$work" -G Ninja --toolchain "$root/cmake/toolchains/$preset.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$prefix/lib" \
      -DBUILD_SHARED_LIBS=OFF "$@" && cmake --build "$work" --target install
  } >"$prefix/$name.log" 2>&1; then
    tail -n 40 "$prefix/$name.log"
    exit 1
  fi
  rm -rf "$work"
  touch "$prefix/$name.built"
}

# library PACKAGE CMAKE-OPTION...
library() {
  local package=$1
  [[ ! -e $prefix/$package.built ]] || return 0
  echo "Building $package for $preset"
  fetch "$package"
  build "$package" "$sources/$package" "${@:2}"
}

mkdir -p "$prefix" "$sources"
# Checkouts that build at once share the cache: one builds, the others wait for it.
exec {lock}>"$cache/.lock"
flock "$lock"
if [[ $preset == linux32 ]]; then
  # Debian has this one, but among the 64-bit system's own files, where the cross compiler must not look.
  mkdir -p "$prefix/include" "$prefix/lib"
  ln -sf /usr/include/zlib.h /usr/include/zconf.h "$prefix/include"
  ln -sf /usr/lib32/libz.a "$prefix/lib"
  tls=(-DCURL_ENABLE_SSL=OFF)
else
  tls=(-DCURL_USE_SCHANNEL=ON)
fi
library pcre2 -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF -DPCRE2_STATIC_RUNTIME=ON
library libjpeg-turbo -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
library curl -DHTTP_ONLY=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF \
  -DCURL_ZLIB=OFF "${tls[@]}"
if [[ $preset != win32 && ! -e $prefix/googletest.built ]]; then
  echo "Building googletest for $preset"
  build googletest /usr/src/googletest
fi
