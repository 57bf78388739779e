# Sourced by the end-to-end scripts.
# e2e_run_in_x SCRIPT ARGS...: runs SCRIPT again on a private X display
# (Xvfb) unless it already runs on one, and exits with its status. Missing
# tools skip the test (exit 77), except under CI, which installs them, where
# they fail it.
e2e_run_in_x() {
    [ -n "${KELVARRO_E2E_IN_X:-}" ] && return 0
    local tool
    for tool in Xvfb xdotool xprop import; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed" >&2
            [ -n "${CI:-}" ] && exit 1
            exit 77
        fi
    done
    # The server picks a free display itself (-displayfd) and names it once it
    # takes connections: several tests may start their servers at once.
    local dir xvfb display="" status=0
    dir=$(mktemp -d)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
        3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 1 300); do
        display=$(head -n 1 "$dir/display" 2>/dev/null)
        [ -n "$display" ] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$display" ]; then
        echo "FAIL: Xvfb did not start:" >&2
        cat "$dir/xvfb.log" >&2
        kill "$xvfb" 2>/dev/null
        rm -rf "$dir"
        exit 1
    fi
    KELVARRO_E2E_IN_X=1 DISPLAY=":$display" "$@" || status=$?
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    rm -rf "$dir"
    exit "$status"
}
