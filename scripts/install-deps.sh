#!/usr/bin/env bash
# Installs the Debian packages of scripts/debian-packages.txt (or of the list given) that are
# missing.
# Safe to run again: it does nothing when everything is present. When another apt or dpkg
# holds the package lock (an automatic update, say), it waits for it instead of failing.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mapfile -t wanted < <(grep -Ev '^\s*(#|$)' "${1:-$here/debian-packages.txt}")
# How long apt waits for the lock, in seconds.
lock_timeout=${MIMBLETON_APT_LOCK_TIMEOUT:-900}

missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  # Unpacked and configured; its triggers (a man-db or icon cache update, say) may still be
  # pending in another dpkg run, but the package itself is usable.
  case $status in
    "install ok installed" | "install ok triggers-pending" | "install ok triggers-awaited" | \
    "hold ok installed" | "hold ok triggers-pending" | "hold ok triggers-awaited") ;;
    *) missing+=("$pkg") ;;
  esac
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "install-deps: installing ${missing[*]}" >&2
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
wait_lock=(-o "DPkg::Lock::Timeout=$lock_timeout")

# Who holds a package lock now: "COMMAND (process PID)" lines, none when it is free.
holders() {
  lslocks --noheadings --raw --output COMMAND,PID,PATH 2>/dev/null |
    awk '$3 ~ /^\/var\/lib\/(dpkg\/lock|apt\/lists\/lock)/ { print $1 " (process " $2 ")" }' | sort -u
}
# Waits, saying for what, until no other apt or dpkg holds the lock; apt's own lock time-out
# covers the moment between this check and its start.
wait_for_lock() {
  local held waited=0 told=
  while held=$(holders | paste -sd, -) && [[ -n $held ]]; do
    if [[ $held != "$told" ]]; then
      echo "install-deps: waiting for the package lock, held by $held (another apt or dpkg, such as an automatic update)" >&2
      told=$held
    fi
    if ((waited >= lock_timeout)); then
      echo "install-deps: still held after ${lock_timeout}s; trying anyway" >&2
      return 0
    fi
    sleep "${MIMBLETON_APT_LOCK_POLL:-2}"
    waited=$((waited + ${MIMBLETON_APT_LOCK_POLL:-2}))
  done
  [[ -z $told ]] || echo "install-deps: the package lock is free" >&2
  return 0
}
wait_for_lock
"${sudo[@]}" apt-get "${wait_lock[@]}" update -q
wait_for_lock
"${sudo[@]}" apt-get "${wait_lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
