#!/usr/bin/env bash
# A power cut right after kelvarro-batch said "Done.": every copy must be
# on disk. Played on an ext4 image with its journal, which commits on its
# own only once a minute: at once after the run, the image is copied as the
# loop device holds it (what the file system has not sent it yet is lost,
# as in a power cut), its journal replayed, and every target checked. Only
# the run's own flushes can have put the copies and their names there.
# Usage: crash_durability.sh KELVARRO-BATCH
# Exit 77 (skipped, saying why) without root or loop devices.
set -euo pipefail
batch=$(realpath "$1")

. "$(dirname "$0")/image-test.sh"
needs_root_and mkfs.ext4 e2fsck losetup

work=$(mktemp -d)
disk=$work/disk
snapshot=$work/snapshot
cleanup() {
    cd /
    umount "$disk/mnt" 2>/dev/null || true
    umount "$snapshot.mnt" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$disk" "$disk/mnt" "$snapshot.mnt"
truncate -s 64M "$disk/image"
mkfs.ext4 -q -F "$disk/image"
mount -o loop,commit=60 "$disk/image" "$disk/mnt" 2>"$work/mount.log" ||
    skip "no loop device to mount an image on: $(cat "$work/mount.log")"

cd "$disk/mnt"
head -c 300000 /dev/urandom >"$work/source"
printf 'old content\n' | tee old-1 old-2 old-3 >/dev/null
sync
printf '%s\n' new-1 new-2 new-3 new-4 new-5 old-1 old-2 old-3 >list
"$batch" "$work/source" list >"$work/out"
grep -qx 'Done. 8 copied, 0 failed.' "$work/out"
cd /
cp --sparse=always "$disk/image" "$snapshot"

e2fsck -fy "$snapshot" >"$work/fsck.log" 2>&1 || [ $? -le 1 ]
mount -o loop,ro "$snapshot" "$snapshot.mnt"
status=0
for name in new-1 new-2 new-3 new-4 new-5 old-1 old-2 old-3; do
    if ! cmp -s "$work/source" "$snapshot.mnt/$name"; then
        echo "FAIL: after the power cut $name holds $(stat -c %s "$snapshot.mnt/$name" 2>&1) bytes, not the copy"
        status=1
    fi
done
[ $status = 0 ] && echo "PASS: every copy was on disk when the run said Done."
exit $status
