# Sourced by the end-to-end scripts.
# e2e_run_in_x SCRIPT ARGS...: runs SCRIPT again on a private X display
# (Xvfb) unless it already runs on one. Missing tools skip the test (exit 77),
# except under CI, which installs them, where they fail it.
e2e_run_in_x() {
    [ -n "${KELVARRO_E2E_IN_X:-}" ] && return 0
    local tool
    for tool in xvfb-run xdotool import; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed" >&2
            [ -n "${CI:-}" ] && exit 1
            exit 77
        fi
    done
    export KELVARRO_E2E_IN_X=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$@"
}
