#!/usr/bin/env bash
# The splash as a user meets it, on a private X display: the first start
# shows the splash, then the main window; ticking "Hide this at next startup"
# during the wait keeps the next start free of the splash.
# Usage: splash.sh BIN-DIR ARTIFACT-DIR DEVELOPMENT-RUN(ON/OFF)
# Exit 77 (skipped): tools missing, or a development build, whose splash
# stays only 0.4 seconds, too short to tick the box reliably from a script.
set -euo pipefail

bin=$(cd "$1" && pwd)
artifacts=$2
mkdir -p "$artifacts"

case "${3^^}" in
ON | 1 | TRUE | YES)
    echo "SKIP: a development build shows the splash for 0.4 s only" >&2
    exit 77
    ;;
esac
. "$(dirname "$0")/x-session.sh"
e2e_run_in_x "$0" "$@"

scratch=$(mktemp -d)
program_pid=
stop_program() {
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    program_pid=
}
finish() {
    status=$?
    stop_program
    if [ "$status" -ne 0 ]; then
        for log in "$scratch"/start*.stderr; do
            [ -s "$log" ] && { echo "--- $(basename "$log"):" >&2; cat "$log" >&2; }
        done
    fi
    rm -rf "$scratch"
    exit "$status"
}
trap finish EXIT
trap 'exit 143' TERM
fail() { echo "FAIL: $*" >&2; exit 1; }

# Never the real user's settings, and never a real browser: the desktop's
# opener is a stand-in that only writes down what it was asked.
mkdir -p "$scratch/home" "$scratch/config" "$scratch/run" "$scratch/fakebin"
chmod 700 "$scratch/run"
printf '#!/bin/sh\necho "$*" >>"%s/opened.log"\n' "$scratch" >"$scratch/fakebin/xdg-open"
chmod +x "$scratch/fakebin/xdg-open"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/run"
export PATH="$scratch/fakebin:$PATH" QT_QPA_PLATFORM=xcb
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID DBUS_SESSION_BUS_ADDRESS
settings="$scratch/config/Quintrel/Kelvarro.conf"

# The splash takes the picture's size plus 20 pixels below it.
picture_size=$(identify -format '%w %h' "$bin/Splash/splash.png") ||
    fail "no splash picture beside the program"
read -r picture_width picture_height <<<"$picture_size"
splash_size="${picture_width}x$((picture_height + 20))"
main_size="536x192"

. "$(dirname "$0")/x-windows.sh"

start_program() { # log name
    "$bin/kelvarro" 2>"$scratch/$1.stderr" &
    program_pid=$!
}
no_warnings() {
    if grep -q '^kelvarro:' "$scratch/$1.stderr"; then
        fail "$1 warned: $(grep '^kelvarro:' "$scratch/$1.stderr")"
    fi
}

# First start: the splash, alone, for its four seconds.
now_ms() { echo $(($(date +%s%N) / 1000000)); }
start_program start1
splash=$(wait_for_window "$splash_size" 100) || fail "no $splash_size splash at the first start"
seen_at=$(now_ms)
visible_window "$main_size" >/dev/null && fail "the main window showed with the splash"

# Tick "Hide this at next startup" (Check1, 25 pixels high, its lower edge
# 20 twips above the splash's) and see it stored at once. Ticking comes
# first: on a busy machine the screenshots may take a good part of the wait.
sleep 0.2 # let it paint and take input
timeout 10 xdotool mousemove --sync --window "$splash" 40 $((picture_height + 7)) click 1
await 20 grep -qx 'ShowAgain=1' "$settings" 2>/dev/null || fail "ticking stored nothing: $(cat "$settings" 2>&1)"
if visible_window "$splash_size" >/dev/null; then
    import -window "$splash" "$artifacts/splash.png"
else
    # Gone already is only wrong well before its four seconds are up.
    shown_for=$(($(now_ms) - seen_at))
    [ "$shown_for" -ge 3000 ] || fail "the splash went away after $shown_for ms"
fi

# Then the main window, skinned, and the splash gone.
main=$(wait_for_window "$main_size" 150) || fail "no main window after the splash"
# A release build waits its full four seconds (a development run 0.4).
shown_for=$(($(now_ms) - seen_at))
[ "$shown_for" -ge 3000 ] || fail "the splash stayed only $shown_for ms"
visible_window "$splash_size" >/dev/null && fail "the splash stayed on screen"
sleep 0.3
import -window "$main" "$artifacts/skinned-window.png"
no_warnings start1
stop_program

# Second start: straight to the main window, never a splash on the way. The
# server drops the first start's windows once it sees that client gone, which
# may come after the process has ended: a window of the first start must not
# count for the second.
await 100 eval '[ -z "$(kelvarro_windows)" ]' ||
    fail "the first start's windows stayed after it ended"
main=
start_program start2
for _ in $(seq 1 150); do
    visible_window "$splash_size" >/dev/null && fail "the splash showed again after ticking"
    main=$(visible_window "$main_size") && break
    sleep 0.1
done
[ -n "${main:-}" ] && visible_window "$main_size" >/dev/null || fail "no main window at the second start"
grep -qx 'ShowAgain=1' "$settings" || fail "the second start changed the setting"
no_warnings start2
stop_program

echo "PASS: splash for about $shown_for ms once, then none; screenshots in $artifacts"
