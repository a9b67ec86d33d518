#!/usr/bin/env bash
# Runs every benchmark program of a build; each prints lines of "name value unit".
set -uo pipefail
build=$1
status=0
for b in $(find "$build" -type f -perm -u+x -name '*_bench' | sort); do
  echo "== $(basename "$b")"
  "$b" || status=1
done
exit $status
