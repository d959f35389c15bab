#!/usr/bin/env bash
# Measures the game's window on a virtual X server (Xvfb) with a window manager (openbox): the
# share of one core the game's process uses, read from /proc over SECONDS, and its resident
# memory, with an idle herd of eight — first focused, then behind a second window that took the
# focus. Usage: scripts/window-cpu.sh [BUILD_DIR] [SECONDS]   (default build-bench/, 30 s)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
bin="${1:-$root/build-bench}/bin"
seconds="${2:-30}"
[[ -x "$bin/mimbleton" ]] || { echo "window-cpu: no $bin/mimbleton (scripts/bench.sh builds build-bench/)" >&2; exit 1; }
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
n=90
while [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; do n=$((n + 1)); done
export DISPLAY=":$n" SDL_AUDIODRIVER=dummy
Xvfb "$DISPLAY" -screen 0 1280x1280x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
openbox >"$work/wm.log" 2>&1 &
pids+=($!)
sleep 1

# Eight grown pets, seen a moment ago, past the tutorial.
now=$(date +%s)
prefs() { "$bin/mimbleton-prefs" --release --data-dir "$work/herd" "$@" >/dev/null; }
for id in 0 1 2 3 4 5 6 7; do
  prefs set "ActorModelName$id" "リス$id" --type string
  prefs set "ActorModelHungry$id" 9000000 --type int
  prefs set "ActorModelHeight$id" $((600000 + id * 150000)) --type int
  prefs set "ActorModelBone$id" 0 --type int
  prefs set "ActorModelStress$id" 0 --type int
  prefs set "LastUpdateTime$id" "$now" --type int
done
prefs set IdList 0,1,2,3,4,5,6,7 --type string
prefs set TutorialName 1 --type int

"$bin/mimbleton" --release --data-dir "$work/herd" >"$work/game.log" 2>&1 &
game=$!
pids+=("$game")
sleep 5

ticks() { awk '{ print $14 + $15 }' "/proc/$game/stat"; }
rss() { awk '/^VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/$game/status"; }
hz=$(getconf CLK_TCK)
measure() {
  local before after
  before=$(ticks)
  sleep "$seconds"
  after=$(ticks)
  awk -v name="$1" -v ticks=$((after - before)) -v hz="$hz" -v s="$seconds" -v mb="$(rss)" \
    'BEGIN { printf "%-10s %6.1f %% of one core   %4s MB resident\n", name, ticks * 100 / hz / s, mb }'
}

echo "The game's window, idle herd of 8, over $seconds s (Xvfb + openbox)"
measure focused
# A second game window comes up in front and takes the focus.
"$bin/mimbleton" --release --data-dir "$work/other" >"$work/other.log" 2>&1 &
pids+=($!)
sleep 5
measure unfocused
