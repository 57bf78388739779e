#!/bin/sh
# Runs one case of a Windows test on two small volumes of its own: tmpfs of
# 1 MiB each, mounted for the run (root), their Windows paths in
# KELVARRO_SMALL_VOLUME and KELVARRO_OTHER_VOLUME.
# Usage: own_volumes.sh LAUNCHER TEST.EXE CASE
[ "$(id -u)" = 0 ] || { echo "SKIP: mounting volumes needs root"; exit 77; }
volumes=$(mktemp -d "${TMPDIR:-/tmp}/kelvarro-volumes.XXXXXX") || exit 1
mkdir "$volumes/small" "$volumes/other" || exit 1
if ! mount -t tmpfs -o size=1m kelvarro-volume "$volumes/small"; then
    rm -r "$volumes"
    echo "SKIP: no tmpfs can be mounted here"
    exit 77
fi
if mount -t tmpfs -o size=1m kelvarro-volume "$volumes/other"; then
    windows=Z:$(printf '%s' "$volumes" | tr / '\\')
    KELVARRO_SMALL_VOLUME="$windows\\small" KELVARRO_OTHER_VOLUME="$windows\\other" "$@"
    status=$?
    umount "$volumes/other" || status=1
else
    status=1
fi
umount "$volumes/small" && rm -r "$volumes" || status=1
exit $status
