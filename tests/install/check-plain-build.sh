#!/usr/bin/env bash
# A plain configure, as a player or a packager types it, makes the player's build: release,
# no development build, no tests, Debian's hardening flags, and programs that do not link
# the debug GUI. Only configures: the build files say what would be built.
# Usage: check-plain-build.sh SOURCE_DIR
set -euo pipefail
source_dir=$1

. "$(dirname "${BASH_SOURCE[0]}")/common.sh" plain-build

cmake -S "$source_dir" -B "$work/b" -G Ninja >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; exit 1; }
cache=$(cat "$work/b/CMakeCache.txt")
for setting in CMAKE_BUILD_TYPE:STRING=Release MIMBLETON_DEVELOPMENT_BUILD:BOOL=OFF MIMBLETON_DEBUG_GUI:BOOL=OFF \
               MIMBLETON_BUILD_TESTS:BOOL=OFF MIMBLETON_BUILD_BENCH:BOOL=OFF; do
  [[ $cache == *"$setting"* ]] || fail "the plain build is not $setting"
done

ninja=$(cat "$work/b/build.ninja")
[[ $ninja == *-D_FORTIFY_SOURCE=2* && $ninja == *-fstack-protector-strong* && $ninja == *"-Wl,-z,now"* ]] ||
  fail "the plain build lacks Debian's hardening flags"
# Each program's link step: its "build bin/NAME:" rule and the LINK_LIBRARIES line below it.
for program in mimbleton mimbleton-prefs mimbleton-master; do
  link=$(awk -v target="build bin/$program:" 'index($0, target) == 1 { on = 1 } on && /LINK_LIBRARIES/ { print; exit }' \
    "$work/b/build.ninja")
  [[ -n $link ]] || { fail "no link step of $program"; continue; }
  [[ $link != *imgui* ]] || fail "$program links the debug GUI: $link"
done
[[ -z $(grep -l "GuiSystem.cpp" "$work/b/build.ninja") ]] || fail "the plain build compiles the GUI pass"

[[ $failures -eq 0 ]] && echo "plain build: all checks passed"
exit $((failures > 0))
