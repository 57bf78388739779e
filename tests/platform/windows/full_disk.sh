#!/bin/sh
# Runs one case of a Windows test on a small volume of its own, which the case
# fills: a tmpfs of 1 MiB mounted for the run (root), its Windows path in
# KELVARRO_SMALL_VOLUME.
# Usage: full_disk.sh LAUNCHER TEST.EXE CASE
[ "$(id -u)" = 0 ] || { echo "SKIP: mounting a small volume needs root"; exit 77; }
volume=$(mktemp -d "${TMPDIR:-/tmp}/kelvarro-volume.XXXXXX") || exit 1
if ! mount -t tmpfs -o size=1m kelvarro-volume "$volume"; then
    rmdir "$volume"
    echo "SKIP: no tmpfs can be mounted here"
    exit 77
fi
KELVARRO_SMALL_VOLUME="Z:$(printf '%s' "$volume" | tr / '\\')" "$@"
status=$?
umount "$volume" && rmdir "$volume" || status=1
exit $status
