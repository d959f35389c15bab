#!/usr/bin/env bash
# Makes the Debian package of the build with CPack and checks its control fields and files.
# Usage: check-package.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1 app_id=$2

. "$(dirname "${BASH_SOURCE[0]}")/common.sh" package

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
debs=("$work"/mimbleton_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "FAIL: no single mimbleton_*.deb in $(ls "$work")" >&2; exit 1; }
deb=${debs[0]}

[[ $(dpkg-deb -f "$deb" Package) == mimbleton ]] || fail "the package is not named mimbleton"
[[ -n $(dpkg-deb -f "$deb" Maintainer) ]] || fail "the package names no maintainer"
depends=$(dpkg-deb -f "$deb" Depends)
# The font by name, the libraries as dpkg-shlibdeps found them in the programs.
for wanted in fonts-ipafont-gothic libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsqlite3-0 libc6; do
  pattern="(^|[ ,])$wanted([ ,(]|\$)"
  [[ $depends =~ $pattern ]] || fail "Depends lacks $wanted: $depends"
done

dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for file in usr/bin/mimbleton usr/bin/mimbleton-prefs usr/bin/mimbleton-master \
            usr/share/mimbleton/assets/Sprites/Squirrel.png usr/share/mimbleton/assets/Audio/BGM.ogg \
            usr/share/applications/$app_id.desktop usr/share/metainfo/$app_id.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/$app_id.svg \
            usr/share/icons/hicolor/48x48/apps/$app_id.png usr/share/icons/hicolor/512x512/apps/$app_id.png; do
  grep -qx "\./$file" "$work/contents" || fail "the package lacks /$file"
done
grep -q "^\./usr/lib/.*mimbleton/mimbleton-game\.so$" "$work/contents" || fail "the package lacks the game's module"
if grep -q "test_\|bench_" "$work/contents"; then fail "the package holds test or benchmark programs"; fi

[[ $failures -eq 0 ]] && echo "package: all checks passed"
exit $((failures > 0))
