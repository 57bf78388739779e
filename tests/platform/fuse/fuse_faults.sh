#!/usr/bin/env bash
# kelvarro-batch on FUSE file systems that fail late or ignore case, one row
# each, served by faultfs over a fresh backing folder. A copy is counted only
# when it is on the server: a write the server refuses at close or at fsync
# fails that copy and keeps the old target; each copy is flushed by its own
# fsync, since syncfs does not reach a FUSE server; a name the server does
# not store when its folder is flushed fails its copy. Two spellings of one name
# on a file system that ignores case are one target named twice; on one
# that keeps case apart, two files. After the table, runs with the source
# on the mount: a failing name does not flush the group early, and a source
# changed at its origin mid-run is copied as it is now.
# With --exfat, the rows marked exfat instead, each on a fresh exFAT image
# mounted through exfat-fuse (whose driver numbers one file differently for
# each spelling of its name).
# Usage: fuse_faults.sh KELVARRO-BATCH FAULTFS | fuse_faults.sh --exfat KELVARRO-BATCH
# Exit 77 (skipped, saying why) where faultfs was not built or FUSE cannot
# be mounted; with --exfat, without root, loop devices or exFAT tools.
set -euo pipefail
. "$(dirname "$0")/report.sh"
exfat=0
if [ "$1" = --exfat ]; then
    exfat=1
    shift
fi
batch=$(realpath "$1")
faultfs=${2:-}

skip() {
    echo "SKIP: $*"
    exit 77
}
[ -c /dev/fuse ] && [ -r /dev/fuse ] && [ -w /dev/fuse ] || skip "no usable /dev/fuse here"
if [ $exfat = 1 ]; then
    [ "$(id -u)" = 0 ] || skip "needs root to mount a file-system image"
    for tool in mkfs.exfat mount.exfat-fuse losetup; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
else
    [ -n "$faultfs" ] || skip "faultfs was not built: libfuse3 was not found (Debian: libfuse3-dev)"
fi

work=$(mktemp -d)
devices=()
cleanup() {
    cd /
    # faultfs unmounts when its command ends; this is for a faultfs killed.
    for mnt in "$work"/*/mnt "$work"/*/backing; do
        ! mountpoint -q "$mnt" || umount -l "$mnt" || true
    done
    for device in "${devices[@]}"; do
        losetup -d "$device" || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
if [ $exfat = 0 ]; then
    mkdir -p "$work/try/backing" "$work/try/mnt"
    trial=0
    "$faultfs" "$work/try/backing" "$work/try/mnt" -- true 2>"$work/try/log" || trial=$?
    [ $trial != 125 ] || skip "cannot mount FUSE here: $(cat "$work/try/log")"
    [ $trial = 0 ] || { echo "FAIL: faultfs exits $trial: $(cat "$work/try/log")"; exit 1; }
fi
head -c 100000 /dev/urandom >"$work/source"

# row | faultfs -o (exfat: an exFAT image instead) | files there before
# ("old content"; a+b: b a hard link to a) | the list | exit | standard
# output | why each name failed (- none failed) | the backing folder
# afterwards, case ignored (name=new: the source, name=old: the old content,
# name=any: either or neither) | fsync requests (at least; - not counted)
table='
close-enospc    | fail_close=ENOSPC        | old.bin | new.bin old.bin | 1 | Done. 0 copied, 2 failed. | No space left on device | old.bin=old             | -
close-eio-wback | fail_close=EIO,writeback | old.bin | new.bin old.bin | 1 | Done. 0 copied, 2 failed. | Input/output error      | old.bin=old             | -
close-in-place  | fail_close=EIO   | old.bin+link.bin | old.bin | 1 | Done. 0 copied, 1 failed. | Input/output error (it was being written in place and may be incomplete) | old.bin=any link.bin=any | -
fsync-each      |                          | old.bin | new.bin old.bin | 0 | Done. 2 copied, 0 failed. | -                       | new.bin=new old.bin=new | 2
fsync-eio       | fail_fsync=EIO           | old.bin | new.bin old.bin | 1 | Done. 0 copied, 2 failed. | Input/output error      | old.bin=old             | 2
fsyncdir-eio    | fail_fsyncdir=EIO        | old.bin | new.bin old.bin | 1 | Done. 0 copied, 2 failed. | its name could not be written to disk: Input/output error | new.bin=new old.bin=new | -
case-old        | casefold,nolink          | Old.txt | Old.txt OLD.TXT | 0 | Done. 2 copied, 0 failed. | -                       | old.txt=new             | -
case-new        | casefold,nolink          |         | new.txt NEW.TXT | 0 | Done. 2 copied, 0 failed. | -                       | new.txt=new             | -
exfat-case-old  | exfat                    | Old.txt | Old.txt OLD.TXT | 0 | Done. 2 copied, 0 failed. | -                       | old.txt=new             | -
exfat-case-new  | exfat                    |         | new.txt NEW.TXT | 0 | Done. 2 copied, 0 failed. | -                       | new.txt=new             | -
'

trim() { sed 's/^ *//; s/ *$//' <<<"$1"; }
failed=0
while IFS='|' read -r row opts before list want_status want_out reason after want_fsyncs; do
    row=$(trim "$row")
    [ -n "$row" ] || continue
    opts=$(trim "$opts") want_status=$(trim "$want_status") want_out=$(trim "$want_out")
    reason=$(trim "$reason") want_fsyncs=$(trim "$want_fsyncs")
    [ $exfat = 1 ] && [ "$opts" != exfat ] && continue
    [ $exfat = 0 ] && [ "$opts" = exfat ] && continue
    dir=$work/$row
    mkdir -p "$dir/backing" "$dir/mnt"
    if [ $exfat = 1 ]; then
        # The image mounted where the backing folder would be: the rows
        # read it through the same file system afterwards.
        truncate -s 16M "$dir/image"
        mkfs.exfat "$dir/image" >/dev/null
        device=$(losetup -f --show "$dir/image" 2>/dev/null) || skip "no loop device here"
        devices+=("$device")
        mount.exfat-fuse "$device" "$dir/backing" >/dev/null 2>&1 || skip "cannot mount exFAT through FUSE here"
    fi
    for names in $before; do
        echo "old content" >"$dir/backing/${names%+*}"
        [ "${names#*+}" = "$names" ] || ln "$dir/backing/${names%+*}" "$dir/backing/${names#*+}"
    done
    printf '%s\n' $list >"$dir/list"
    status=0
    problems=()
    if [ $exfat = 1 ]; then
        (cd "$dir/backing" && "$batch" "$work/source" "$dir/list") >"$dir/out" 2>"$dir/err" || status=$?
        # What is on the image, not in the driver's memory (nor a driver
        # that died on the way).
        umount "$dir/backing" 2>/dev/null || umount -l "$dir/backing"
        mount.exfat-fuse "$device" "$dir/backing" >/dev/null 2>&1 ||
            problems+=("the image does not mount again")
    else
        "$faultfs" -o "${opts:+$opts,}counts=$dir/counts" "$dir/backing" "$dir/mnt" -- \
            "$batch" "$work/source" "$dir/list" >"$dir/out" 2>"$dir/err" || status=$?
    fi

    [ "$status" = "$want_status" ] || problems+=("exit $status, not $want_status")
    [ "$(cat "$dir/out")" = "$want_out" ] || problems+=("printed: $(cat "$dir/out")")
    want_err=$([ "$reason" = - ] || for name in $list; do echo "kelvarro-batch: Cannot copy to '$name': $reason"; done)
    [ "$(cat "$dir/err")" = "$want_err" ] || problems+=("standard error: $(cat "$dir/err")")
    listing=$(ls -A "$dir/backing" 2>&1 | tr 'A-Z' 'a-z' | sort | paste -sd ' ' || true)
    wanted=$(for entry in $after; do echo "${entry%=*}"; done | sort | paste -sd ' ')
    [ "$listing" = "$wanted" ] || problems+=("the folder holds $listing, not $wanted")
    for entry in $after; do
        file=$(find "$dir/backing" -maxdepth 1 -iname "${entry%=*}" 2>/dev/null | head -n 1 || true)
        [ -n "$file" ] || continue
        case ${entry#*=} in
        new) cmp -s "$work/source" "$file" || problems+=("${entry%=*} is not the copy") ;;
        old) echo "old content" | cmp -s - "$file" || problems+=("${entry%=*} lost its old content") ;;
        esac
    done
    fsyncs=$(awk '$1 == "fsync" { print $2 }' "$dir/counts" 2>/dev/null || true)
    [ "$want_fsyncs" = - ] || [ "${fsyncs:-0}" -ge "$want_fsyncs" ] ||
        problems+=("$fsyncs fsync requests reached the server, not $want_fsyncs")

    report "$row"
done <<<"$table"
[ $exfat = 1 ] && exit $failed

# source-in-mount FAULTFS-OPTIONS FILES... -- LIST...: a run in a fresh
# mount of the source Source.bin there ("the source"), with FILES there
# before ("old"); $dir is the row's folder.
source-in-mount() {
    local opts=$1 row=$2
    shift 2
    dir=$work/$row
    mkdir -p "$dir/backing" "$dir/mnt"
    echo "the source" >"$dir/backing/Source.bin"
    for file; do
        [ "$file" = -- ] && break
        case $file in */) mkdir "$dir/backing/$file" ;; *) echo old >"$dir/backing/$file" ;; esac
        shift
    done
    shift
    printf '%s\n' "$@" >"$dir/list"
    status=0
    "$faultfs" -o "${opts:+$opts,}counts=$dir/counts" "$dir/backing" "$dir/mnt" -- \
        ${as:+setpriv --reuid="$as" --regid=nogroup --clear-groups} "$batch" ${backup:+-b} ${jobs:+--jobs=$jobs} ${verbose:+-v} Source.bin "$dir/list" >"$dir/out" 2>"$dir/err" ||
        status=$?
    problems=()
}

# A file system that keeps case apart, though FUSE: another spelling of the
# source's name is a file of its own.
source-in-mount "" case-kept source.bin -- source.bin
[ $status = 0 ] && [ "$(cat "$dir/backing/source.bin")" = "the source" ] ||
    problems+=("exit $status: $(cat "$dir/err")")
report case-kept

# A server that decides who may write only when a file is opened, asked
# nothing by the kernel: another user's file we may not write is left
# alone, as cp's open would leave it, though its folder lets us rename.
if [ "$(id -u)" = 0 ]; then
    chmod 755 "$work"
    as=nobody source-in-mount owners,allow_other theirs theirs.bin -- theirs.bin
    [ $status = 1 ] && [ "$(cat "$dir/backing/theirs.bin")" = old ] &&
        [ "$(cat "$dir/err")" = "kelvarro-batch: Cannot copy to 'theirs.bin': Permission denied" ] ||
        problems+=("exit $status: $(cat "$dir/err"); theirs.bin holds $(cat "$dir/backing/theirs.bin")")
    report theirs
else
    echo "SKIP theirs: needs root to run as another user"
fi

# Failing names between copies wait with the group: its folder is flushed
# once, not at every failure (one copy at a time: side by side, each copy
# is a group of its own).
jobs=1 source-in-mount "" failures-wait -- a missing/x b missing/y c
[ "$(cat "$dir/out")" = "Done. 3 copied, 2 failed." ] || problems+=("printed: $(cat "$dir/out")")
[ "$(awk '$1 == "fsyncdir" { print $2 }' "$dir/counts")" = 1 ] ||
    problems+=("folder flushed $(awk '$1 == "fsyncdir" { print $2 }' "$dir/counts") times, not once")
report failures-wait

# A backup's name is on the server before the copy takes the target's: where
# the folder's flush fails, the backup fails its copy and the target keeps
# its old content.
backup=1 source-in-mount fail_fsyncdir=EIO backup-first old.bin -- old.bin
[ "$(cat "$dir/err")" = "kelvarro-batch: Cannot copy to 'old.bin': its backup's name could not be \
written to disk: Input/output error" ] || problems+=("standard error: $(cat "$dir/err")")
[ "$(cat "$dir/backing/old.bin")" = old ] || problems+=("old.bin lost its old content")
report backup-first

# The source changed at its origin (not through the mount) while the run is
# paused at b; the kernel keeps what it cached until the file is opened
# again, so each copy after that must open it anew.
mkfifo "$work/gate"
jobs=1 source-in-mount "noinval,pause_at=b,gate=$work/gate" changed-at-origin -- a b c &
run=$!
exec 3>"$work/gate" # opens once the run is paused
dir=$work/changed-at-origin
printf 'the sourcX\n' | dd of="$dir/backing/Source.bin" conv=notrunc status=none
exec 3>&-
wait $run
problems=()
[ "$(cat "$dir/backing/a")" = "the source" ] && [ "$(cat "$dir/backing/c")" = "the sourcX" ] ||
    problems+=("a holds $(cat "$dir/backing/a"), c holds $(cat "$dir/backing/c")")
report changed-at-origin

# Copies side by side, on a server that answers late: while the copy to
# d2/b waits at the server, the later copies are made (each in a folder of
# its own, as the system makes changes in one folder one at a time), and
# still every copy, failure and the summary is told in list order, each copy
# flushed. A stop asked for meanwhile ends the run after the names already
# under way.
# in-flight SIGNAL: one run, with SIGNAL sent while d2/b waits (- for none).
in-flight() {
    local signal=$1 row=in-flight${1#-}
    mkfifo "$work/gate-$row"
    names=(d1/a d2/b missing/x $(seq -f 'd%g/a' 4 40))
    { verbose=1 source-in-mount "delay_us=500,pause_at=d2/b,gate=$work/gate-$row" "$row" \
        $(seq -f 'd%g/' 1 40) -- "${names[@]}"; exit $status; } &
    run=$!
    dir=$work/$row
    later() { find "$dir/backing" -path '*/d*/a' ! -path '*/d1/a' 2>/dev/null | wc -l; }
    for _ in $(seq 1 600); do # two queued a worker, less the one that waits
        [ "$(later)" -ge 15 ] && break
        sleep 0.1
    done
    made_before=$(later)
    [ -e "$dir/backing/d2/b" ] && made_before="$made_before, and d2/b too"
    [ "$signal" = - ] || kill -s "$signal" "$(pgrep -P "$(pgrep -P $run)")" # faultfs's command
    timeout 10 sh -c ': >"$1"' _ "$work/gate-$row" || true # d2/b goes on
    status=0
    wait $run || status=$?
    problems=()
    [[ $made_before =~ ^[0-9]+$ ]] && [ "$made_before" -ge 15 ] ||
        problems+=("$made_before later copies made while d2/b waited, not 15")
    told=$(head -n -1 "$dir/out" | paste -sd ' ')
    copied=$(wc -w <<<"$told")
    want=$(printf '%s\n' "${names[@]}" | grep -v missing | head -n "$copied" | paste -sd ' ')
    [ "$told" = "$want" ] || problems+=("told in this order: $told")
    on_disk=$(cd "$dir/backing" && find . -type f ! -name Source.bin | cut -c3- | sort | paste -sd ' ')
    [ "$on_disk" = "$(tr ' ' '\n' <<<"$told" | sort | paste -sd ' ')" ] ||
        problems+=("on disk: $on_disk")
    [ "$(awk '$1 == "fsync" { print $2 }' "$dir/counts")" = "$copied" ] ||
        problems+=("fsyncs: $(cat "$dir/counts")")
    [ "$(cat "$dir/err")" = "kelvarro-batch: Cannot copy to 'missing/x': No such file or directory" ] ||
        problems+=("standard error: $(cat "$dir/err")")
}
in-flight -
[ $status = 1 ] && [ "$(tail -n 1 "$dir/out")" = "Done. 39 copied, 1 failed." ] ||
    problems+=("exit $status, summary $(tail -n 1 "$dir/out")")
report in-flight
in-flight INT
[ $status = 130 ] && grep -qx 'Interrupted. [0-9]* copied, 1 failed, [1-9][0-9]* not attempted.' <(tail -n 1 "$dir/out") ||
    problems+=("exit $status, summary $(tail -n 1 "$dir/out")")
report in-flightINT
exit $failed
