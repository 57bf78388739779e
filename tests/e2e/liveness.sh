#!/usr/bin/env bash
# The window answers the window system while the copier waits: a run on a
# slow file system (faultfs, each fsync taking 1.5 s, as on a slow network
# server) under a real window manager (openbox) on a private X display,
# pinged as window managers do (_NET_WM_PING) every 20 ms. No ping may wait
# more than 250 ms; every copy is made.
# Usage: liveness.sh BIN-DIR PING-WINDOW FAULTFS
# Exit 77: tools missing, no usable FUSE, or faultfs not built: skipped.
set -euo pipefail

bin=$(cd "$1" && pwd)
ping_window=$2
faultfs=${3:-}
skip() {
    echo "SKIP: $*" >&2
    exit 77
}
[ -n "$faultfs" ] || skip "faultfs was not built: libfuse3 was not found (Debian: libfuse3-dev)"
[ -c /dev/fuse ] && [ -r /dev/fuse ] && [ -w /dev/fuse ] || skip "no usable /dev/fuse here"

. "$(dirname "$0")/x-session.sh"
e2e_run_in_x "$0" "$@"
e2e_start_window_manager
. "$(dirname "$0")/main-window-session.sh"

# The slow file system stays mounted while faultfs's command reads from a
# pipe this shell holds open; closing it unmounts.
mkdir -p "$scratch/backing" "$scratch/mnt"
mkfifo "$scratch/hold"
"$faultfs" -o slow_fsync=1500 "$scratch/backing" "$scratch/mnt" -- sh -c 'read -r _ || true' \
    <"$scratch/hold" 2>"$scratch/faultfs.log" &
faultfs_pid=$!
exec 7>"$scratch/hold"
trap 'status=$?; [ -z "$program_pid" ] || { kill "$program_pid"; wait "$program_pid" || true; } 2>/dev/null
    exec 7>&-; wait "$faultfs_pid" 2>/dev/null || true
    umount -l "$scratch/mnt" 2>/dev/null || true # a faultfs ended before it unmounted
    (exit $status); finish' EXIT
for _ in $(seq 1 100); do
    mountpoint -q "$scratch/mnt" && break
    kill -0 "$faultfs_pid" 2>/dev/null || skip "cannot mount FUSE here: $(cat "$scratch/faultfs.log")"
    sleep 0.05
done
mountpoint -q "$scratch/mnt" || fail "faultfs did not mount"

cp -r "$bin" "$scratch/bin"
printf 'kelvarro\n' >"$scratch/bin/Samples/sample.txt"
printf 'copy-%s.txt\n' 1 2 3 4 5 >"$scratch/bin/Samples/filelist.txt"
cd "$scratch/mnt"
"$scratch/bin/kelvarro" 2>"$scratch/kelvarro.stderr" &
program_pid=$!
main=$(wait_for_window 536x192 150) || fail "no main window"
save_samples
longest=$("$ping_window" "$main" 4) || fail "could not ping the window"
[ -z "$(box_now)" ] || fail "a box showed before the pings ended"
[ "$longest" -le 250 ] || fail "a ping waited $longest ms during the run"
box=$(wait_for_run_end_box) || fail "the run did not end with Done."
close_box "$box"
for copy in copy-{1..5}.txt; do
    cmp -s "$scratch/bin/Samples/sample.txt" "$copy" || fail "$copy is not the sample"
done
cd /
no_warnings
echo "PASS: the window answered every ping within $longest ms"
