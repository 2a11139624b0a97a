# The Debian 12 packages that each job needs, and installing those that are missing. Sourced by the scripts.

BUILD_PACKAGES=(g++ cmake ninja-build ccache lld clang-16 lld-16 zlib1g-dev libcurl4-openssl-dev libpcre2-dev
  libjpeg62-turbo-dev libsdl2-dev libgl-dev libgl1-mesa-dri libglx-mesa0 libgtest-dev libgmock-dev libbenchmark-dev)
TEST_PACKAGES=(clang-format clang-tidy-22 git zip xvfb xauth xdotool openbox)
SANITIZE_PACKAGES=(libclang-rt-16-dev llvm-16)
CROSS_PACKAGES=(dpkg-dev xz-utils googletest)
WIN32_PACKAGES=(g++-mingw-w64-i686-posix libz-mingw-w64-dev)
WIN64_PACKAGES=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64)
LINUX32_PACKAGES=(g++-i686-linux-gnu lib32z1-dev qemu-user)

as_root() {
  if ((EUID == 0)); then "$@"; else sudo "$@"; fi
}

install_packages() {
  local package missing=()
  for package in "$@"; do
    [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
  done
  ((${#missing[@]})) || return 0

  echo "Installing ${missing[*]}"
  as_root apt-get update -qq || echo "Some package lists could not be updated; trying with those that were."
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
