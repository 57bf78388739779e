#!/usr/bin/env bash
# The program under a real window manager (openbox) on a private X display,
# where frames, title bars and the window manager's own rules show: the
# splash unframed, off the task bar and centred; the main window centred by
# its outer size, titled "Kelvarro" with our icon, minimisable but neither
# maximisable nor resizable; a long run showing its progress on "Start
# Saving"; and the window at twice the usual scale. Screenshots, frames
# included, go to ARTIFACT-DIR.
# Usage: window_manager.sh BIN-DIR ARTIFACT-DIR DEVELOPMENT-RUN(ON/OFF) ICON-DIR
#   ICON-DIR  the application icon as kelvarro-SIZE.png files
# Exit 77: tools missing, skipped. A development build (0.4 s splash) skips
# the splash's part only.
set -euo pipefail

bin=$(cd "$1" && pwd)
mkdir -p "$2"
artifacts=$(cd "$2" && pwd)
development_run=$3
icon_dir=$(cd "$4" && pwd)

. "$(dirname "$0")/x-session.sh"
e2e_screen=1280x1024 # room for the window at twice the scale
e2e_run_in_x "$0" "$@"
e2e_start_window_manager

. "$(dirname "$0")/main-window-session.sh"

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
# The box that ends a run, however long the run takes on a busy machine
# (the test's own time limit bounds it); fails once the program has ended.
wait_for_run_end_box() {
    local window
    while kill -0 "$program_pid" 2>/dev/null; do
        window=$(box_now)
        [ -n "$window" ] && { echo "$window"; return 0; }
        sleep 0.1
    done
    return 1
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
box_now() { # a Kelvarro window other than the main one, if one shows now
    local window
    for window in $(kelvarro_windows); do
        [ "$window" != "$main" ] && { echo "$window"; return 0; }
    done
    return 0
}
# A click that lands while the window manager moves the focus (a box just
# closed) may be lost in its click-to-focus grab: click the main window
# only once the window manager has made it the active one.
click_main_at() {
    for _ in $(seq 1 100); do
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$main" ] && break
        sleep 0.05
    done
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$main" ] || fail "the main window is not active"
    click_at "$1" "$2"
}
pixel() { # image x y: the colour there as RRGGBB
    convert "$1" -format "%[hex:u.p{$2,$3}]" info: | cut -c1-6 | tr A-F a-f
}

# First start with the splash wanted.
rm -f "$scratch/config/Quintrel/Kelvarro.conf"
case "${development_run^^}" in
ON | 1 | TRUE | YES) splash_wanted= ;;
*) splash_wanted=1 ;;
esac
cd "$run_folder"
"$scratch/bin/kelvarro" 2>"$scratch/kelvarro.stderr" &
program_pid=$!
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
fi

main=$(wait_for_window 536x192 150) || fail "no main window"
# The frame comes with the first map; the window must not move after it.
for _ in $(seq 1 50); do
    xprop -id "$main" _NET_FRAME_EXTENTS | grep -q '=' && break
    sleep 0.1
done
read -r _ _ outer_width outer_height < <(outer_geometry "$main")
[ "$outer_width" -gt 536 ] && [ "$outer_height" -gt 192 ] ||
    fail "the main window has no frame: outer ${outer_width}x$outer_height"
check_centred "the main window" "$main"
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
    for _ in $(seq 1 100); do
        xprop -id "$1" "$2" | grep -q "$3" && return 0
        sleep 0.05
    done
    return 1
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
close_box "$box"

# A long run: "Start Saving" fills as the copies go, and is itself again after.
click_main_at 400 21 # Load Sample/Example Files
box=$(wait_for_box) || fail "no question after Load Sample/Example Files"
timeout 10 xdotool windowfocus --sync "$box"
xdotool key --clearmodifiers Tab Return # No
wait_until_gone "$box" || fail "the question did not close"
fill=a8d1f2 # the progress colour, filling "Start Saving" from the left
click_main_at 268 171
shown=
for _ in $(seq 1 200); do
    import -window "$main" "$scratch/run.png"
    if [ "$(pixel "$scratch/run.png" 120 161)" = "$fill" ]; then # past a fifth
        shown=1
        break
    fi
    [ -n "$(box_now)" ] && break
    sleep 0.05
done
[ -n "$shown" ] || fail "the run showed no progress on Start Saving"
cp "$scratch/run.png" "$artifacts/run-in-progress.png"
box=$(wait_for_run_end_box) || fail "the program ended during the run"
close_box "$box"
xdotool mousemove --sync --window "$main" 530 100 # off the buttons
sleep 0.2
import -window "$main" "$scratch/after.png"
[ "$(pixel "$scratch/after.png" 11 161)" != "$fill" ] || fail "Start Saving still shows progress"
copies=$(find "$run_folder" -maxdepth 1 -type f -name 'copy-*' | wc -l)
[ "$copies" -eq 10 ] || fail "$copies copies, expected 10"
for copy in "$run_folder"/copy-*; do
    cmp -s "$scratch/bin/Samples/sample.txt" "$copy" || fail "$copy differs from the sample"
done
no_warnings
stop_program

# Twice the usual scale: the same layout, twice as large.
QT_SCALE_FACTOR=2 "$scratch/bin/kelvarro" 2>"$scratch/kelvarro.stderr" &
program_pid=$!
main=$(wait_for_window 1072x384 150) || fail "no 1072x384 main window at scale 2"
check_centred "the main window at scale 2" "$main"
sleep 0.3 # its first paint
import -frame -window "$main" "$artifacts/window-scale-2.png"
no_warnings

echo "PASS: under openbox; screenshots in $artifacts"
