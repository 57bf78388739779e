#!/usr/bin/env bash
# On a nearly full btrfs, a copy-on-write file system where reserving space
# over a file's own blocks reserves nothing, a target with two hard links
# (so written in place) and a source twice the free space: the copy fails
# and the target keeps every byte of its old content. With room again, the
# same copy is made in place (both links see it). Then a target that is not
# copy-on-write whose blocks a snapshot shares.
# Usage: cow_full_disk.sh KELVARRO-BATCH
# Exit 77 (skipped, saying why) without root, loop devices or btrfs tools.
set -euo pipefail
batch=$(realpath "$1")

. "$(dirname "$0")/image-test.sh"
needs_root_and mkfs.btrfs losetup
grep -qw btrfs /proc/filesystems || modprobe btrfs 2>/dev/null || skip "this kernel has no btrfs"

work=$(mktemp -d)
cleanup() {
    cd /
    umount "$work/mnt" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/mnt"
truncate -s 256M "$work/image"
mkfs.btrfs -q -f "$work/image" >/dev/null
mount -o loop "$work/image" "$work/mnt" 2>"$work/mount.log" ||
    skip "no loop device to mount an image on: $(cat "$work/mount.log")"

head -c 60M /dev/urandom >"$work/source"
cd "$work/mnt"
head -c 60M /dev/urandom >old
ln old old-link
cp old "$work/old-content"
printf 'old-link\n' >list
# leave MB: fills the disk, then frees about MB megabytes.
leave() {
    dd if=/dev/zero of=filler bs=1M status=none 2>/dev/null || true
    sync
    truncate -s "$(($(stat -c %s filler) - $1 * 1024 * 1024))" filler
    sync
}
leave 30 # half of what the copy needs

fail=0
status=0
"$batch" "$work/source" list >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] || { echo "FAIL: full disk: exit $status, not 1"; fail=1; }
grep -q "^kelvarro-batch: Cannot copy to 'old-link': .*No space left on device" "$work/err" ||
    { echo "FAIL: full disk: reported:"; cat "$work/err"; fail=1; }
cmp -s old "$work/old-content" ||
    { echo "FAIL: full disk: the old content was overwritten: $(cmp old "$work/old-content" 2>&1)"; fail=1; }

rm filler
sync
status=0
"$batch" "$work/source" list >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 0 ] || { echo "FAIL: with room: exit $status:"; cat "$work/err"; fail=1; }
cmp -s old "$work/source" || { echo "FAIL: with room: the first link does not hold the copy"; fail=1; }
[ "$(stat -c %h old-link)" = 2 ] || { echo "FAIL: with room: the link was broken"; fail=1; }
[ -z "$(ls -a | grep -F .kelvarro-scratch-)" ] || { echo "FAIL: scratch files left"; fail=1; }

# A target that is not copy-on-write (chattr +C) whose blocks a snapshot
# shares: writing over it in place would take new blocks after all. The
# new content, staged with the target's flags, is cloned over it, with only
# room for it once.
rm old old-link
btrfs -q subvolume create vol
touch vol/nocow
chattr +C vol/nocow
head -c 60M /dev/urandom >vol/nocow
ln vol/nocow vol/nocow-link
btrfs -q subvolume snapshot vol snap
printf 'vol/nocow-link\n' >list
leave 100 # room for the new content once, not twice
status=0
"$batch" "$work/source" list >"$work/out" 2>"$work/err" || status=$?
if [ "$status" != 0 ]; then
    echo "FAIL: no copy-on-write: exit $status:"
    cat "$work/err"
    fail=1
fi
cmp -s vol/nocow "$work/source" || cmp -s vol/nocow snap/nocow ||
    { echo "FAIL: no copy-on-write: the target holds neither the old content nor the new"; fail=1; }
[ $fail = 0 ] && echo "PASS: a full copy-on-write disk fails before the old content is touched"
exit $fail
