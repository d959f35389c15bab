#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks the installed tree (programs, man pages,
# completions, assets, desktop entry, icons, metainfo), and plays the installed game headless: it must find its
# assets from its own place, also after the tree has moved, and draw what the build's game draws.
# Usage: check-install.sh BUILD_DIR APP_ID ICON_SIZES...
set -euo pipefail
build=$1 app_id=$2
shift 2
sizes=("$@")

. "$(dirname "${BASH_SOURCE[0]}")/common.sh" install

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; exit 1; }

programs=(mimbleton mimbleton-prefs mimbleton-master)
for program in "${programs[@]}"; do
  [[ -x $prefix/games/$program ]] || fail "games/$program is not installed as a program"
  [[ -f $prefix/share/man/man6/$program.6.gz ]] || fail "the man page share/man/man6/$program.6.gz is missing"
  [[ -f $prefix/share/bash-completion/completions/$program ]] || fail "the bash completion of $program is missing"
done
for module in mimbleton-game mimbleton-net mimbleton-audio; do
  [[ -n $(find "$prefix" -path "*/lib*/mimbleton/$module.so") ]] || fail "the module $module.so is not installed"
done
assets=$prefix/share/games/mimbleton/assets
for file in Sprites/Squirrel.png Sprites/Squirrel.sheet.json Audio/BGM.ogg Masters/TextModel.json \
            Animations/TapEffect/Tap.anim.json; do
  [[ -f $assets/$file ]] || fail "share/games/mimbleton/assets/$file is missing"
done
[[ -z $(find "$assets" -name '*.svg' -o -name '*.sh') ]] || fail "sources of the assets were installed"
# The save folder of a game installed into ~/.local is ~/.local/share/mimbleton: nothing of
# the installed tree may be there.
[[ ! -e $prefix/share/mimbleton ]] || fail "the install wrote into share/mimbleton, the save folder of a ~/.local install"
pages=$(zcat "$prefix"/share/man/man6/*.6.gz)
[[ $(zcat "$prefix/share/man/man6/mimbleton.6.gz") == *'data\-dir'* ]] || fail "the game's man page lacks its options"
[[ $pages != *"$HOME/"* ]] || fail "a man page names the builder's home folder"

desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
desktop-file-validate "$desktop" || fail "the installed desktop entry does not validate"
appstreamcli validate --no-net "$metainfo" >"$work/validate.log" || { cat "$work/validate.log" >&2; fail "metainfo does not validate"; }
grep -qx "Exec=mimbleton" "$desktop" || fail "the desktop entry does not run mimbleton"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry's icon is not $app_id"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo id is not $app_id"
for rated in money-advertising social-info; do
  grep -q "<content_attribute id=\"$rated\">" "$metainfo" || fail "the metainfo's content rating lacks $rated"
done
grep -q "<image>https://.*/docs/images/tutorial.png</image>" "$metainfo" || fail "the metainfo shows no screenshot of the README's"
[[ -f $(dirname "${BASH_SOURCE[0]}")/../../docs/images/tutorial.png ]] || fail "the screenshot's picture is not in docs/images"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $app_id.desktop"

# PNG width and height are the big-endian words at bytes 16 and 20 of the header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
icons=$prefix/share/icons/hicolor
[[ -f $icons/scalable/apps/$app_id.svg ]] || fail "the scalable icon is missing"
for size in "${sizes[@]}"; do
  png=$icons/${size}x${size}/apps/$app_id.png
  if [[ ! -f $png ]]; then fail "the ${size}x${size} icon is missing"; continue; fi
  [[ $(png_size "$png") == "${size}x${size}" ]] || fail "the ${size}x${size} icon is $(png_size "$png")"
done

# The game, with every folder it might touch in the temporary tree.
play() { # play PROGRAM NAME [ASSETS]: a short headless session that ends with a screenshot
  local home=$work/home-$2
  mkdir -p "$home"
  printf 'at 3 screenshot %s\nat 3.5 quit\n' "$work/$2.png" >"$work/$2.script"
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
    XDG_STATE_HOME=$home/state XDG_RUNTIME_DIR=$home \
    MIMBLETON_ASSETS=${3:-} "$1" --headless --release --now 1798000000 ${DATA_DIR-"--data-dir=$home/store"} \
    --script "$work/$2.script" --run-seconds 5 2>"$work/$2.err"
}
play "$build/bin/mimbleton" build || fail "the build's game did not run (exit $?)"
play "$prefix/games/mimbleton" installed || fail "the installed game exited with $?: $(cat "$work/installed.err")"
if grep -q "assets" "$work/installed.err"; then fail "the installed game misses assets: $(grep assets "$work/installed.err")"; fi
cmp -s "$work/build.png" "$work/installed.png" || fail "the installed game draws another picture than the build's"

# Without --data-dir each kind of file goes to its XDG folder, and --data-dir holds them all.
DATA_DIR= play "$prefix/games/mimbleton" folders || fail "the game in the XDG folders exited with $?"
for expected in data/mimbleton/prefs.db state/mimbleton/analytics-events.jsonl; do
  [[ -f $work/home-folders/$expected ]] || fail "the game wrote no $expected: $(cd "$work/home-folders" && find . -type f)"
done
[[ -z $(find "$work/home-folders/data" -name 'analytics-*') ]] || fail "the analytics log is in the data folder"
for expected in prefs.db analytics-events.jsonl; do
  [[ -f $work/home-installed/store/$expected ]] || fail "--data-dir holds no $expected"
done
[[ ! -e $work/home-installed/state && ! -e $work/home-installed/data ]] || fail "with --data-dir the game wrote beside it"

moved=$work/moved
mv "$prefix" "$moved"
play "$moved/games/mimbleton" moved || fail "the moved game exited with $?"
if grep -q "assets" "$work/moved.err"; then fail "the moved game misses assets: $(grep assets "$work/moved.err")"; fi

# Without its assets the game says where it looked, and plays on.
mv "$moved/share/games/mimbleton/assets" "$work/assets-aside"
play "$moved/games/mimbleton" bare || fail "the game without assets exited with $?"
play "$moved/games/mimbleton" elsewhere "$work/no-such-folder" || fail "the game with a missing MIMBLETON_ASSETS exited with $?"
for expected in "bare:$moved/games/assets" "bare:$moved/share/games/mimbleton/assets" "elsewhere:$work/no-such-folder"; do
  run=${expected%%:*} place=${expected#*:}
  grep -F "no assets folder found" "$work/$run.err" | grep -qF "'$place'" ||
    fail "the missing-assets error of the $run run does not name $place: $(grep -F assets "$work/$run.err")"
done
# An override that exists is the assets folder.
play "$moved/games/mimbleton" override "$work/assets-aside" || fail "the game with MIMBLETON_ASSETS exited with $?"
cmp -s "$work/build.png" "$work/override.png" || fail "the game with MIMBLETON_ASSETS draws another picture"

[[ $failures -eq 0 ]] && echo "install: all checks passed"
exit $((failures > 0))
