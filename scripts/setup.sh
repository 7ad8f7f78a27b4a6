#!/usr/bin/env bash
# Looks for what a part of the build needs as the build itself finds it (the
# compiler, pkg-config, the programs on the PATH) and installs only what is
# missing, with apt-get as root or through sudo. Without apt-get it names what
# is missing, with the packages that hold it on Debian, Fedora and Arch, and
# stops; with nothing missing it goes on, apt-get or not.
#   scripts/setup.sh show    what building, playing and installing the show needs
#   scripts/setup.sh package that, and what the Debian package needs
#   scripts/setup.sh web     the show, and emscripten and Python for the web page
#   scripts/setup.sh test    all that, and what the tests and benchmarks need, with the page's
#                            test tools from npm (tests/web/package-lock.json)
#   scripts/setup.sh clang   that, and clang for a second build
#   scripts/setup.sh fuzz    the show, the tests, and clang with its sanitizer runtimes for the fuzz targets
set -euo pipefail

# One need a line: what it is | how it is found | its packages on Debian, on
# Fedora and on Arch ("-": none there). Found as
#   c++20       a C++ compiler ($CXX, else c++) that takes C++20
#   cmake       CMake 3.20 or later
#   cmd:NAME    a program on the PATH
#   file:PATH   a file there
#   swrast      Mesa's software OpenGL driver
#   pc:MODULE   a library that pkg-config knows
#   acorn       the acorn module that Debian's emscripten takes from Debian's node modules
#   fuzzer      clang's libFuzzer runtime
# help2man makes the manual pages from --help.
show=("a C++20 compiler|c++20|build-essential|gcc-c++|gcc"
      "make|cmd:make|make|make|make"
      "CMake 3.20 or later|cmake|cmake|cmake|cmake"
      "pkg-config|cmd:pkg-config|pkg-config|pkgconf-pkg-config|pkgconf"
      "SDL 2|pc:sdl2|libsdl2-dev|SDL2-devel|sdl2"
      "libpng|pc:libpng|libpng-dev|libpng-devel|libpng"
      "CLI11|pc:CLI11|libcli11-dev|cli11-devel|cli11"
      "help2man|cmd:help2man|help2man|help2man|help2man")
# CPack finds the programs to hand to dpkg-shlibdeps with file; git dates the package by the commit.
package=("file|cmd:file|file|file|file"
         "git|cmd:git|git|git|git"
         "dpkg-shlibdeps|cmd:dpkg-shlibdeps|dpkg-dev|dpkg-dev|dpkg")
# brotli compresses the page's files beside gzip.
web=("emscripten|cmd:emcc|emscripten|emscripten|emscripten"
     "acorn for emscripten|acorn|node-acorn|-|-"
     "Python 3|cmd:python3|python3|python3|python"
     "brotli|cmd:brotli|brotli|brotli|brotli")
# Mesa's OpenGL on the CPU lets a test draw the window as a GPU does, under
# Xvfb; GNU time gives the benchmark of the show its peak memory.
test=("GoogleTest|pc:gtest|libgtest-dev|gtest-devel|gtest"
      "GoogleMock|pc:gmock|libgmock-dev|gmock-devel|gtest"
      "Google Benchmark|pc:benchmark|libbenchmark-dev|google-benchmark-devel|benchmark"
      "libopenmpt|pc:libopenmpt|libopenmpt-dev|libopenmpt-devel|libopenmpt"
      "openmpt123|cmd:openmpt123|openmpt123|openmpt123|libopenmpt"
      "SoX|cmd:sox|sox|sox|sox"
      "FFmpeg|cmd:ffmpeg|ffmpeg|ffmpeg-free|ffmpeg"
      "Xvfb|cmd:Xvfb|xvfb|xorg-x11-server-Xvfb|xorg-server-xvfb"
      "xauth|cmd:xauth|xauth|xorg-x11-xauth|xorg-xauth"
      "xdotool|cmd:xdotool|xdotool|xdotool|xdotool"
      "desktop-file-validate|cmd:desktop-file-validate|desktop-file-utils|desktop-file-utils|desktop-file-utils"
      "appstreamcli|cmd:appstreamcli|appstream|appstream|appstream"
      "lintian|cmd:lintian|lintian|lintian|-"
      "Chromium|cmd:chromium|chromium|chromium|chromium"
      "Mesa's OpenGL on the CPU|swrast|libgl1-mesa-dri|mesa-dri-drivers|mesa"
      "GNU time|file:/usr/bin/time|time|time|time")
clang=("clang|cmd:clang++|clang|clang|clang")
fuzz=("libFuzzer|fuzzer|libclang-rt-14-dev|compiler-rt|compiler-rt")

# npm for the page's test tools (where Node.js came with its own, it is found).
test+=("npm|cmd:npm|npm|nodejs-npm|npm")

case "${1:-}" in
  show) needs=("${show[@]}") ;;
  package) needs=("${show[@]}" "${package[@]}") ;;
  web) needs=("${show[@]}" "${web[@]}") ;;
  test) needs=("${show[@]}" "${package[@]}" "${web[@]}" "${test[@]}") ;;
  clang) needs=("${show[@]}" "${package[@]}" "${web[@]}" "${test[@]}" "${clang[@]}") ;;
  fuzz) needs=("${show[@]}" "${test[@]}" "${clang[@]}" "${fuzz[@]}") ;;
  *) echo "usage: scripts/setup.sh show|package|web|test|clang|fuzz" >&2; exit 64 ;;
esac

have_apt() { command -v apt-get >/dev/null; }

found() {
  case "$1" in
    c++20) echo 'int main() {}' | ${CXX:-c++} -std=c++20 -fsyntax-only -x c++ - 2>/dev/null ;;
    cmake) command -v cmake >/dev/null &&
           [ "$(printf '3.20\n%s\n' "$(cmake --version | sed -n '1s/^cmake version //p')" | sort -V | head -1)" = 3.20 ] ;;
    cmd:*) command -v "${1#cmd:}" >/dev/null ;;
    file:*) [ -e "${1#file:}" ] ;;
    swrast) compgen -G '/usr/lib/*/dri/swrast_dri.so' >/dev/null || compgen -G '/usr/lib*/dri/swrast_dri.so' >/dev/null ;;
    pc:*) command -v pkg-config >/dev/null && pkg-config --exists "${1#pc:}" ;;
    # Other systems' emscripten brings its own.
    acorn) ! have_apt || [ -e /usr/share/nodejs/acorn/package.json ] ;;
    fuzzer) command -v clang++ >/dev/null &&
            [ -e "$(clang++ -print-resource-dir)/lib/linux/libclang_rt.fuzzer-$(uname -m).a" ] ;;
  esac
}

# The page's test tools (axe-core, Lighthouse) at the versions of the lock
# file, again only when it has changed since.
npm_tools() {
  [ "$1" = test ] || [ "$1" = clang ] || return 0
  local tools
  tools="$(dirname "$0")/../tests/web"
  cmp -s "$tools/package-lock.json" "$tools/node_modules/.installed-lock.json" && return 0
  echo "Installing the page's test tools (npm ci in tests/web)"
  (cd "$tools" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$tools/package-lock.json" "$tools/node_modules/.installed-lock.json"
}

missing=()
for need in "${needs[@]}"; do
  IFS='|' read -r what how _ <<<"$need"
  found "$how" || missing+=("$need")
done
[ ${#missing[@]} -eq 0 ] && { npm_tools "$1"; exit 0; }

# The packages of the missing needs on one system (field 3, 4 or 5), each
# once, and the needs that system has no package for.
packages_on() {
  local field=$1 need name list=() none=()
  for need in "${missing[@]}"; do
    name=$(cut -d'|' -f"$field" <<<"$need")
    if [ "$name" = - ]; then
      none+=("$(cut -d'|' -f1 <<<"$need")")
    elif [[ " ${list[*]} " != *" $name "* ]]; then
      list+=("$name")
    fi
  done
  echo "${list[*]}${none[*]:+  (not packaged there: ${none[*]})}"
}

if ! have_apt; then
  {
    echo "Missing, and there is no apt-get here to install it:"
    for need in "${missing[@]}"; do
      IFS='|' read -r what how _ <<<"$need"
      case "$how" in
        pc:*) echo "  $what (pkg-config ${how#pc:})" ;;
        cmd:*) echo "  $what (${how#cmd:} on the PATH)" ;;
        *) echo "  $what" ;;
      esac
    done
    echo "Install it with the system's own packages and run this again:"
    echo "  Debian, Ubuntu:  apt-get install $(packages_on 3)"
    echo "  Fedora:          dnf install $(packages_on 4)"
    echo "  Arch:            pacman -S $(packages_on 5)"
  } >&2
  exit 1
fi

read -ra debian <<<"$(packages_on 3)"
echo "Installing: ${debian[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${debian[@]}"
elif command -v sudo >/dev/null; then
  sudo apt-get update
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y "${debian[@]}"
else
  echo "Missing packages: ${debian[*]}; install them as root." >&2
  exit 1
fi
npm_tools "$1"
