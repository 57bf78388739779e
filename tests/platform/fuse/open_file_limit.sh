#!/usr/bin/env bash
# kelvarro-batch under a small open-file limit: every copy is made while the
# limit leaves room for one copy at a time (the group of copies waiting for
# their names shrinks to fit), and many folders named into are no exception.
# Usage: open_file_limit.sh KELVARRO-BATCH
set -euo pipefail
. "$(dirname "$0")/report.sh"
batch=$(realpath "$1")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c 5000 /dev/urandom >"$work/source"

# row | open-file limit (soft and hard) | folders | names in each | the
# targets exist already
table='
new-16        | 16   | 1   | 100 | no
new-10        | 10   | 1   | 100 | no
existing-10   | 10   | 1   | 100 | yes
folders-1024  | 1024 | 100 | 20  | yes
'

trim() { sed 's/^ *//; s/ *$//' <<<"$1"; }
failed=0
while IFS='|' read -r row limit folders names existing; do
    row=$(trim "$row")
    [ -n "$row" ] || continue
    limit=$(trim "$limit") folders=$(trim "$folders") names=$(trim "$names")
    existing=$(trim "$existing")
    dir=$work/$row
    mkdir -p "$dir"
    for ((f = 0; f < folders; f++)); do
        mkdir "$dir/d$f"
        for ((n = 0; n < names; n++)); do
            echo "d$f/t$n"
            [ "$existing" = no ] || echo "old content" >"$dir/d$f/t$n"
        done
    done >"$dir/list"
    total=$((folders * names))
    status=0
    (cd "$dir" && ulimit -n "$limit" && exec "$batch" "$work/source" list) \
        >"$dir/out" 2>"$dir/err" || status=$?

    problems=()
    [ "$status" = 0 ] || problems+=("exit $status, not 0")
    [ "$(cat "$dir/out")" = "Done. $total copied, 0 failed." ] ||
        problems+=("printed: $(cat "$dir/out")")
    [ ! -s "$dir/err" ] || problems+=("standard error: $(sort "$dir/err" | uniq -c | head -n 3)")
    differing=0
    while IFS= read -r name; do
        cmp -s "$work/source" "$dir/$name" || differing=$((differing + 1))
    done <"$dir/list"
    [ $differing = 0 ] || problems+=("$differing targets are not the copy")
    left=$(find "$dir" -name '.kelvarro-scratch-*' | wc -l)
    [ "$left" = 0 ] || problems+=("$left scratch files left")

    report "$row"
done <<<"$table"
exit $failed
