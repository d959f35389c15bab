# bash completion for mimbleton, mimbleton-prefs and mimbleton-master: the options, the
# commands and the kind of each option's value are read from the program's own --help, so
# the completion follows the program it completes.

_mimbleton_help_lines() {
    # The help of the program on the line, cached per program for the shell's life.
    local program=$1 key=${1//[^A-Za-z0-9]/_}
    local cached="_mimbleton_help_$key"
    if [[ -z ${!cached-} ]]; then
        printf -v "$cached" '%s' "$(LC_ALL=C "$program" --help 2>/dev/null)"
    fi
    printf '%s\n' "${!cached}"
}

_mimbleton_complete() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    local help
    help=$(_mimbleton_help_lines "$1")
    COMPREPLY=()

    # The value of the option before the cursor: a folder, a file, or nothing to offer.
    local value
    value=$(awk -v option="$prev" '$1 == option || $2 == option { for (i = 1; i <= NF; i++) if ($i == option) { print $(i + 1); exit } }' <<<"$help")
    if [[ $prev == -* && $value =~ ^[A-Z_]+$ ]]; then
        case $value in
            DIR) mapfile -t COMPREPLY < <(compgen -d -- "$cur") ;;
            FILE) mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
        esac
        return 0
    fi

    if [[ $cur == -* ]]; then
        local options
        options=$(grep -oE '^ +(-[a-zA-Z], )?--[a-z][a-z-]*' <<<"$help" | grep -oE -- '--[a-z][a-z-]*')
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return 0
    fi

    # A command word, offered until one is on the line; then its FILE argument.
    local commands word
    commands=$(awk '/^Commands:/ { on = 1; next } /^$/ { on = 0 } on && /^  [a-z]/ { print $1 }' <<<"$help")
    [[ -z $commands ]] && { mapfile -t COMPREPLY < <(compgen -f -- "$cur"); return 0; }
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        if grep -qxF -- "$word" <<<"$commands"; then
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return 0
        fi
    done
    mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
}

complete -o filenames -F _mimbleton_complete mimbleton mimbleton-prefs mimbleton-master
