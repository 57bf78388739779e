#!/bin/sh
# CTest's launcher for a test built for Windows (its CROSSCOMPILING_EMULATOR):
# runs it under Wine in the prefix scripts/test-windows made, never in the
# user's own ~/.wine.
if [ -z "${WINEPREFIX:-}" ]; then
    echo "wine-test.sh: WINEPREFIX is not set; run the Windows tests through scripts/test-windows" >&2
    exit 1
fi
exec "${KELVARRO_WINE:-wine64}" "$@"
