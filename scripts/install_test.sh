#!/usr/bin/env bash
# What `make install` and `make bench` build, read from their own recipes and resolved in a
# configured tree: the commands for their targets must link no test program, and each must build
# what it is for (the plug-in and the driver; every program under bench/).
set -euo pipefail
src=$1
build=$2

# The targets of a goal's `cmake --build` line ("all" without --target).
targets_of() {
  local line
  line=$(make -s -n -C "$src" "$1" RELEASE_DIR=build/release | grep -E '^cmake --build ' || true)
  if [ -z "$line" ]; then
    echo "install_test: make $1 runs no cmake --build" >&2
    exit 1
  fi
  if [[ $line == *"--target "* ]]; then echo "${line##*--target }"; else echo all; fi
}

# Fails when the commands of `targets` would build a test program.
no_tests() {
  local goal=$1 targets=$2 commands=$3 tests
  tests=$(grep -oE -- '-o [^ ]*_test( |$)' <<<"$commands" | sed 's/^-o //' | sort -u || true)
  if [ -n "$tests" ]; then
    echo "install_test: make $goal would build test programs ($targets):" >&2
    head -5 <<<"$tests" >&2
    exit 1
  fi
}

targets=$(targets_of install)
# shellcheck disable=SC2086  # the targets are separate words
commands=$(ninja -C "$build" -t commands $targets)
no_tests install "$targets" "$commands"
for t in $targets; do
  grep -qE -- "-o [^ ]*$t( |$)" <<<"$commands" || { echo "install_test: $t is not built" >&2; exit 1; }
done
echo "install_test: make install builds $targets and no test program"

if grep -q '^TIVRAK_BENCH:BOOL=OFF' "$build/CMakeCache.txt"; then
  echo "install_test: $build has no benchmarks (TIVRAK_BENCH=OFF); make bench not checked"
  exit 0
fi
targets=$(targets_of bench)
# shellcheck disable=SC2086
commands=$(ninja -C "$build" -t commands $targets)
no_tests bench "$targets" "$commands"
programs=$(ninja -C "$build" -t targets all | grep -oE '^bench/[^:]*: C(XX)?_EXECUTABLE_LINKER' | sed 's/:.*//' || true)
[ -n "$programs" ] || { echo "install_test: $build declares no benchmark program" >&2; exit 1; }
for p in $programs; do
  grep -qE -- "-o $p( |$)" <<<"$commands" || { echo "install_test: make bench does not build $p" >&2; exit 1; }
done
echo "install_test: make bench builds $(wc -w <<<"$programs") benchmark programs and no test program"
