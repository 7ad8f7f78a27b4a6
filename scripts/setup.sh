#!/usr/bin/env bash
# Installs the Debian packages that are missing, as root (or through sudo).
#   scripts/setup.sh show    what building, playing and installing the show needs
#   scripts/setup.sh package that, and what the Debian package needs
#   scripts/setup.sh web     the show, and emscripten and Python for the web page
#   scripts/setup.sh test    all that, and what the tests and benchmarks need, with the page's
#                            test tools from npm (tests/web/package-lock.json)
#   scripts/setup.sh clang   that, and clang for a second build
#   scripts/setup.sh fuzz    the show, the tests, and clang with its sanitizer runtimes for the fuzz targets
set -euo pipefail

# help2man makes the manual pages from --help.
show=(build-essential cmake pkg-config libsdl2-dev libpng-dev libcli11-dev help2man)
# CPack finds the programs to hand to dpkg-shlibdeps with file; git dates the package by the commit.
package=(file git)
# emscripten's optimised links need acorn, which node-acorn puts on /usr/share/nodejs;
# brotli compresses the page's files beside gzip.
web=(emscripten node-acorn python3 brotli)
test=(libgtest-dev libgmock-dev libbenchmark-dev libopenmpt-dev openmpt123 sox ffmpeg xvfb xauth xdotool
      desktop-file-utils appstream lintian chromium)

# npm for the page's test tools, unless Node.js came with its own.
command -v npm >/dev/null || test+=(npm)

case "${1:-}" in
  show) packages=("${show[@]}") ;;
  package) packages=("${show[@]}" "${package[@]}") ;;
  web) packages=("${show[@]}" "${web[@]}") ;;
  test) packages=("${show[@]}" "${package[@]}" "${web[@]}" "${test[@]}") ;;
  clang) packages=("${show[@]}" "${package[@]}" "${web[@]}" "${test[@]}" clang) ;;
  fuzz) packages=("${show[@]}" "${test[@]}" clang libclang-rt-14-dev) ;;
  *) echo "usage: scripts/setup.sh show|package|web|test|clang|fuzz" >&2; exit 64 ;;
esac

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
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && { npm_tools "$1"; exit 0; }

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
elif command -v sudo >/dev/null; then
  sudo apt-get update
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
else
  echo "Missing packages: ${missing[*]}; install them as root." >&2
  exit 1
fi
npm_tools "$1"
