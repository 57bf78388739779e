#!/usr/bin/env bash
# The bash completion offers kelvarro-batch's options and, where a file is
# wanted, the files: what is typed so far, and what it must offer.
# Usage: completion.sh BASH-COMPLETION
set -euo pipefail
completion=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
framework=/usr/share/bash-completion/bash_completion
[ -f "$framework" ] || { echo "SKIP: no bash-completion at $framework"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
touch names.txt notes.json
status=0
# Each case: the words typed (the last one being completed, _ for an empty
# one), then what COMPREPLY must hold, sorted.
while IFS='|' read -r typed wanted; do
    got=$(bash -c 'source "$1"; source "$2"; shift 2
        compopt() { :; } # only a real completion may set its options
        COMP_WORDS=("${@/#_/}"); COMP_CWORD=$(($# - 1)); COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}
        _kelvarro_batch kelvarro-batch "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort | xargs' _ "$framework" "$completion" $typed)
    [ "$got" = "$wanted" ] || { echo "FAIL: after [$typed]: [$got], wanted [$wanted]"; status=1; }
done <<'CASES'
kelvarro-batch --d|--dry-run
kelvarro-batch --re|--report=
kelvarro-batch --report _|names.txt notes.json
kelvarro-batch -q --v|--verbose --version
kelvarro-batch --|-- --backup --backup= --dry-run --help --jobs= --no-clobber --null --quiet --report= --suffix= --verbose --version
kelvarro-batch --backup=n|never nil none numbered
kelvarro-batch no|notes.json
CASES
exit $status
