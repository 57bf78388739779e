#!/usr/bin/env bash
# On exFAT through FUSE, whose driver numbers one file differently for each
# spelling of its name, the source under another spelling must still be
# known as the source: refused, never renamed over. Other names still work,
# though the file system has no hard links.
# Usage: case_insensitive.sh KELVARRO-BATCH
# Exit 77 (skipped, saying why) without root, loop devices or exFAT tools.
set -euo pipefail
batch=$(realpath "$1")

. "$(dirname "$0")/image-test.sh"
needs_root_and mkfs.exfat mount.exfat-fuse losetup

work=$(mktemp -d)
device=""
cleanup() {
    cd /
    umount "$work/mnt" 2>/dev/null || true
    [ -z "$device" ] || losetup -d "$device"
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/mnt"
truncate -s 16M "$work/image"
mkfs.exfat "$work/image" >/dev/null
device=$(losetup -f --show "$work/image" 2>/dev/null) || skip "no loop device here"
mount.exfat-fuse "$device" "$work/mnt" >/dev/null 2>&1 || skip "cannot mount through FUSE here"

cd "$work/mnt"
echo "the source" >Source.bin
echo "old" >old.bin
printf '%s\n' SOURCE.BIN source.bin new.bin old.bin >list.txt
status=0
"$batch" Source.bin list.txt >"$work/out" 2>"$work/err" || status=$?
expected="kelvarro-batch: Cannot copy to 'SOURCE.BIN': it is the file being copied
kelvarro-batch: Cannot copy to 'source.bin': it is the file being copied"
fail=0
[ "$status" = 1 ] || { echo "FAIL: exit $status, not 1"; fail=1; }
[ "$(cat "$work/err")" = "$expected" ] || { echo "FAIL: reported:"; cat "$work/err"; fail=1; }
for name in Source.bin new.bin old.bin; do
    [ "$(cat "$name" 2>&1)" = "the source" ] || { echo "FAIL: $name holds $(cat "$name" 2>&1)"; fail=1; }
done
[ -z "$(ls -a | grep -F .kelvarro-scratch-)" ] || { echo "FAIL: scratch files left"; fail=1; }
[ $fail = 0 ] && echo "PASS: the source is known under every spelling"
exit $fail
