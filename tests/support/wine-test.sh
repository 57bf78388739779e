#!/bin/sh
# CTest's launcher for a test built for Windows (its CROSSCOMPILING_EMULATOR):
# runs it under Wine in the prefix scripts/test-windows made, never in the
# user's own ~/.wine. Wine loses a console program's standard output when
# that is a pipe, as under CTest: the test writes its report to a file,
# shown when it ends.
if [ -z "${WINEPREFIX:-}" ]; then
    echo "wine-test.sh: WINEPREFIX is not set; run the Windows tests through scripts/test-windows" >&2
    exit 1
fi
# Wine passes no QT_* variable (a Linux Qt's would mislead a Windows Qt),
# but WINEQT_* as QT_*: so CTest's QT_QPA_PLATFORM and the like reach it.
for name in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
    eval "export WINE$name=\"\$$name\""
done
report=$(mktemp "${TMPDIR:-/tmp}/kelvarro-wine-test.XXXXXX") || exit 1
"${KELVARRO_WINE:-wine64}" "$@" -o "Z:$(printf '%s' "$report" | tr / '\\'),txt"
status=$?
tr -d '\r' <"$report"
rm -f "$report"
exit $status
