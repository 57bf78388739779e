#!/usr/bin/env bash
# "Done." waits for the run's own copies, not for other programs' data: with
# 256 MiB of another file's writes pending on the same file system, a run
# makes no syncfs (which would wait for all of it), and every copy is made.
# Usage: own_writes_only.sh KELVARRO-BATCH
# Exit 77 (skipped, saying why) without strace, on a file system that keeps
# nothing to flush (tmpfs), or when the system wrote the other data out
# before the run began.
set -euo pipefail
batch=$(realpath "$1")

. "$(dirname "$0")/image-test.sh"
command -v strace >/dev/null || skip "strace is not installed"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
[ "$(stat -f -c %T .)" != tmpfs ] || skip "$work is on tmpfs, where nothing waits to be written"

head -c 4096 /dev/urandom >source
seq -f 'f%03.0f' 1 200 >list
dd if=/dev/zero of=pending bs=1M count=256 status=none
waiting=$(awk '/^(Dirty|Writeback):/ { kib += $2 } END { print kib }' /proc/meminfo)
[ "$waiting" -ge $((64 * 1024)) ] || skip "the system wrote the other data out already (${waiting} KiB wait)"
status=0
# LeakSanitizer, in a sanitizer build, cannot work under ptrace.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    strace -f -qq -e trace=syncfs,sync -o trace "$batch" -q source list >out 2>err || status=$?
fail=0
[ "$status" = 0 ] || { echo "FAIL: exit $status: $(cat err)"; fail=1; }
[ ! -s trace ] || { echo "FAIL: it flushed the whole file system:"; cat trace; fail=1; }
for name in f001 f200; do
    cmp -s source "$name" || { echo "FAIL: $name is not the copy"; fail=1; }
done
[ $fail = 0 ] && echo "PASS: the run flushed its own copies only"
exit $fail
