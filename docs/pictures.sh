#!/usr/bin/env bash
# Takes the README's pictures with the game itself (headless, scripted) into docs/images/.
# Usage: docs/pictures.sh [BUILD_DIR]   (default: build/, made by scripts/test.sh)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin="${1:-$root/build}/bin"
out="$root/docs/images"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
now=1798761600  # 2027-01-01 00:00 UTC: every run draws the same pictures

game() { "$bin/mimbleton" --headless --release --now "$now" "$@"; }
prefs() { "$bin/mimbleton-prefs" --release --data-dir "$work/herd" "$@" >/dev/null; }

# The first start: the tutorial's first message, then the first acorn.
cat >"$work/tutorial.txt" <<SCRIPT
at 2.4 screenshot $out/tutorial.png
at 2.5 click MessageDialog/OkButton
at 3.2 click EatButton
at 4.6 screenshot $out/first-acorn.png
at 4.7 quit
SCRIPT
game --data-dir "$work/first" --script "$work/tutorial.txt"

# A full herd of eight, last seen an hour ago, with their labels: some fed, some about to leave.
names=(くるみ どんぐり まつぼっくり もみじ あんず こむぎ もなか 名無しのリス)
heights=(1850000 1420000 1130000 760000 980000 620000 1300000 540000)
hungers=(9200000 6400000 2600000 4300000 8100000 1200000 7000000 600000)
for id in 0 1 2 3 4 5 6 7; do
  prefs set "ActorModelName$id" "${names[$id]}" --type string
  prefs set "ActorModelHungry$id" "${hungers[$id]}" --type int
  prefs set "ActorModelHeight$id" "${heights[$id]}" --type int
  prefs set "ActorModelBone$id" 0 --type int
  prefs set "ActorModelStress$id" 0 --type int
  prefs set "LastUpdateTime$id" $((now - 3600)) --type int
done
prefs set IdList 0,1,2,3,4,5,6,7 --type string
prefs set TutorialName 1 --type int
cat >"$work/herd.txt" <<SCRIPT
at 2.4 click MessageDialog/OkButton
at 3.6 click ParamToggle
at 4.2 screenshot $out/herd-gauges.png
at 4.4 click NameToggle
at 5.0 screenshot $out/herd-names.png
at 5.2 click ParamToggle
at 5.6 click ResetButton
at 6.3 screenshot $out/reset-question.png
at 6.5 quit
SCRIPT
game --data-dir "$work/herd" --script "$work/herd.txt"
echo "pictures written to $out"
