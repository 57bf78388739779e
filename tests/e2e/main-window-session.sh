# Sourced by the end-to-end scripts that drive the main window, after
# e2e_run_in_x. Sets up a scratch home (never the real user's settings, and
# never a real browser or file manager: the desktop's opener is a stand-in
# that only writes down what it was asked; never the user's session bus),
# starts with "Hide this at next startup" ticked, and gives the helpers
# below. The splash has its own test.
# Defines: scratch, fail, now_ms, start_kelvarro PROGRAM, main (after
# start_kelvarro), and those of x-windows.sh.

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
trap 'exit 143' TERM
fail() { echo "FAIL: $*" >&2; exit 1; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

mkdir -p "$scratch/home" "$scratch/config" "$scratch/run" "$scratch/fakebin" "$scratch/work"
chmod 700 "$scratch/run"
cat >"$scratch/fakebin/xdg-open" <<FAKE
#!/bin/sh
echo "\$*" >>"$scratch/opened.log"
FAKE
chmod +x "$scratch/fakebin/xdg-open"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$scratch/config/Quintrel"
printf '[General]\nShowAgain=1\n' >"$scratch/config/Quintrel/Kelvarro.conf"
export PATH="$scratch/fakebin:$PATH" QT_QPA_PLATFORM=xcb
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
# Nothing reaches the user's own session bus (the task bar's progress); a
# test that listens starts a bus of its own.
unset DBUS_SESSION_BUS_ADDRESS

. "$(dirname "${BASH_SOURCE[0]}")/x-windows.sh"

# Starts the program in $scratch/work and waits for its main window ($main).
start_kelvarro() {
    cd "$scratch/work"
    "$1" 2>"$scratch/kelvarro.stderr" &
    program_pid=$!
    main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kelvarro$') ||
        fail "the Kelvarro window did not appear"
    main=${main%%$'\n'*}
    [ -n "$main" ] || fail "the Kelvarro window did not appear"
}

# No warning of the program's own (lines starting "kelvarro:") so far.
no_warnings() {
    if grep -q '^kelvarro:' "$scratch/kelvarro.stderr"; then
        fail "warnings: $(grep '^kelvarro:' "$scratch/kelvarro.stderr")"
    fi
}
