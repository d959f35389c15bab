#!/usr/bin/env bash
# The bash completion of the three programs, as bash calls it: the words on the line in,
# the offered words out.
# Usage: check-completion.sh COMPLETION_FILE PROGRAM_DIR
set -euo pipefail
completion=$1 programs=$2

. "$(dirname "${BASH_SOURCE[0]}")/common.sh" completion
mkdir -p "$work/folder" && touch "$work/file.txt"
cd "$work"

# offered LINE...: what the completion offers for the last word of the line, one per line.
offered() {
  PATH="$programs:$PATH" bash -c '
    . "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    complete -p "$1" >/dev/null || exit 3
    _mimbleton_complete "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@"
}

# Case: the words on the line | words the offer must hold | a word it must not hold.
cases=(
  "mimbleton --he|--help|--data-dir"
  "mimbleton --data|--data-dir|--help"
  "mimbleton --data-dir fo|folder|file.txt"
  "mimbleton --script fi|file.txt|"
  "mimbleton-prefs |dump get set verify import|--help"
  "mimbleton-prefs imp|import|dump"
  "mimbleton-prefs import fi|file.txt|dump"
  "mimbleton-prefs --ty|--type|"
  "mimbleton-master s|sync|list"
  "mimbleton-master --|--server --force --data-dir|"
)
for case in "${cases[@]}"; do
  IFS='|' read -r line wanted unwanted <<<"$case"
  read -ra words <<<"$line"
  [[ $line == *" " ]] && words+=("")
  got=$(offered "${words[@]}") || { fail "'$line': no completion ($?)"; continue; }
  for word in $wanted; do
    grep -qxF -- "$word" <<<"$got" || fail "'$line' does not offer $word: $(paste -sd' ' <<<"$got")"
  done
  if [[ -n $unwanted ]] && grep -qxF -- "$unwanted" <<<"$got"; then fail "'$line' offers $unwanted"; fi
done

[[ $failures -eq 0 ]] && echo "completion: all checks passed"
exit $((failures > 0))
