#!/usr/bin/env bash
# kelvarro-batch on FUSE file systems that fail late or ignore case, one row
# each, served by faultfs over a fresh backing folder. A copy is counted only
# when it is on the server: a write the server refuses at close or at fsync
# fails that copy and keeps the old target; each copy is flushed by its own
# fsync, since syncfs does not reach a FUSE server. Two spellings of one name
# on a file system that ignores case are one target named twice.
# Usage: fuse_faults.sh KELVARRO-BATCH FAULTFS
# Exit 77 (skipped, saying why) where faultfs was not built or FUSE cannot
# be mounted.
set -euo pipefail
batch=$(realpath "$1")
faultfs=${2:-}

skip() {
    echo "SKIP: $*"
    exit 77
}
[ -n "$faultfs" ] || skip "faultfs was not built: libfuse3 was not found (Debian: libfuse3-dev)"
[ -c /dev/fuse ] && [ -r /dev/fuse ] && [ -w /dev/fuse ] || skip "no usable /dev/fuse here"

work=$(mktemp -d)
cleanup() {
    # faultfs unmounts when its command ends; this is for a faultfs killed.
    for mnt in "$work"/*/mnt; do
        umount -l "$mnt" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/try/backing" "$work/try/mnt"
trial=0
"$faultfs" "$work/try/backing" "$work/try/mnt" -- true 2>"$work/try/log" || trial=$?
[ $trial != 125 ] || skip "cannot mount FUSE here: $(cat "$work/try/log")"
[ $trial = 0 ] || { echo "FAIL: faultfs exits $trial: $(cat "$work/try/log")"; exit 1; }
head -c 100000 /dev/urandom >"$work/source"

# row | faultfs -o | files there before ("old content"; a+b: b a hard link
# to a) | the list | exit | standard output | why each name failed (- none
# failed) | the backing folder afterwards, case ignored (name=new: the
# source, name=old: the old content, name=any: either or neither) | fsync
# requests (at least; - not counted)
table='
close-enospc    | fail_close=ENOSPC        | old.bin | new.bin old.bin | 1 | Done. 0 copied, 2 failed. | No space left on device | old.bin=old             | -
close-eio-wback | fail_close=EIO,writeback | old.bin | new.bin old.bin | 1 | Done. 0 copied, 2 failed. | Input/output error      | old.bin=old             | -
close-in-place  | fail_close=EIO   | old.bin+link.bin | old.bin | 1 | Done. 0 copied, 1 failed. | Input/output error (it was being written in place and may be incomplete) | old.bin=any link.bin=any | -
fsync-each      |                          | old.bin | new.bin old.bin | 0 | Done. 2 copied, 0 failed. | -                       | new.bin=new old.bin=new | 2
fsync-eio       | fail_fsync=EIO           | old.bin | new.bin old.bin | 1 | Done. 0 copied, 2 failed. | Input/output error      | old.bin=old             | 2
case-old        | casefold,nolink          | Old.txt | Old.txt OLD.TXT | 0 | Done. 2 copied, 0 failed. | -                       | old.txt=new             | -
case-new        | casefold,nolink          |         | new.txt NEW.TXT | 0 | Done. 2 copied, 0 failed. | -                       | new.txt=new             | -
'

trim() { sed 's/^ *//; s/ *$//' <<<"$1"; }
failed=0
while IFS='|' read -r row opts before list want_status want_out reason after want_fsyncs; do
    row=$(trim "$row")
    [ -n "$row" ] || continue
    opts=$(trim "$opts") want_status=$(trim "$want_status") want_out=$(trim "$want_out")
    reason=$(trim "$reason") want_fsyncs=$(trim "$want_fsyncs")
    dir=$work/$row
    mkdir -p "$dir/backing" "$dir/mnt"
    for names in $before; do
        echo "old content" >"$dir/backing/${names%+*}"
        [ "${names#*+}" = "$names" ] || ln "$dir/backing/${names%+*}" "$dir/backing/${names#*+}"
    done
    printf '%s\n' $list >"$dir/list"
    status=0
    "$faultfs" -o "${opts:+$opts,}counts=$dir/counts" "$dir/backing" "$dir/mnt" -- \
        "$batch" --quiet "$work/source" "$dir/list" >"$dir/out" 2>"$dir/err" || status=$?

    problems=()
    [ "$status" = "$want_status" ] || problems+=("exit $status, not $want_status")
    [ "$(cat "$dir/out")" = "$want_out" ] || problems+=("printed: $(cat "$dir/out")")
    want_err=$([ "$reason" = - ] || for name in $list; do echo "Cannot copy to \"$name\": $reason"; done)
    [ "$(cat "$dir/err")" = "$want_err" ] || problems+=("standard error: $(cat "$dir/err")")
    listing=$(ls -A "$dir/backing" | tr 'A-Z' 'a-z' | sort | paste -sd ' ')
    wanted=$(for entry in $after; do echo "${entry%=*}"; done | sort | paste -sd ' ')
    [ "$listing" = "$wanted" ] || problems+=("the folder holds $listing, not $wanted")
    for entry in $after; do
        file=$(find "$dir/backing" -maxdepth 1 -iname "${entry%=*}" | head -n 1)
        [ -n "$file" ] || continue
        case ${entry#*=} in
        new) cmp -s "$work/source" "$file" || problems+=("${entry%=*} is not the copy") ;;
        old) echo "old content" | cmp -s - "$file" || problems+=("${entry%=*} lost its old content") ;;
        esac
    done
    fsyncs=$(awk '$1 == "fsync" { print $2 }' "$dir/counts" 2>/dev/null || true)
    [ "$want_fsyncs" = - ] || [ "${fsyncs:-0}" -ge "$want_fsyncs" ] ||
        problems+=("$fsyncs fsync requests reached the server, not $want_fsyncs")

    if [ ${#problems[@]} = 0 ]; then
        echo "PASS $row"
    else
        failed=1
        echo "FAIL $row:"
        printf '    %s\n' "${problems[@]}"
    fi
done <<<"$table"
exit $failed
