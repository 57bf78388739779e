#!/usr/bin/env bash
# Without /proc mounted (a container, a chroot, a hardened system), runs end
# as they do with it: new copies, replaced targets, one written in place
# (two hard links), a name that fails, and the dry run of the same list.
# Played in a mount namespace of its own whose /proc is unmounted.
# Usage: no_proc.sh KELVARRO-BATCH
# Exit 77 (skipped, saying why) without root or unshare.
set -euo pipefail
batch=$(realpath "$1")

. "$(dirname "$0")/image-test.sh"
needs_root_and unshare
! grep -q libasan <(ldd "$batch" 2>/dev/null) || skip "AddressSanitizer itself needs /proc"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c 100000 /dev/urandom >"$work/source"

# run FOLDER [OPTION]: one run in a fresh FOLDER; its output, status and
# every file's content stay there.
run() {
    local dir=$work/$1
    shift
    mkdir "$dir"
    echo old | tee "$dir/old" "$dir/linked" >/dev/null
    ln "$dir/linked" "$dir/linked2"
    printf '%s\n' new old linked missing/x >"$dir/list"
    (cd "$dir" && { "$batch" "$@" "$work/source" list >out 2>err && echo 0 || echo $?; } >status)
}
export -f run
export batch work

fail=0
for option in --quiet --dry-run; do
    run "with$option" "$option"
    unshare -m --propagation private bash -c 'umount -l /proc && run "$0" "$1"' "without$option" "$option" ||
        skip "cannot unmount /proc in a namespace of its own here"
    for file in status out err new old linked linked2; do
        [ ! -e "$work/with$option/$file" ] && [ ! -e "$work/without$option/$file" ] && continue
        cmp -s "$work/with$option/$file" "$work/without$option/$file" 2>/dev/null || {
            echo "FAIL $option: without /proc, $file differs:"
            cat "$work/without$option/$file" 2>&1 | head -5
            fail=1
        }
    done
done
grep -qx 'Done. 3 copied, 1 failed.' "$work/with--quiet/out" || { echo "FAIL: with /proc: $(cat "$work/with--quiet/out")"; fail=1; }
[ $fail = 0 ] && echo "PASS: without /proc, the same copies and the same words"
exit $fail
