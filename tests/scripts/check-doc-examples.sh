#!/usr/bin/env bash
# tests/scripts/check-doc-examples.py on a small document of its own: a good one passes, and
# a dead link, a missing heading, a missing program and an option the program lacks are named.
# Usage: check-doc-examples.sh PYTHON3 SCRIPT
set -euo pipefail
python=$1 script=$2

. "$(dirname "${BASH_SOURCE[0]}")/../install/common.sh" doc-examples

mkdir -p "$work/tree/docs" "$work/tree/scripts" "$work/bin"
printf '#!/bin/sh\necho "usage: tool [--known]"\n' >"$work/bin/tool"
printf '#!/bin/sh\n' >"$work/tree/scripts/run.sh"
chmod +x "$work/bin/tool" "$work/tree/scripts/run.sh"

# check NAME WANT_RC PATTERN DOCUMENT: runs the script on DOCUMENT, wants the code and PATTERN.
check() {
  local name=$1 want=$2 pattern=$3 rc=0
  printf '%s\n' "$4" >"$work/tree/docs/$name.md"
  "$python" "$script" "$work/tree" "$work/bin" "$work/tree/docs/$name.md" 2>"$work/$name.err" || rc=$?
  [[ $rc == "$want" ]] || fail "$name: exit $rc, wanted $want: $(cat "$work/$name.err")"
  [[ -z $pattern ]] || grep -qF -- "$pattern" "$work/$name.err" || fail "$name: no '$pattern' in: $(cat "$work/$name.err")"
}

good='# Good
## The tool
See [the tool](#the-tool) and [the script](../scripts/run.sh).
```sh
build/bin/tool --known | wc -l   # counts
scripts/run.sh
```
```text
$ build-release/bin/tool --known=1
some output --unknown
```'
check good 0 "" "$good"
check bad-anchor 1 "the link 'good.md#nowhere' names no heading" '[x](good.md#nowhere)'
check dead-link 1 "the link 'missing.md' names no file" '[x](missing.md)'
check no-program 1 "'build/bin/gone' is no program" $'```sh\nbuild/bin/gone\n```'
check no-script 1 "'scripts/gone.sh' is no program" $'```text\n$ scripts/gone.sh &\n```'
check no-option 1 "'build/bin/tool --help' does not name --unknown" $'```sh\nbuild/bin/tool --unknown\n```'
check no-path 1 "'docs/gone.png' is not in the tree" $'```sh\nbuild/bin/tool docs/gone.png\n```'

((failures == 0))
