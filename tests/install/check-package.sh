#!/usr/bin/env bash
# Makes the Debian package of the build with CPack and checks its control fields and files;
# lintian must find no error and no warning in it.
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
# The font by name, the libraries as dpkg-shlibdeps found them in the programs and modules
# (libcurl and SDL_mixer only in the HTTP and sound modules).
for wanted in fonts-ipafont-gothic libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsqlite3-0 libcurl4 libsdl2-mixer-2.0-0 libc6; do
  pattern="(^|[ ,])$wanted([ ,(]|\$)"
  [[ $depends =~ $pattern ]] || fail "Depends lacks $wanted: $depends"
done

[[ $(dpkg-deb -f "$deb" Description | head -1) =~ ^(A|An|The)\  ]] && fail "the synopsis starts with an article"
recommends=$(dpkg-deb -f "$deb" Recommends)
for wanted in xdg-utils fonts-mplus "fonts-noto-color-emoji | fonts-symbola" libnotify-bin; do
  [[ $recommends == *"$wanted"* ]] || fail "Recommends lacks $wanted: $recommends"
done
[[ $(dpkg-deb -f "$deb" Suggests) == *systemd* ]] || fail "Suggests lacks systemd"

dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for file in usr/games/mimbleton usr/games/mimbleton-prefs usr/games/mimbleton-master \
            usr/share/man/man6/mimbleton.6.gz usr/share/bash-completion/completions/mimbleton-prefs \
            usr/share/doc/mimbleton/copyright usr/share/doc/mimbleton/changelog.Debian.gz \
            usr/share/games/mimbleton/assets/Sprites/Squirrel.png usr/share/games/mimbleton/assets/Audio/BGM.ogg \
            usr/share/applications/$app_id.desktop usr/share/metainfo/$app_id.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/$app_id.svg \
            usr/share/icons/hicolor/48x48/apps/$app_id.png usr/share/icons/hicolor/512x512/apps/$app_id.png; do
  grep -qx "\./$file" "$work/contents" || fail "the package lacks /$file"
done
for module in mimbleton-game mimbleton-net mimbleton-audio; do
  grep -q "^\./usr/lib/.*mimbleton/$module\.so$" "$work/contents" || fail "the package lacks the module $module.so"
done
if grep -q "test_\|bench_" "$work/contents"; then fail "the package holds test or benchmark programs"; fi

# Debian's hardening: read-only relocations bound at load, and the stack protector.
dpkg-deb -x "$deb" "$work/unpacked"
for program in mimbleton mimbleton-prefs mimbleton-master; do
  elf=$work/unpacked/usr/games/$program
  dynamic=$(readelf -d "$elf") segments=$(readelf -lW "$elf") symbols=$(readelf -W --dyn-syms "$elf")
  [[ $dynamic =~ BIND_NOW|FLAGS.*NOW ]] || fail "$program is not bound at load (no -z now)"
  [[ $segments == *GNU_RELRO* ]] || fail "$program has no read-only relocations (no -z relro)"
  [[ $symbols == *__stack_chk_fail* ]] || fail "$program has no stack protector"
done
for module in "$work"/unpacked/usr/lib/games/mimbleton/*.so; do
  dynamic=$(readelf -d "$module") segments=$(readelf -lW "$module")
  [[ $dynamic =~ BIND_NOW|FLAGS.*NOW ]] || fail "$(basename "$module") is not bound at load (no -z now)"
  [[ $segments == *GNU_RELRO* ]] || fail "$(basename "$module") has no read-only relocations (no -z relro)"
done

# Pedantic and experimental tags are a packager's choice; errors and warnings are faults.
if ! lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log" >&2
  fail "lintian reports errors or warnings"
fi

[[ $failures -eq 0 ]] && echo "package: all checks passed"
exit $((failures > 0))
