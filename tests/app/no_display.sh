#!/usr/bin/env bash
# kelvarro without a display says so in one line, with how to run it
# anyway, and exits 1, rather than the toolkit's abort.
# Usage: no_display.sh KELVARRO
set -uo pipefail
for display in "" ":9999"; do # none, and one that no server answers
    output=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$1" 2>&1)
    status=$?
    [ "$status" -eq 1 ] || { echo "FAIL: DISPLAY='$display': exit $status: $output"; exit 1; }
    [ "$(wc -l <<<"$output")" -eq 1 ] && [[ $output == kelvarro:*display*xvfb-run* ]] ||
        { echo "FAIL: DISPLAY='$display': $output"; exit 1; }
done
echo "PASS: $output"
