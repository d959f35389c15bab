#!/usr/bin/env bash
# Builds the web version into build-web/ (the static site is build-web/site/) and serves it on
# 127.0.0.1, printing the address to open. --build-only stops after the build; --port N picks
# the port (default 8640). Progress goes to stderr. The libraries come from scripts/web-libs.sh,
# built once per machine into a cache outside the clone.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_only=false
port=8640
while [[ $# -gt 0 ]]; do
  case $1 in
    --build-only) build_only=true ;;
    --port) port=$2; shift ;;
    -h|--help) sed -n '2,5p' "${BASH_SOURCE[0]}" | sed 's/^# //'; exit 0 ;;
    *) echo "web.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
  shift
done

say() { echo "web.sh: $*" >&2; }

# The desktop's packages (the assets are rendered with its tools), then the web's. A node and
# npm already on PATH (another packaging of Node.js) are used as they are.
"$root/scripts/install-deps.sh"
list=$(mktemp)
trap 'rm -f "$list"' EXIT
grep -Ev '^\s*(#|$)' "$root/scripts/debian-packages-web.txt" | while read -r pkg; do
  case $pkg in
    nodejs) command -v node >/dev/null && continue ;;
    npm) command -v npm >/dev/null && continue ;;
  esac
  echo "$pkg"
done >"$list"
"$root/scripts/install-deps.sh" "$list"

export NODE_PATH=/usr/share/nodejs
prefix=$(MIMBLETON_JOBS="${MIMBLETON_JOBS:-$(nproc)}" "$root/scripts/web-libs.sh")

build="${MIMBLETON_WEB_BUILD_DIR:-$root/build-web}"
say "building the web version in $build"
mkdir -p "$build"
if ! emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${MIMBLETON_WEB_BUILD_TYPE:-MinSizeRel}" \
  -DMIMBLETON_WEB_PREFIX="$prefix" -DMIMBLETON_DEVELOPMENT_BUILD="${MIMBLETON_WEB_DEVELOPMENT:-ON}" \
  >"$build/configure.log" 2>&1; then
  cat "$build/configure.log" >&2
  exit 1
fi
cmake --build "$build" --parallel "${MIMBLETON_JOBS:-$(nproc)}" >&2
say "built: $build/site"
$build_only && exit 0

say "serving $build/site; open http://127.0.0.1:$port/ (Ctrl-C stops)"
cd "$build/site"
exec python3 -m http.server "$port" --bind 127.0.0.1
