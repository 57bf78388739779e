#!/usr/bin/env bash
# kelvarro-batch --help is the one source of the command line's usage: the
# README and the manual page must show the same usage lines, options and
# exit statuses.
# Usage: help_matches_docs.sh KELVARRO-BATCH README MANUAL-PAGE
set -euo pipefail
program=$1 readme=$2 manual=$3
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

# The usage lines, word for word, in the README's command block.
mapfile -t usage < <(sed -n 's/^usage: //p; s/^ \{7\}\(kelvarro-batch .*\)/\1/p' <<<"$help")
[ ${#usage[@]} -ge 2 ] || fail "--help shows no usage lines"
for line in "${usage[@]}"; do
    grep -qxF "$line" "$readme" || fail "the README lacks the usage line: $line"
done

# Options: those --help describes, the README's usage and the manual's
# synopsis and OPTIONS.
options=$(sorted $(sed -n 's/^  \(--[a-z-]*\) .*/\1/p' <<<"$help"))
[ -n "$options" ] || fail "--help describes no options"
same "options in the usage lines" "$options" \
    "$(sorted $(grep -o -- '--[a-z-]*' <<<"${usage[*]}"))"
same "options in the manual's synopsis" "$options" \
    "$(sorted $(section SYNOPSIS | grep -o -- '--[a-z-]*'))"
same "options in the manual's OPTIONS" "$options" \
    "$(sorted $(section OPTIONS | awk 'prev == ".TP" && /^\.B /{print $2} {prev = $0}'))"

# Exit statuses.
codes=$(sorted $(sed -n '/^Exit status:/,/^$/p' <<<"$help" | grep -oE '(^|[ ,:])[0-9]+ ' | tr -dc '0-9\n '))
[ -n "$codes" ] || fail "--help names no exit status"
same "exit statuses in the manual" "$codes" \
    "$(sorted $(section "EXIT" | awk 'prev == ".TP" && /^\.B [0-9]+$/{print $2} {prev = $0}'))"
same "exit statuses in the README" "$codes" \
    "$(sorted $(sed -n '/^## kelvarro-batch/,/^## /p' "$readme" | grep -oE '`[0-9]+`' | tr -d '`'))"
exit $status
