#!/usr/bin/env bash
# What `make install` builds, read from its own recipe and resolved in a configured tree: the
# commands for its targets must link no test program.
set -euo pipefail
src=$1
build=$2
line=$(make -s -n -C "$src" install RELEASE_DIR=build/release | grep -E '^cmake --build ' || true)
if [ -z "$line" ]; then
  echo "install_test: make install runs no cmake --build" >&2
  exit 1
fi
targets=all
if [[ $line == *"--target "* ]]; then targets=${line##*--target }; fi
# shellcheck disable=SC2086  # the targets are separate words
commands=$(ninja -C "$build" -t commands $targets)
tests=$(grep -oE -- '-o [^ ]*_test( |$)' <<<"$commands" | sed 's/^-o //' | sort -u || true)
if [ -n "$tests" ]; then
  echo "install_test: make install would build test programs ($targets):" >&2
  head -5 <<<"$tests" >&2
  exit 1
fi
for t in $targets; do
  grep -qE -- "-o [^ ]*$t( |$)" <<<"$commands" || { echo "install_test: $t is not built" >&2; exit 1; }
done
echo "install_test: make install builds $targets and no test program"
