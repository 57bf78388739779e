#!/usr/bin/env bash
# The program under a real window manager (openbox) on a private X display,
# where frames, title bars and the window manager's own rules show: the
# splash unframed, off the task bar, centred and with its check box taking
# Space; the main window centred by its outer size after the splash and
# without it, titled "Kelvarro" with our
# icon, minimisable but neither maximisable nor resizable; a long run that
# leaves "Start Saving" as it is, tells the task bar how far it is (the
# launcher-entry signal, seen on a session bus of the test's own), repaints
# what is uncovered meanwhile and takes no click; and the window at twice
# the usual scale. Screenshots, frames included, go to ARTIFACT-DIR.
# Usage: window_manager.sh BIN-DIR ARTIFACT-DIR DEVELOPMENT-RUN(ON/OFF) ICON-DIR
#   ICON-DIR  the application icon as kelvarro-SIZE.png files
#   KELVARRO_DESKTOP_FILE (environment) the desktop entry, whose id the task
#   bar signal names
# Exit 77: tools missing, skipped. A development build (0.4 s splash) skips
# the splash's own checks only.
set -euo pipefail

bin=$(cd "$1" && pwd)
mkdir -p "$2"
artifacts=$(cd "$2" && pwd)
development_run=$3
icon_dir=$(cd "$4" && pwd)
desktop_id=$(basename "${KELVARRO_DESKTOP_FILE:?the desktop entry is needed}")

. "$(dirname "$0")/x-session.sh"
e2e_screen=1280x1024 # room for the window at twice the scale
e2e_run_in_x "$0" "$@"
e2e_start_window_manager

. "$(dirname "$0")/main-window-session.sh"
e2e_start_session_bus "$scratch/bus"
# What the program tells task bars, as a task manager on this bus hears it.
dbus-monitor --address "$DBUS_SESSION_BUS_ADDRESS" \
    "type='signal',interface='com.canonical.Unity.LauncherEntry'" >"$scratch/launcher.log" 2>&1 &
for _ in $(seq 1 100); do # listening once it hears a signal of ours
    dbus-send --bus="$DBUS_SESSION_BUS_ADDRESS" --type=signal /probe \
        com.canonical.Unity.LauncherEntry.Update string:probe
    grep -q '"probe"' "$scratch/launcher.log" && break
    sleep 0.1
done
grep -q '"probe"' "$scratch/launcher.log" || fail "dbus-monitor heard nothing: $(cat "$scratch/launcher.log")"

# A copy of the program folder whose samples make a long run: 200,000 lines
# over ten names, each copy replacing the one before, so that the run takes
# seconds and leaves ten files. Run in a memory-backed folder where there is
# one: many files made and dropped on a busy disk take long.
cp -r "$bin" "$scratch/bin"
names=200000
seq 0 $((names - 1)) | sed 's/.*\(.\)$/copy-\1.txt/' >"$scratch/bin/Samples/filelist.txt"
printf 'kelvarro\n' >"$scratch/bin/Samples/sample.txt"
run_folder=$scratch/work
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    run_folder=$(mktemp -d /dev/shm/kelvarro-e2e-XXXXXX)
    # The program first: one still copying would refill the folder.
    trap 'status=$?; stop_program; rm -rf "$run_folder"; (exit $status); finish' EXIT
fi

stop_program() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
        program_pid=
    fi
}
read -r screen_width screen_height < <(xdotool getdisplaygeometry)
prop() { xprop -id "$1" "$2" | sed 's/^[^=]*= *//'; } # a property's value
# The window's outer (frame included) left, top, width and height.
outer_geometry() {
    local info x y w h extents
    info=$(xwininfo -id "$1")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/.*Width: *//p' <<<"$info")
    h=$(sed -n 's/.*Height: *//p' <<<"$info")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS)
    if [[ $extents =~ =\ *([0-9]+),\ *([0-9]+),\ *([0-9]+),\ *([0-9]+) ]]; then
        local l=${BASH_REMATCH[1]} r=${BASH_REMATCH[2]} t=${BASH_REMATCH[3]} b=${BASH_REMATCH[4]}
        echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
    else
        echo "$x $y $w $h"
    fi
}
# Fails unless the outer rectangle stands in the middle of the screen (to
# the pixel: the centring rounds half pixels).
check_centred() { # what, window
    local left top width height
    read -r left top width height < <(outer_geometry "$2")
    local want_left=$(((screen_width - width) / 2)) want_top=$(((screen_height - height) / 2))
    if [ $((left - want_left)) -lt 0 ] || [ $((left - want_left)) -gt 1 ] ||
        [ $((top - want_top)) -lt 0 ] || [ $((top - want_top)) -gt 1 ]; then
        fail "$1 outer ${width}x$height at $left,$top, not centred at $want_left,$want_top"
    fi
}
# A click that lands while the window manager moves the focus (a box just
# closed) may be lost in its click-to-focus grab: click the main window
# only once the window manager has made it the active one.
click_main_at() {
    await 50 eval '[ "$(xdotool getactivewindow 2>/dev/null)" = "$main" ]' || fail "the main window is not active"
    click_at "$1" "$2"
}
pixel() { # image x y: the colour there as RRGGBB
    convert "$1" -format "%[hex:u.p{$2,$3}]" info: | cut -c1-6 | tr A-F a-f
}

start_program() { # environment assignments for it
    cd "$run_folder"
    env "$@" "$scratch/bin/kelvarro" 2>"$scratch/kelvarro.stderr" &
    program_pid=$!
}
# Waits for the main window ($main) and its frame, which comes with the
# first map; the window must not move after it.
wait_for_main() {
    main=$(wait_for_window 536x192 150) || fail "no main window"
    await 50 eval 'xprop -id "$main" _NET_FRAME_EXTENTS | grep -q ='  || true
    read -r _ _ outer_width outer_height < <(outer_geometry "$main")
    [ "$outer_width" -gt 536 ] && [ "$outer_height" -gt 192 ] ||
        fail "the main window has no frame: outer ${outer_width}x$outer_height"
}

# First start, with the splash (a development build's is too short to check).
rm -f "$scratch/config/Quintrel/Kelvarro.conf"
case "${development_run^^}" in
ON | 1 | TRUE | YES) splash_wanted= ;;
*) splash_wanted=1 ;;
esac
start_program
if [ -n "$splash_wanted" ]; then
    read -r pw ph <<<"$(identify -format '%w %h' "$bin/Splash/splash.png")"
    splash=$(wait_for_window "${pw}x$((ph + 20))" 100) || fail "no splash"
    extents=$(xprop -id "$splash" _NET_FRAME_EXTENTS)
    [[ $extents == *"not found"* || $extents == *"= 0, 0, 0, 0" ]] ||
        fail "the splash has a frame: $extents"
    prop "$splash" _NET_WM_WINDOW_TYPE | grep -q '_NET_WM_WINDOW_TYPE_SPLASH' ||
        fail "the splash is not a splash to the window manager: $(prop "$splash" _NET_WM_WINDOW_TYPE)"
    prop "$splash" _NET_WM_STATE | grep -q '_NET_WM_STATE_SKIP_TASKBAR' ||
        fail "the splash would show on the task bar: $(prop "$splash" _NET_WM_STATE)"
    check_centred "the splash" "$splash"
    import -window root "$artifacts/splash.png"
    xdotool key space # its check box has the keyboard: ticked
fi
wait_for_main
[ -z "$splash_wanted" ] || grep -qx 'ShowAgain=1' "$scratch/config/Quintrel/Kelvarro.conf" ||
    fail "Space on the splash did not tick its box"
check_centred "the main window after the splash" "$main"
[ "$(prop "$main" _NET_WM_NAME)" = '"Kelvarro"' ] || fail "title: $(prop "$main" _NET_WM_NAME)"
# Our icon: each image the window carries is ours at that size.
xprop -id "$main" -f _NET_WM_ICON 32c _NET_WM_ICON >"$scratch/icon.txt"
for png in "$icon_dir"/kelvarro-*.png; do
    convert "$png" -depth 8 rgba:"$scratch/$(basename "$png" .png).rgba"
done
python3 - "$scratch" <<'PY' || fail "the window's icon is not ours"
import os, sys
text = open(os.path.join(sys.argv[1], "icon.txt")).read()
values = [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()]
i, sizes = 0, []
while i < len(values):  # width, height, then ARGB pixels, image after image
    w, h = values[i], values[i + 1]
    pixels = values[i + 2 : i + 2 + w * h]
    ours = open(os.path.join(sys.argv[1], f"kelvarro-{w}.rgba"), "rb").read()
    worst = max(abs(((p >> s) & 255) - ours[4 * n + c]) for n, p in enumerate(pixels)
                for c, s in enumerate((16, 8, 0, 24)) if ours[4 * n + 3] == 255)
    if worst > 2:
        sys.exit(f"{w} x {h} differs from ours by up to {worst}")
    sizes.append(w)
    i += 2 + w * h
sys.exit(0 if 32 in sizes else f"no 32 x 32 image among {sizes}")
PY
actions=$(prop "$main" _NET_WM_ALLOWED_ACTIONS)
for action in MINIMIZE CLOSE MOVE; do
    grep -q "_NET_WM_ACTION_$action" <<<"$actions" || fail "cannot $action: $actions"
done
for action in MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do
    grep -q "_NET_WM_ACTION_$action" <<<"$actions" && fail "may $action: $actions"
done
hints=$(xprop -id "$main" WM_NORMAL_HINTS)
grep -q 'minimum size: 536 by 192' <<<"$hints" && grep -q 'maximum size: 536 by 192' <<<"$hints" ||
    fail "size hints: $hints"
import -window root "$artifacts/window.png"

# A double click on the title bar maximises where that is allowed: not here.
read -r left top width _ < <(outer_geometry "$main")
xdotool mousemove --sync $((left + width / 2)) $((top + 5)) click --repeat 2 --delay 80 1
sleep 0.3 # a maximised window would have its new size by now
read -r _ _ now_width now_height < <(outer_geometry "$main")
[ "$now_width" -eq "$outer_width" ] && [ "$now_height" -eq "$outer_height" ] ||
    fail "a double click on the title bar made it ${now_width}x$now_height"
prop "$main" _NET_WM_STATE | grep -q MAXIMIZED && fail "it counts as maximised"
check_centred "the main window after the double click" "$main"

# Minimised, then back.
# The window manager may set a window's state just after it (un)maps it.
wait_for_state() { # window, property, text in it
    local id=$1 property=$2 value=$3
    await 50 eval 'xprop -id "$id" "$property" | grep -q "$value"'
}
xdotool windowminimize --sync "$main"
wait_for_state "$main" _NET_WM_STATE _NET_WM_STATE_HIDDEN || fail "minimising left it shown"
# Mapping an iconic window asks the window manager to restore it.
xdotool windowmap --sync "$main"
wait_for_state "$main" WM_STATE 'state: Normal' || fail "it did not come back"
check_centred "the restored main window" "$main"

# Help, framed, for the look of a message box here.
timeout 10 xdotool windowfocus --sync "$main"
click_main_at 136 21 # PushButton5
box=$(wait_for_box) || fail "Help showed no box"
sleep 0.2 # its first paint
import -frame -window "$box" "$artifacts/help-box.png"
help_size=$(xdotool getwindowgeometry "$box" | sed -n 's/.*Geometry: //p')
close_box "$box"

stop_program

# Second start, without the splash: centred as well.
printf '[General]\nShowAgain=1\n' >"$scratch/config/Quintrel/Kelvarro.conf"
start_program
wait_for_main
check_centred "the main window without the splash" "$main"

# A long run. Start Saving, before: its caption, to compare with during the run.
click_main_at 400 21 # Load Sample/Example Files
box=$(wait_for_box) || fail "no question after Load Sample/Example Files"
timeout 10 xdotool windowfocus --sync "$box"
xdotool key --clearmodifiers Tab Return # No
wait_until_gone "$box" || fail "the question did not close"
caption() { # window screenshot, output: the middle of Start Saving, where its caption is
    convert "$1" -crop 160x19+188+162 +repage -colorspace Gray "$2"
}
import -window "$main" "$scratch/before.png"
caption "$scratch/before.png" "$scratch/caption-before.png"
: >"$scratch/launcher.log"
started_ms=$(now_ms)
click_main_at 268 171 # Start Saving
# Under way once the task bar hears of it (past half a second).
for _ in $(seq 1 300); do
    grep -q 'boolean true' "$scratch/launcher.log" && break
    [ -n "$(box_now)" ] && fail "the run ended before it showed progress on the task bar"
    sleep 0.05
done
grep -q 'boolean true' "$scratch/launcher.log" || fail "no progress on the task bar"
import -window "$main" "$artifacts/run-in-progress.png"
caption "$artifacts/run-in-progress.png" "$scratch/caption-during.png"
differing=$(compare -metric AE -fuzz 15% "$scratch/caption-before.png" \
    "$scratch/caption-during.png" null: 2>&1 || true)
[ "$differing" = 0 ] || fail "Start Saving changed during the run ($differing pixels differ)"
# A click during the run is not a second run afterwards.
click_at 268 171
# A window laid over part of the main window and taken away again: the
# uncovered part is painted again while the run goes on.
read -r left top _ _ < <(outer_geometry "$main")
convert -size 200x60 xc:'#ff00ff' "$scratch/cover.png"
cover_x=$((left + 150)) cover_y=$((top + 60))
display -title kelvarro-cover -geometry "+$cover_x+$cover_y" "$scratch/cover.png" &
cover_pid=$!
cover=$(timeout 10 xdotool search --sync --onlyvisible --name '^kelvarro-cover$') ||
    fail "the covering window did not show"
for _ in $(seq 1 100); do
    import -window root "$scratch/screen.png"
    [ "$(pixel "$scratch/screen.png" $((cover_x + 100)) $((cover_y + 30)))" = ff00ff ] && break
    sleep 0.05
done
[ "$(pixel "$scratch/screen.png" $((cover_x + 100)) $((cover_y + 30)))" = ff00ff ] ||
    fail "the covering window was not painted"
kill "$cover_pid"
wait "$cover_pid" 2>/dev/null || true
repainted=
for _ in $(seq 1 100); do
    [ -n "$(box_now)" ] && break
    import -window root "$scratch/screen.png"
    if [ "$(pixel "$scratch/screen.png" $((cover_x + 100)) $((cover_y + 30)))" != ff00ff ]; then
        repainted=1
        break
    fi
    sleep 0.05
done
[ -n "$repainted" ] && [ -z "$(box_now)" ] ||
    fail "the uncovered part of the window was not painted again during the run"
cp "$scratch/screen.png" "$artifacts/run-uncovered.png"
box=$(wait_for_run_end_box) || fail "the long run did not end with Done."
run_ms=$(($(now_ms) - started_ms))
done_size=$(xdotool getwindowgeometry "$box" | sed -n 's/.*Geometry: //p')
[ "$done_size" != "$help_size" ] || fail "Done. and Help boxes alike: $done_size"
close_box "$box"
copies=$(find "$run_folder" -maxdepth 1 -type f -name 'copy-*' | wc -l)
[ "$copies" -eq 10 ] || fail "$copies copies, expected 10"
for copy in "$run_folder"/copy-*; do
    cmp -s "$scratch/bin/Samples/sample.txt" "$copy" || fail "$copy differs from the sample"
done
# The click made during the run started nothing: Help, clicked now, is the
# next thing the window does, and no copy is made again before it.
rm -f "$run_folder"/copy-*
click_main_at 136 21 # PushButton5
box=$(wait_for_box) || fail "Help showed no box after the run"
size=$(xdotool getwindowgeometry "$box" | sed -n 's/.*Geometry: //p')
[ "$size" = "$help_size" ] || fail "after the run came a box of $size, not Help's $help_size"
[ -z "$(find "$run_folder" -maxdepth 1 -name 'copy-*')" ] || fail "a second run made copies"
close_box "$box"
# The task bar heard how far the run was, a few times a second, ending with
# no progress shown before "Done.".
python3 - "$scratch/launcher.log" "application://$desktop_id" "$run_ms" <<'PY' ||
import re, sys
log, application, run_ms = sys.argv[1], sys.argv[2], int(sys.argv[3])
updates = []
for block in re.split(r"\n(?=signal )", open(log).read()):
    if "member=Update" not in block or f'string "{application}"' not in block:
        continue
    progress = re.search(r'"progress"\s+variant\s+double ([0-9.e+-]+)', block)
    visible = re.search(r'"progress-visible"\s+variant\s+boolean (true|false)', block)
    updates.append((float(progress.group(1)) if progress else None, visible and visible.group(1)))
shown = [p for p, v in updates if v == "true"]
if len(shown) < 2 or shown != sorted(shown) or not all(0 <= p <= 1 for p in shown):
    sys.exit(f"progress shown: {shown}")
if updates[-1][1] != "false":
    sys.exit(f"the last update leaves progress shown: {updates[-1]}")
if len(updates) > run_ms / 250 + 2:
    sys.exit(f"{len(updates)} updates in {run_ms} ms")
PY
    fail "the task bar signals: $(cat "$scratch/launcher.log")"
no_warnings
stop_program

# Twice the usual scale: the same layout, twice as large.
start_program QT_SCALE_FACTOR=2
main=$(wait_for_window 1072x384 150) || fail "no 1072x384 main window at scale 2"
check_centred "the main window at scale 2" "$main"
sleep 0.3 # its first paint
import -frame -window "$main" "$artifacts/window-scale-2.png"
no_warnings

echo "PASS: under openbox; screenshots in $artifacts"
