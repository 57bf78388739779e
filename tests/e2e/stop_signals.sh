#!/usr/bin/env bash
# The program asked to stop (SIGTERM, SIGHUP, SIGINT, as at logout or from a
# script) in every state it can be in, under a real window manager (openbox)
# on a private X display: during the splash, with Help's box up, idle, with
# an "Application Error" box up during a run, with "Done." up, and during a
# long run. Each time it ends within a second with 128 plus the signal's
# number; a run stopped leaves every copy it made whole and no scratch file.
# Usage: stop_signals.sh BIN-DIR DEVELOPMENT-RUN(ON/OFF)
# Exit 77: tools missing, skipped. A development build (0.4 s splash) skips
# the splash's row only.
set -euo pipefail

bin=$(cd "$1" && pwd)
development_run=$2

. "$(dirname "$0")/x-session.sh"
e2e_run_in_x "$0" "$@"
e2e_start_window_manager
. "$(dirname "$0")/main-window-session.sh"

cp -r "$bin" "$scratch/bin"
printf 'kelvarro\n' >"$scratch/bin/Samples/sample.txt"
# A memory-backed folder where there is one: a busy disk could take more
# than the second to flush the copies under way.
run_folder=$scratch/work
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    run_folder=$(mktemp -d /dev/shm/kelvarro-e2e-XXXXXX)
    # The program first: one still copying would refill the folder.
    trap 'status=$?; [ -z "$program_pid" ] || { kill "$program_pid"; wait "$program_pid" || true; } 2>/dev/null
        rm -rf "$run_folder"; (exit $status); finish' EXIT
fi

start() { # the program, and its main window unless told "no window"
    cd "$run_folder"
    "$scratch/bin/kelvarro" 2>"$scratch/kelvarro.stderr" &
    program_pid=$!
    [ $# -gt 0 ] || main=$(wait_for_window 536x192 150) || fail "no main window"
}
start_saving() { # the samples' list made of these lines
    printf '%s\n' "$@" >"$scratch/bin/Samples/filelist.txt"
    save_samples
}
# stop_with SIGNAL STATUS STATE: fails unless the signal ends the program
# with STATUS within a second, every copy made whole and no scratch left.
stop_with() {
    local started ended status=0 copy
    started=$(now_ms)
    kill -s "$1" "$program_pid"
    for _ in $(seq 1 500); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.01
    done
    ended=$(now_ms)
    kill -0 "$program_pid" 2>/dev/null && fail "$3: still running $((ended - started)) ms after SIG$1"
    wait "$program_pid" || status=$?
    program_pid=
    [ "$status" -eq "$2" ] || fail "$3: SIG$1 ended it with $status, not $2"
    [ $((ended - started)) -le 1000 ] || fail "$3: SIG$1 ended it after $((ended - started)) ms"
    for copy in "$run_folder"/copy-*; do
        [ ! -e "$copy" ] || cmp -s "$scratch/bin/Samples/sample.txt" "$copy" || fail "$3: $copy is cut"
    done
    [ -z "$(find "$run_folder" -name '*scratch*')" ] || fail "$3: scratch left: $(ls -a "$run_folder")"
    echo "$3: SIG$1 ended it with $status in $((ended - started)) ms"
}

case "${development_run^^}" in
ON | 1 | TRUE | YES) echo "SKIP (splash): a development build shows the splash for 0.4 s only" ;;
*)
    rm -f "$scratch/config/Quintrel/Kelvarro.conf"
    start no window
    read -r pw ph <<<"$(identify -format '%w %h' "$bin/Splash/splash.png")"
    wait_for_window "${pw}x$((ph + 20))" 100 >/dev/null || fail "no splash"
    stop_with TERM 143 "the splash"
    printf '[General]\nShowAgain=1\n' >"$scratch/config/Quintrel/Kelvarro.conf"
    ;;
esac

start
stop_with HUP 129 "idle"

start
timeout 10 xdotool windowfocus --sync "$main"
click_at 136 21 # Help
wait_for_box >/dev/null || fail "Help showed no box"
stop_with TERM 143 "Help's box"

start
start_saving no-such-folder/copy.txt copy-{0..999}.txt
timeout 20 xdotool search --sync --onlyvisible --name '^Application Error$' >/dev/null ||
    fail "no Application Error box"
stop_with TERM 143 "an Application Error box during a run"

start
start_saving copy-a.txt copy-b.txt
wait_for_run_end_box >/dev/null || fail "no Done."
stop_with INT 130 "Done."
[ "$(find "$run_folder" -name 'copy-*' | wc -l)" -eq 2 ] || fail "Done.: not two copies"
rm -f "$run_folder"/copy-*

# A long run: 200,000 lines over ten names, each copy replacing the last.
start
mapfile -t names < <(seq 0 199999 | sed 's/.*\(.\)$/copy-\1.txt/')
start_saving "${names[@]}"
for _ in $(seq 1 500); do
    [ -n "$(find "$run_folder" -name 'copy-*')" ] && break
    sleep 0.01
done
[ -n "$(find "$run_folder" -name 'copy-*')" ] && [ -z "$(box_now)" ] ||
    fail "the long run was not under way at the signal"
stop_with TERM 143 "a long run"

no_warnings
echo "PASS: every state ends within a second when asked"
