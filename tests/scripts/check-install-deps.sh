#!/usr/bin/env bash
# scripts/install-deps.sh against stand-ins of dpkg-query, apt-get and lslocks: which
# packages count as installed, that apt waits for the lock, and that the wait is told.
# Usage: check-install-deps.sh SOURCE_DIR
set -euo pipefail
source_dir=$1

. "$(dirname "${BASH_SOURCE[0]}")/../install/common.sh" install-deps

# The script reads its list beside itself: a copy with a list of our own.
mkdir -p "$work/scripts" "$work/shims"
cp "$source_dir/scripts/install-deps.sh" "$work/scripts/"
cat >"$work/shims/dpkg-query" <<'SHIM'
#!/usr/bin/env bash
# dpkg-query -W -f=FORMAT PACKAGE: the status line of $STATUSES, absent when not listed.
pkg=${*: -1}
line=$(grep "^$pkg:" "$STATUSES") || exit 1
printf '%s' "${line#*:}"
SHIM
cat >"$work/shims/apt-get" <<'SHIM'
#!/usr/bin/env bash
echo "$*" >>"$APT_LOG"
SHIM
cat >"$work/shims/lslocks" <<'SHIM'
#!/usr/bin/env bash
# Holds the lock for the first $LOCK_HELD_FOR calls.
calls=$(( $(cat "$LOCK_CALLS" 2>/dev/null || echo 0) + 1 ))
echo "$calls" >"$LOCK_CALLS"
((calls <= LOCK_HELD_FOR)) && echo "unattended-upgr 4242 /var/lib/dpkg/lock-frontend"
echo "cron 77 /run/crond.pid"
SHIM
printf '#!/usr/bin/env bash\nexec "$@"\n' >"$work/shims/sudo"
chmod +x "$work/shims"/*

run() { # run NAME HELD_FOR STATUS_LINES...: the script with these statuses, its stderr in NAME.err
  local name=$1 held=$2
  shift 2
  printf '%s\n' "$@" >"$work/$name.statuses"
  printf '%s\n' "$@" | cut -d: -f1 >"$work/scripts/debian-packages.txt"
  : >"$work/$name.apt"
  rm -f "$work/$name.calls"
  STATUSES=$work/$name.statuses APT_LOG=$work/$name.apt LOCK_CALLS=$work/$name.calls LOCK_HELD_FOR=$held \
    MIMBLETON_APT_LOCK_POLL=0 PATH="$work/shims:$PATH" bash "$work/scripts/install-deps.sh" 2>"$work/$name.err"
}

# Configured packages count as installed, also while their triggers wait for another dpkg run.
run installed 0 "a:install ok installed" "b:install ok triggers-pending" "c:install ok triggers-awaited" ||
  fail "the script failed with everything installed: $(cat "$work/installed.err")"
[[ ! -s $work/installed.apt ]] || fail "apt-get ran with everything installed: $(cat "$work/installed.apt")"

# Missing, half-installed or removed packages are installed, and apt waits for its lock.
run missing 0 "a:install ok installed" "b:" "c:install ok half-configured" "d:deinstall ok config-files" ||
  fail "the install failed: $(cat "$work/missing.err")"
grep -qx -- "-o DPkg::Lock::Timeout=900 update -q" "$work/missing.apt" || fail "update does not wait for the lock: $(cat "$work/missing.apt")"
grep -qx -- "-o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends b c d" "$work/missing.apt" ||
  fail "install does not wait for the lock or names other packages: $(cat "$work/missing.apt")"
if grep -q "waiting" "$work/missing.err"; then fail "a wait was told with the lock free"; fi

# A lock held by another program: the script says by whom, waits, then goes on.
run held 3 "a:" || fail "the install after a wait failed: $(cat "$work/held.err")"
grep -q "waiting for the package lock, held by unattended-upgr (process 4242)" "$work/held.err" ||
  fail "the wait does not say what it waits for: $(cat "$work/held.err")"
[[ $(grep -c "waiting" "$work/held.err") -eq 1 ]] || fail "the same wait was told more than once"
[[ $(wc -l <"$work/held.apt") -eq 2 ]] || fail "apt-get did not run after the wait: $(cat "$work/held.apt")"

[[ $failures -eq 0 ]] && echo "install-deps: all checks passed"
exit $((failures > 0))
