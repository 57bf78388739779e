# Sourced by the tests that mount a file-system image.
# skip WHY: says why the test cannot run here, and exits 77 (skipped).
skip() {
    echo "SKIP: $*"
    exit 77
}
# needs_root_and TOOL...: skips without root or without any of the tools.
needs_root_and() {
    [ "$(id -u)" = 0 ] || skip "needs root to mount a file-system image"
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
}
