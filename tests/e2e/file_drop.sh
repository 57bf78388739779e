#!/usr/bin/env bash
# Drags files onto the real kelvarro window from a stand-in file manager, over
# the window system's own drag and drop: the file to copy onto its box, the
# list onto the frame around the other box; a folder, two files at once and
# plain text are refused and change nothing. Then "Start Saving" makes the
# copies the dropped list names, of the dropped file.
# Usage: file_drop.sh BIN-DIR ARTIFACT-DIR DRAG-SOURCE   (exit 77: tools missing)
set -euo pipefail

bin=$(cd "$1" && pwd)
artifacts=$2
drag_source=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
mkdir -p "$artifacts"

. "$(dirname "$0")/x-session.sh"
e2e_run_in_x "$0" "$@"

. "$(dirname "$0")/main-window-session.sh"

# What a file manager would offer: a file with a space in its name, a list,
# a folder.
files=$scratch/files
mkdir -p "$files/a folder"
printf 'the file to copy\n' >"$files/template copy.doc"
printf 'first.doc\r\n  second.doc  \r\n' >"$files/names.txt"
url() { echo "file://$(sed 's/ /%20/g' <<<"$1")"; }

# Drags ITEMS from the stand-in onto the main window at X Y (window-relative)
# and prints how the drop ended for the source: copy, link, move or ignored.
drag() { # X Y ITEM...
    local x=$1 y=$2 source_pid source step
    shift 2
    "$drag_source" "$@" >"$scratch/drag.out" 2>"$scratch/drag.err" &
    source_pid=$!
    source=$(timeout 10 xdotool search --sync --onlyvisible --name '^Drag source$') ||
        fail "the drag source did not appear: $(cat "$scratch/drag.err")"
    source=${source%%$'\n'*}
    timeout 10 xdotool mousemove --sync --window "$source" 60 60 mousedown 1
    sleep 0.2
    # The window system follows a drag by its moves: a few on the way.
    for step in 4 3 2 1; do
        xdotool mousemove --window "$main" $((x + step * 20)) $((y - step * 5))
        sleep 0.1
    done
    xdotool mousemove --window "$main" "$x" "$y"
    sleep 0.3
    xdotool mouseup 1
    await 100 eval '! kill -0 "$source_pid" 2>/dev/null' || true
    kill "$source_pid" 2>/dev/null && fail "the drag did not end: $(cat "$scratch/drag.err")"
    wait "$source_pid" 2>/dev/null || true
    cat "$scratch/drag.out"
}
expect_drop() { # WHAT EXPECTED X Y ITEM...
    local what=$1 expected=$2 result
    shift 2
    result=$(drag "$@")
    [ "$result" = "$expected" ] || fail "$what: the drop ended '$result', expected '$expected'"
}

# Window-relative points from the window's design: the two path boxes, the
# lower edge of the list's frame (Frame1, below its box), Start Saving.
text1="244 71"
text2="244 128"
frame1_edge="100 146"
start_saving() { click_at 268 171; }

start_kelvarro "$bin/kelvarro"

expect_drop "the list onto its frame" copy $frame1_edge "$(url "$files/names.txt")"
expect_drop "a folder onto the list's box" ignored $text2 "$(url "$files/a folder")"
expect_drop "two files onto the list's box" ignored $text2 \
    "$(url "$files/names.txt")" "$(url "$files/template copy.doc")"
expect_drop "the file to copy onto its box" copy $text1 "$(url "$files/template copy.doc")"
expect_drop "plain text onto the file's box" ignored $text1 "text:$files/names.txt"
import -window "$main" "$artifacts/after-drops.png"

start_saving
box=$(wait_for_box) || fail "no message after Start Saving"
import -window "$box" "$artifacts/done-box.png"
close_box "$box"

for name in first.doc second.doc; do
    cmp -s "$files/template copy.doc" "$scratch/work/$name" || fail "no true copy named $name"
done
copies=$(find "$scratch/work" -maxdepth 1 -type f | wc -l)
[ "$copies" -eq 2 ] || fail "$copies files in the start folder, expected 2"
no_warnings

echo "PASS: dropped file and list taken, refused drops left the boxes alone; copies made"
