#!/usr/bin/env bash
# Runs the time-sensitive ctest entries (label `timing`: the tests that race a stop, a deadline or
# a poll against other threads) many times over on a loaded machine and prints what failed, with
# how often. A test there must pass every time, not most times.
#
#   scripts/flaky-check.sh [rounds] [build-dir]      (default 20 rounds of build/test)
#
# The tree must be built (`make test`, or `cmake --build build/test`). ctest runs at twice the
# cores (JOBS overrides) with `--repeat until-fail:<rounds>`, so every entry runs <rounds> times
# unless it fails first. Beside it, LOAD (default: the number of cores) busy loops keep every core
# wanted, as another build would; LOAD=0 runs without them. The loops end with the script.
set -euo pipefail

rounds=${1:-20}
dir=${2:-build/test}
cores=$(nproc)
jobs=${JOBS:-$((2 * cores))}
load=${LOAD:-$cores}

if [[ ! -f "$dir/CTestTestfile.cmake" ]]; then
  echo "flaky-check: $dir is not a built test tree (run make test first)" >&2
  exit 2
fi
entries=$(cd "$dir" && ctest -N -L timing | sed -n 's/^Total Tests: //p')
if [[ -z "$entries" || "$entries" == 0 ]]; then
  echo "flaky-check: no entry of $dir is labelled timing" >&2
  exit 2
fi

burners=()
stop_load() {
  for pid in "${burners[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${burners[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_load EXIT
for ((i = 0; i < load; i++)); do
  (while :; do :; done) &
  burners+=("$!")
done

log=$(mktemp)
echo "flaky-check: $entries timing entries, $rounds rounds, ctest -j $jobs, $load busy loops beside it"
start=$(date +%s)
set +e
(cd "$dir" && ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} ctest -L timing --repeat "until-fail:$rounds" -j "$jobs" \
  --timeout 900 --output-on-failure) >"$log" 2>&1
rc=$?
set -e
stop_load
trap - EXIT
elapsed=$(($(date +%s) - start))

# ctest prints one result line per run, "Test #<k>: <name> ....   Passed" (the last run of an entry
# led by "<i>/<n>"), or ***Failed, ***Timeout, an exception in place of Passed.
results=$(grep -E '^ *([0-9]+/[0-9]+ )?Test +#[0-9]+: ' "$log" || true)
passed=$(printf '%s\n' "$results" | grep -cE ' Passed +[0-9.]+ sec' || true)
failed=$(printf '%s\n' "$results" | grep -vE ' Passed +[0-9.]+ sec' | grep . || true)
nfailed=$(printf '%s' "$failed" | grep -c . || true)
echo "flaky-check: $passed runs passed, $nfailed failed, in ${elapsed}s"
if [[ $nfailed -gt 0 ]]; then
  echo "failures by entry:"
  printf '%s\n' "$failed" | sed -E 's/^ *([0-9]+\/[0-9]+ )?Test +#[0-9]+: ([^ ]+).*/\2/' | sort | uniq -c | sed 's/^/  /'
  echo "output of the failed runs:"
  sed -n '/^The following tests FAILED:/,$p' "$log"
  grep -nE '(Failure|FAILED  \]|ERROR: AddressSanitizer|runtime error)' "$log" | head -50 || true
fi
echo "full log: $log"
exit $rc
