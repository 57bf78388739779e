#!/usr/bin/env bash
# Drives the real kelvarro window as a user would, on a private X display:
# Help from the keyboard, "Load Sample/Example Files", No, "Start Saving",
# "Done.", then checks the copies in the folder the program was started
# from; then both open-file dialogs, a run on what they chose, and no
# QtProject.conf written for them. With a desktop entry (KELVARRO_DESKTOP_FILE) it also checks that the
# window carries the entry's class and an icon, so the task bar pairs the
# two, and that the entry's command starts it in the user's Documents folder.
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

. "$(dirname "$0")/main-window-session.sh"

load_samples() { click_at 400 21; }  # PushButton6
start_saving() { click_at 268 171; } # PushButton3

start_kelvarro "$program"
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

# From the keyboard alone: Tab from the first box to Help, and Return.
timeout 10 xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers Tab Tab Tab Tab Tab Return
box=$(wait_for_box) || fail "Tab to Help and Return showed no Help box"
import -window "$box" "$artifacts/help-box.png"
close_box "$box"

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
close_box "$box"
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

# Both open-file dialogs: a file of the user's and a list of names chosen
# with them, then saved. What the dialogs remember stays in the program:
# Qt's own dialog would keep it in QtProject.conf in the configuration folder.
mkdir -p "$scratch/chosen"
printf 'chosen content\n' >"$scratch/chosen/picked.txt"
printf 'picked-1.txt\npicked-2.txt\n' >"$scratch/chosen/picked names.txt"
choose_file() { # button's x, y; the dialog's title; the path to type in it
    click_at "$1" "$2"
    local dialog
    dialog=$(timeout 20 xdotool search --sync --onlyvisible --name "^$3\$") || fail "no dialog \"$3\""
    dialog=${dialog%%$'\n'*}
    timeout 10 xdotool windowfocus --sync "$dialog"
    xdotool type --delay 2 "$4"
    xdotool key --clearmodifiers Return
    # Gone, not only hidden: the dialog is destroyed once the program is
    # past it, so a click made after that is not lost to it.
    local title=$3
    await 100 eval '! xdotool search --name "^$title\$" >/dev/null' ||
        fail "the dialog \"$3\" did not close on Return"
}
choose_file 491 71 "Select File To Copy And Rename" "$scratch/chosen/picked.txt" # PushButton1
choose_file 491 128 "Select Text File To Use" "$scratch/chosen/picked names.txt"  # PushButton2
start_saving
box=$(wait_for_box) || fail "no message after Start Saving with the chosen files"
close_box "$box"
for name in picked-1.txt picked-2.txt; do
    cmp -s "$scratch/chosen/picked.txt" "$scratch/work/$name" || fail "no copy $name of the chosen file"
done
settings=$(find "$scratch" -name 'QtProject*')
[ -z "$settings" ] || fail "the file dialog's settings were written: $settings"

# Start-up found its companions: no warning about the cursor or anything else.
no_warnings

# Started by the desktop entry's command: in the user's Documents folder.
if [ -n "${KELVARRO_DESKTOP_FILE:-}" ]; then
    mkdir -p "$scratch/home/Documents"
    printf '#!/bin/sh\necho "%s"\n' "$scratch/home/Documents" >"$scratch/fakebin/xdg-user-dir"
    chmod +x "$scratch/fakebin/xdg-user-dir"
    # The command as launchers read it: string escapes first, then quoting.
    mapfile -d '' command < <(python3 -c 'import re, sys
value = sys.argv[1].replace("\\\\", "\\")
for quoted, plain in re.findall(r"\"((?:[^\"\\]|\\.)*)\"|(\S+)", value):
    print(re.sub(r"\\(.)", r"\1", quoted) if quoted else plain, end="\0")' \
        "$(sed -n 's/^Exec=//p' "$KELVARRO_DESKTOP_FILE")")
    (cd / && PATH="$bin:$PATH" exec "${command[@]}" 2>/dev/null) &
    entry_pid=$!
    for _ in $(seq 1 100); do
        [ "$(readlink "/proc/$entry_pid/exe")" = "$(readlink -f "$bin/kelvarro")" ] && break
        sleep 0.05
    done
    folder=$(readlink "/proc/$entry_pid/cwd")
    kill "$entry_pid"
    [ "$folder" = "$scratch/home/Documents" ] || fail "the desktop entry started it in $folder"
fi

echo "PASS: $names copies made; screenshots in $artifacts"
