#!/usr/bin/env bash
# The Windows program's window answers while its copier waits on files
# another program holds: under Wine on a private X display, in a Wine prefix
# of its own, a run of 300 replacing copies of which three targets are held
# open, shared with no one, by another Windows program, so that each is
# tried again for about two seconds inside its group's commit. Meanwhile the
# window is pinged as window managers do (_NET_WM_PING, which Wine answers
# only on the window's thread, as it handles its messages) and asked as
# Windows asks (WM_NULL), each every 20 ms: no answer may wait more than
# 250 ms. The held targets fail, each in its box, in list order, with their
# old content; every other copy is made; the run ends with "Done.". Under a
# window manager (openbox), as on a desktop: without one, Wine's X driver
# holds the window's thread for 2 s whenever a box hides, waiting for a
# window manager to say that it has.
# Usage: wine_liveness.sh BIN-DIR OTHER-PROGRAM; KELVARRO_PING_WINDOW names
# the Linux build's ping tool (scripts/test-windows sets it).
# Exit 77: tools missing, skipped.
set -euo pipefail

bin=$(cd "$1" && pwd)
other=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
ping_window=${KELVARRO_PING_WINDOW:-}
wine=${KELVARRO_WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
wineserver=$(dirname "$wine")/wineserver
skip() {
    echo "SKIP: $*" >&2
    [ -n "${CI:-}" ] && exit 1
    exit 77
}
[ -x "$wine" ] || skip "Wine is not installed (Debian: wine64)"
[ -x "$ping_window" ] || skip "no ping tool: KELVARRO_PING_WINDOW names none built (scripts/build builds it)"

. "$(dirname "$0")/x-session.sh"
e2e_run_in_x "$0" "$@"
e2e_start_window_manager
. "$(dirname "$0")/main-window-session.sh"

export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
trap 'status=$?; { [ -z "$program_pid" ] || { kill "$program_pid"; wait "$program_pid"; }; } 2>/dev/null || true
    "$wineserver" -k 2>/dev/null || true
    [ "$status" -eq 0 ] || { echo "--- the other program said:"; cat "$scratch/other.out"; } >&2
    (exit $status); finish' EXIT
winpath() { echo "Z:${1//\//\\}"; }
"$wine" wineboot --init >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\VB and VBA Program Settings\Quintrel\Kelvarro' \
    /v ShowAgain /d 1 /f >/dev/null 2>&1 # no splash

cp -r "$bin" "$scratch/bin"
printf 'kelvarro\n' >"$scratch/bin/Samples/sample.txt"
seq -f 'copy-%03g.txt' 1 300 >"$scratch/bin/Samples/filelist.txt"
held=(copy-050.txt copy-150.txt copy-250.txt)
while read -r name; do echo old >"$scratch/work/$name"; done <"$scratch/bin/Samples/filelist.txt"

"$wine" "$other" "$(winpath "$scratch/stop")" \
    $(for name in "${held[@]}"; do winpath "$scratch/work/$name"; done) \
    >"$scratch/other.out" 2>>"$scratch/wine.stderr" &
other_pid=$!
said() { grep -q "^$1" "$scratch/other.out"; }
for _ in $(seq 1 300); do
    said held && break
    kill -0 "$other_pid" 2>/dev/null || fail "the other program ended: $(cat "$scratch/other.out")"
    sleep 0.1
done
said held || fail "the other program held no file"

cd "$scratch/work"
"$wine" "$scratch/bin/kelvarro.exe" 2>"$scratch/kelvarro.stderr" &
program_pid=$!
main=$(wait_for_window 536x192 300) || fail "no main window"
await 100 said window || fail "the other program did not find the window"

# Pings in rounds of a second, each printing its longest wait (a ping still
# unanswered at a round's end counts until then), until the run has ended.
while [ ! -e "$scratch/stop" ]; do
    "$ping_window" "$main" 1 || echo "could not ping the window"
done >"$scratch/pings" &
pinger_pid=$!
save_samples

# Each box of the run, its text copied (Ctrl+C) for the other program to
# write out, then closed; the last is "Done.".
run_boxes() { xdotool search --onlyvisible --name '^Application Error$' 2>/dev/null || box_now; }
boxes=0
while :; do
    box=
    while [ -z "$box" ]; do
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended during the run"
        box=$(run_boxes | head -n1)
        [ -n "$box" ] || sleep 0.1
    done
    timeout 10 xdotool windowfocus --sync "$box"
    xdotool key --clearmodifiers ctrl+c
    boxes=$((boxes + 1))
    await 100 eval '[ "$(grep -c "^clipboard: " "$scratch/other.out")" -ge "$boxes" ]' || fail "box $boxes: no text copied"
    grep '^clipboard: ' "$scratch/other.out" | tail -n1 | grep -q ' / Done\. / ' && break
    xdotool key --clearmodifiers Return
    await 100 eval '! run_boxes | grep -qx "$box"' || fail "box $boxes did not close"
done
touch "$scratch/stop"
wait "$pinger_pid"
wait "$other_pid" || fail "the other program: $(cat "$scratch/other.out")"
close_box "$box"

failed=$(sed -n 's/^clipboard: .*Cannot copy to "\([^"]*\)".*/\1/p' "$scratch/other.out")
expected=$(printf '%s\n' "${held[@]}")
[ "$(sed 's/.*\\//' <<<"$failed")" = "$expected" ] ||
    fail "the boxes named $(tr '\n' ' ' <<<"$failed")instead of the held $(tr '\n' ' ' <<<"$expected")"
while read -r name; do
    if [[ " ${held[*]} " == *" $name "* ]]; then
        [ "$(cat "$name")" = old ] || fail "the held $name changed"
    else
        cmp -s "$scratch/bin/Samples/sample.txt" "$name" || fail "$name is not the sample"
    fi
done <"$scratch/bin/Samples/filelist.txt"
[ "$(find . -type f | wc -l)" -eq 300 ] || fail "left beside the copies: $(find . -type f ! -name 'copy-*')"

grep -qv '^[0-9]*$' "$scratch/pings" && fail "$(grep -v '^[0-9]*$' "$scratch/pings" | head -n1)"
pinged=$(sort -n "$scratch/pings" | tail -n1)
[ -n "$pinged" ] || fail "the window was never pinged"
asked=$(tr -d '\r' <"$scratch/other.out" | sed -n 's/^longest //p')
[ "$pinged" -le 250 ] || fail "a _NET_WM_PING waited $pinged ms during the run"
[ -n "$asked" ] && [ "$asked" -le 250 ] || fail "a WM_NULL waited $asked ms during the run"
cd /
no_warnings
echo "PASS: the window answered every _NET_WM_PING within $pinged ms, every WM_NULL within $asked ms"
