# Sourced by the end-to-end scripts: finding and driving Kelvarro's windows
# on the X display. Expects fail MESSAGE, and $main (the main window) for
# wait_for_box and click_at, and $program_pid for wait_for_run_end_box.
# Defines: kelvarro_windows, visible_window SIZE, wait_for_window SIZE TENTHS,
# box_now, wait_for_box, wait_for_run_end_box, save_samples, wait_until_gone WINDOW, close_box
# WINDOW, click_at X Y.

# Kelvarro's windows are all titled "Kelvarro": the main window and its boxes.
kelvarro_windows() { xdotool search --onlyvisible --name '^Kelvarro$' 2>/dev/null || true; }

# The visible window titled "Kelvarro" of the given size, if there is one.
visible_window() {
    local window
    for window in $(kelvarro_windows); do
        if xdotool getwindowgeometry "$window" 2>/dev/null | grep -q "Geometry: $1\$"; then
            echo "$window"
            return 0
        fi
    done
    return 1
}
wait_for_window() { # size, tenths of a second
    local _
    for _ in $(seq 1 "$2"); do
        visible_window "$1" && return 0
        sleep 0.1
    done
    return 1
}

box_now() { # a Kelvarro window other than the main one, if one shows now
    local window
    for window in $(kelvarro_windows); do
        [ "$window" != "$main" ] && { echo "$window"; return 0; }
    done
    return 0
}

wait_for_box() { # prints the first Kelvarro window that is not the main one
    for _ in $(seq 1 100); do
        for window in $(kelvarro_windows); do
            [ "$window" != "$main" ] && { echo "$window"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

# The box that ends a run, however long the run takes on a busy machine
# (the test's own time limit bounds it); fails, saying why, once the
# program ($program_pid) has ended or an "Application Error" box shows.
wait_for_run_end_box() {
    local window
    while kill -0 "$program_pid" 2>/dev/null; do
        if xdotool search --onlyvisible --name '^Application Error$' >/dev/null 2>&1; then
            echo "an \"Application Error\" box showed during the run" >&2
            return 1
        fi
        for window in $(kelvarro_windows); do
            [ "$window" != "$main" ] && { echo "$window"; return 0; }
        done
        sleep 0.1
    done
    echo "the program ended during the run" >&2
    return 1
}

# await TENTHS COMMAND...: runs COMMAND every tenth of a second until it
# succeeds, at most TENTHS times; its last status.
await() {
    local tenths=$1
    shift
    for _ in $(seq 2 "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

wait_until_gone() {
    local window=$1
    await 100 eval '! kelvarro_windows | grep -qx "$window"'
}

# Presses Return on a message box and waits for it to close.
close_box() {
    timeout 10 xdotool windowfocus --sync "$1"
    xdotool key --clearmodifiers Return
    wait_until_gone "$1" || fail "the message box did not close"
}

# Window-relative points, from the window's design. xdotool's --sync waits
# for the pointer to leave where it is: not when it is there already.
click_at() {
    local info x y X Y SCREEN WINDOW
    info=$(xwininfo -id "$main")
    x=$(($(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info") + $1))
    y=$(($(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info") + $2))
    eval "$(xdotool getmouselocation --shell)"
    if [ "$X" -eq "$x" ] && [ "$Y" -eq "$y" ]; then
        xdotool click 1
    else
        timeout 10 xdotool mousemove --sync "$x" "$y" click 1
    fi
}


# Load Sample/Example Files, No, then Start Saving.
save_samples() {
    timeout 10 xdotool windowfocus --sync "$main"
    click_at 400 21 # Load Sample/Example Files
    local box
    box=$(wait_for_box) || fail "no question after Load Sample/Example Files"
    timeout 10 xdotool windowfocus --sync "$box"
    xdotool key --clearmodifiers Tab Return # No
    wait_until_gone "$box" || fail "the question did not close"
    timeout 10 xdotool windowfocus --sync "$main"
    click_at 268 171 # Start Saving
}
