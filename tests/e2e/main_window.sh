#!/usr/bin/env bash
# Drives the real kelvarro window as a user would, on a private X display:
# "Load Sample/Example Files", No, "Start Saving", "Done.", then checks the
# copies in the folder the program was started from. With a desktop entry
# (KELVARRO_DESKTOP_FILE) it also checks that the window carries the entry's
# class and an icon, so the task bar pairs the two.
# Usage: main_window.sh BIN-DIR ARTIFACT-DIR [PROGRAM]
#   BIN-DIR  the program folder (the program and its companions)
#   PROGRAM  what to start, by default BIN-DIR/kelvarro (e.g. a link to it)
# Exit 77: tools missing, skipped.
set -euo pipefail

bin=$(cd "$1" && pwd)
artifacts=$2
program=${3:-$bin/kelvarro}
case $program in /*) ;; *) program=$PWD/$program ;; esac
mkdir -p "$artifacts"

. "$(dirname "$0")/x-session.sh"
e2e_run_in_x "$0" "$@"

scratch=$(mktemp -d)
program_pid=
finish() {
    status=$?
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    if [ "$status" -ne 0 ] && [ -s "$scratch/kelvarro.stderr" ]; then
        echo "--- kelvarro's standard error:" >&2
        cat "$scratch/kelvarro.stderr" >&2
    fi
    rm -rf "$scratch"
    exit "$status"
}
trap finish EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Never the real user's settings, and never a real browser or file manager:
# the desktop's opener is a stand-in that only writes down what it was asked.
mkdir -p "$scratch/home" "$scratch/config" "$scratch/run" "$scratch/fakebin" "$scratch/work"
chmod 700 "$scratch/run"
cat >"$scratch/fakebin/xdg-open" <<FAKE
#!/bin/sh
echo "\$*" >>"$scratch/opened.log"
FAKE
chmod +x "$scratch/fakebin/xdg-open"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/run"
# The splash has its own test (splash.sh): here start-up goes straight to the
# main window, as it does once "Hide this at next startup" has been ticked.
mkdir -p "$scratch/config/Quintrel"
printf '[General]\nShowAgain=1\n' >"$scratch/config/Quintrel/Kelvarro.conf"
export PATH="$scratch/fakebin:$PATH" QT_QPA_PLATFORM=xcb
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID

# Kelvarro's windows are all titled "Kelvarro": the main window and its boxes.
kelvarro_windows() { xdotool search --onlyvisible --name '^Kelvarro$' 2>/dev/null || true; }

wait_for_box() { # prints the first Kelvarro window that is not the main one
    for _ in $(seq 1 100); do
        for window in $(kelvarro_windows); do
            [ "$window" != "$main" ] && { echo "$window"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

wait_until_gone() {
    for _ in $(seq 1 100); do
        kelvarro_windows | grep -qx "$1" || return 0
        sleep 0.1
    done
    return 1
}

# Window-relative centres of the buttons, from the window's design.
click_at() { timeout 10 xdotool mousemove --sync --window "$main" "$1" "$2" click 1; }
load_samples() { click_at 400 21; }  # PushButton6
start_saving() { click_at 268 171; } # PushButton3

cd "$scratch/work"
"$program" 2>"$scratch/kelvarro.stderr" &
program_pid=$!

main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kelvarro$') ||
    fail "the Kelvarro window did not appear"
main=${main%%$'\n'*}
[ -n "$main" ] || fail "the Kelvarro window did not appear"
geometry=$(xdotool getwindowgeometry "$main")
echo "$geometry" | grep -q 'Geometry: 536x192' || fail "window geometry: $geometry"
import -window "$main" "$artifacts/main-window.png"

if [ -n "${KELVARRO_DESKTOP_FILE:-}" ]; then
    wm_class=$(sed -n 's/^StartupWMClass=//p' "$KELVARRO_DESKTOP_FILE")
    [ -n "$wm_class" ] || fail "no StartupWMClass in $KELVARRO_DESKTOP_FILE"
    classes=$(xprop -id "$main" WM_CLASS)
    echo "$classes" | grep -q "\"$wm_class\"\$" ||
        fail "window class $classes, the desktop entry names $wm_class"
    icons=$(xprop -id "$main" _NET_WM_ICON)
    grep -q 'Icon (128 x 128)' <<<"$icons" ||
        fail "the window carries no 128 x 128 icon"
fi

load_samples
box=$(wait_for_box) || fail "no question after Load Sample/Example Files"
timeout 10 xdotool windowfocus --sync "$box"
xdotool key --clearmodifiers Tab Return # from Yes to No, and press it
wait_until_gone "$box" || fail "the question did not close"
if [ -s "$scratch/opened.log" ] && grep -q Samples "$scratch/opened.log"; then
    fail "the samples folder was opened after No: $(cat "$scratch/opened.log")"
fi

start_saving
box=$(wait_for_box) || fail "no message after Start Saving"
import -window "$box" "$artifacts/done-box.png"
timeout 10 xdotool windowfocus --sync "$box"
xdotool key --clearmodifiers Return
wait_until_gone "$box" || fail "the Done. box did not close"
kelvarro_windows | grep -qx "$main" || fail "the main window went away"
kill -0 "$program_pid" || fail "the program ended"
import -window "$main" "$artifacts/main-window-after-run.png"

# Every name of the sample list got its copy of the sample, here.
names=0
while IFS= read -r name || [ -n "$name" ]; do
    name=${name%$'\r'}
    [ -n "${name// /}" ] || continue
    names=$((names + 1))
    [ -f "$scratch/work/$name" ] || fail "no copy named $name in the start folder"
    cmp -s "$bin/Samples/sample.txt" "$scratch/work/$name" || fail "$name differs from the sample"
done <"$bin/Samples/filelist.txt"
[ "$names" -ge 2 ] || fail "the sample list names only $names files"
copies=$(find "$scratch/work" -maxdepth 1 -type f | wc -l)
[ "$copies" -eq "$names" ] || fail "$copies files in the start folder, expected $names"

# Start-up found its companions: no warning about the cursor or anything else.
if grep -q '^kelvarro:' "$scratch/kelvarro.stderr"; then
    fail "warnings: $(grep '^kelvarro:' "$scratch/kelvarro.stderr")"
fi

echo "PASS: $names copies made; screenshots in $artifacts"
