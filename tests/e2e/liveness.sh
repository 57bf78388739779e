#!/usr/bin/env bash
# The window answers the window system while the copier waits: a run on a
# slow file system (faultfs, each fsync taking 1.5 s, as on a slow network
# server, and the server held at the last name until the pings end) under
# a real window manager (openbox) on a private X display, pinged as window
# managers do (_NET_WM_PING) every 20 ms. No ping may wait more than 250 ms,
# no box shows while the server holds the run; then every copy is made.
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
mkfifo "$scratch/hold" "$scratch/gate"
"$faultfs" -o "slow_fsync=1500,pause_at=copy-5.txt,gate=$scratch/gate" "$scratch/backing" \
    "$scratch/mnt" -- sh -c 'read -r _ || true' <"$scratch/hold" 2>"$scratch/faultfs.log" &
faultfs_pid=$!
exec 7>"$scratch/hold"
# The server holds the run at copy-5.txt until the gate is opened and
# closed: release_server lets it go on (false when it was not held within
# 30 s); on the way out, one still held is let go before anything waits.
held=1
release_server() { timeout "${1:-30}" sh -c ': >"$1"' sh "$scratch/gate" && held=0; }
trap 'status=$?; [ "$held" = 0 ] || release_server 1 2>/dev/null || true
    [ -z "$program_pid" ] || { kill "$program_pid"; wait "$program_pid" || true; } 2>/dev/null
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
# The program works in the mount; this shell stays out of it, where the
# held server would hold it too.
(cd "$scratch/mnt" && exec "$scratch/bin/kelvarro") 2>"$scratch/kelvarro.stderr" &
program_pid=$!
main=$(wait_for_window 536x192 150) || fail "no main window"
save_samples
longest=$("$ping_window" "$main" 4) || fail "could not ping the window"
# The run cannot end while the server holds copy-5.txt: any box now is one
# that should not be.
[ -z "$(box_now)" ] || fail "a box showed while the server held the run"
[ "$longest" -le 250 ] || fail "a ping waited $longest ms during the run"
release_server || fail "the run never reached copy-5.txt"
box=$(wait_for_run_end_box) || fail "the run did not end with Done."
close_box "$box"
for copy in copy-{1..5}.txt; do
    cmp -s "$scratch/bin/Samples/sample.txt" "$scratch/mnt/$copy" || fail "$copy is not the sample"
done
no_warnings
echo "PASS: the window answered every ping within $longest ms"
