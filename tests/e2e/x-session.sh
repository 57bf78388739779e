# Sourced by the end-to-end scripts.
# e2e_run_in_x SCRIPT ARGS...: runs SCRIPT again on a private X display
# (Xvfb, 1024 x 768 unless e2e_screen says WIDTHxHEIGHT) unless it already
# runs on one, and exits with its status. Missing
# tools skip the test (exit 77), except under CI, which installs them, where
# they fail it. Whatever way this shell ends, the server it started and the
# script it ran go with it.
e2e_run_in_x() {
    [ -n "${KELVARRO_E2E_IN_X:-}" ] && return 0
    local tool
    for tool in Xvfb setpriv setsid xdotool xprop import; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed" >&2
            [ -n "${CI:-}" ] && exit 1
            exit 77
        fi
    done
    e2e_dir=$(mktemp -d)
    e2e_xvfb=
    e2e_body=
    trap e2e_stop_x EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM

    # The server picks a free display itself (-displayfd; several tests may
    # start theirs at once) and writes its number once it takes connections.
    # A pipe, not a file: reading waits for that line, or for the server's
    # end, with nothing to poll and no file that may not exist yet.
    # -noreset: by default the server resets whenever its last client leaves
    # and refuses connections meanwhile, so a program started just as a
    # probe such as xdotool disconnects could not open the display.
    # The parent-death signal takes the server along even if this shell is
    # killed outright.
    mkfifo "$e2e_dir/display"
    setpriv --pdeathsig TERM Xvfb -displayfd 3 -noreset -screen 0 "${e2e_screen:-1024x768}x24" -nolisten tcp \
        3>"$e2e_dir/display" >"$e2e_dir/xvfb.log" 2>&1 &
    e2e_xvfb=$!
    local display="" got=0
    read -r -t 30 display <"$e2e_dir/display" || got=$?
    if ! [[ $display =~ ^[0-9]+$ ]]; then
        if [ "$got" -gt 128 ]; then
            echo "FAIL: Xvfb named no display within 30 s; stopping it. Its output:" >&2
        else
            echo "FAIL: Xvfb ended before it named a display. Its output:" >&2
        fi
        cat "$e2e_dir/xvfb.log" >&2
        exit 1
    fi

    # In the background so that a signal to this shell is handled at once,
    # not only after the script has ended; in a process group of its own, so
    # that whatever it started goes with it at the end.
    KELVARRO_E2E_IN_X=1 DISPLAY=":$display" setpriv --pdeathsig TERM setsid -w "$@" &
    e2e_body=$!
    local status=0
    wait "$e2e_body" || status=$?
    exit "$status"
}

e2e_stop_x() {
    local status=$?
    trap - EXIT HUP INT TERM
    if [ -n "$e2e_body" ]; then
        kill -- "-$e2e_body" 2>/dev/null || true
        wait "$e2e_body" 2>/dev/null || true
    fi
    if [ -n "$e2e_xvfb" ]; then
        kill "$e2e_xvfb" 2>/dev/null || true
        wait "$e2e_xvfb" 2>/dev/null || true
    fi
    rm -rf "$e2e_dir"
    exit "$status"
}

# e2e_start_window_manager: inside e2e_run_in_x, starts openbox, a light
# window manager, on this display with its stock settings, and waits until
# it manages windows. It goes with the script's process group at the end.
# Missing, it skips the test as a missing tool does.
e2e_start_window_manager() {
    if ! command -v openbox >/dev/null; then
        echo "SKIP: openbox is not installed" >&2
        [ -n "${CI:-}" ] && exit 1
        exit 77
    fi
    local log
    log=$(mktemp)
    setpriv --pdeathsig TERM openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml \
        >"$log" 2>&1 &
    # It announces itself on the root window once it has taken over.
    for _ in $(seq 1 100); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            rm -f "$log"
            return 0
        fi
        sleep 0.1
    done
    echo "FAIL: openbox did not start. Its output:" >&2
    cat "$log" >&2
    rm -f "$log"
    exit 1
}

# e2e_start_session_bus DIR: inside e2e_run_in_x, starts a session bus of
# the test's own, listening in DIR (which it creates), with no services to
# start on demand, and exports DBUS_SESSION_BUS_ADDRESS for it. It goes with
# the script's process group at the end. Missing, it skips the test as a
# missing tool does.
e2e_start_session_bus() {
    local tool
    for tool in dbus-daemon dbus-monitor dbus-send; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed" >&2
            [ -n "${CI:-}" ] && exit 1
            exit 77
        fi
    done
    mkdir -p "$1"
    cat >"$1/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$1</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    mkfifo "$1/address"
    setpriv --pdeathsig TERM dbus-daemon --config-file="$1/bus.conf" --nofork --nopidfile \
        --print-address=3 3>"$1/address" >"$1/bus.log" 2>&1 &
    local address=""
    read -r -t 30 address <"$1/address" || true
    if [ -z "$address" ]; then
        echo "FAIL: dbus-daemon named no address. Its output:" >&2
        cat "$1/bus.log" >&2
        exit 1
    fi
    export DBUS_SESSION_BUS_ADDRESS=$address
}
