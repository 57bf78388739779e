#!/usr/bin/env bash
# kelvarro-batch --help is the one source of the command line's usage: the
# README, the manual page and the bash completion must show the same usage
# lines, options and exit statuses.
# Usage: help_matches_docs.sh KELVARRO-BATCH README MANUAL-PAGE BASH-COMPLETION
set -euo pipefail
program=$1 readme=$2 manual=$3 completion=$4
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}
sorted() { printf '%s\n' "$@" | sort -u; }
same() { # what, from --help, from the document
    [ "$2" = "$3" ] || fail "$1 differ: --help has [${2//$'\n'/ }], the document [${3//$'\n'/ }]"
}

help=$("$program" --help)
man=$(sed 's/\\-/-/g' "$manual")
section() { awk -v want="$1" '/^\.SH /{on = ($2 == want); next} on' <<<"$man"; }
readme_section=$(sed -n '/^## kelvarro-batch/,/^## [^k]/p' "$readme")

# The usage lines, word for word, in the README's command block.
mapfile -t usage < <(sed -n 's/^usage: //p; s/^ \{7\}\(kelvarro-batch .*\)/\1/p' <<<"$help")
[ ${#usage[@]} -ge 2 ] || fail "--help shows no usage lines"
for line in "${usage[@]}"; do
    grep -qxF "$line" "$readme" || fail "the README lacks the usage line: $line"
done

# Options: those --help describes (each by its long name), the manual's
# OPTIONS, the README's section and the completion.
options=$(sorted $(sed -nE 's/^ +(-[a-zA-Z0-9], )?(--[a-z-]*).*/\2/p' <<<"$help"))
[ -n "$options" ] || fail "--help describes no options"
same "options in the manual's OPTIONS" "$options" \
    "$(sorted $(section OPTIONS | awk 'prev == ".TP" {print} {prev = $0}' | grep -oE -- '--[a-z-]*'))"
for option in $options; do
    [ "$option" = "--" ] && continue
    grep -qF -- "$option" <<<"$readme_section" || fail "the README does not describe $option"
    grep -qF -- "$option" "$completion" || fail "the bash completion does not offer $option"
done

# Exit statuses.
codes=$(sorted $(sed -n '/^Exit status:/,/^$/p' <<<"$help" | grep -oE '(^|[ ,:])[0-9]+ ' | tr -dc '0-9\n '))
[ -n "$codes" ] || fail "--help names no exit status"
same "exit statuses in the manual" "$codes" \
    "$(sorted $(section "EXIT" | awk 'prev == ".TP" && /^\.B [0-9]+$/{print $2} {prev = $0}'))"
same "exit statuses in the README" "$codes" \
    "$(sorted $(grep -oE '`[0-9]+`' <<<"$readme_section" | tr -d '`'))"
exit $status
