#!/usr/bin/env bash
# Records the state every product end-to-end flow writes, or compares it with a recording:
#
#   scripts/e2e-states.sh record DIR [build-dir] [ctest -R regex]
#   scripts/e2e-states.sh compare DIR [build-dir] [ctest -R regex]
#
# Runs the in-process product flows (ctest label e2e) with TIVRAK_E2E_STATE_DIR set, so each flow
# writes the state after every apply, refresh, import and destroy of every driver it made, one
# file per flow. `record` leaves the normalised files in DIR; `compare` records into a fresh folder
# and diffs it against DIR, exiting non-zero on any difference. Keep DIR outside the repository.
# A flow that checks that walks run side by side fails while recording (the drivers walk one
# object at a time); it is listed, and its states are compared like any other.
#
# Normalised before writing, since they differ from run to run and not by the code: the fake
# platform's address (a new port each run), the names of temporary folders the flows make
# (/tmp/<prefix>-<random or process number> becomes /tmp/<prefix>-<tmp>), and texts that are a
# time stamp of the current second (RFC 3339 or "YYYY-MM-DD hh:mm:ss" forms, dated within a day of
# the run) become "<now>". While recording, the drivers walk one object at a time, so objects made
# side by side in one apply get their numbers in the same order on every run. Every other value
# is kept as the flow wrote it.
set -euo pipefail

mode=${1:?record or compare}
dir=${2:?folder of the recording}
build=${3:-build/test}
regex=${4:-}
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export ASAN_OPTIONS

raw=$(mktemp -d)
trap 'rm -rf "$raw"' EXIT
args=(-L '^e2e$' -j4 --output-on-failure)
[[ -n $regex ]] && args+=(-R "$regex")
if ! (cd "$build" && TIVRAK_E2E_STATE_DIR="$raw" ctest "${args[@]}" >"$raw.log" 2>&1); then
  echo "e2e-states: flows that failed while recording (log $raw.log):"
  grep -E '^\[  FAILED  \] .*InProcess' "$raw.log" | sort -u | sed 's/^/  /'
fi
tail -3 "$raw.log"

out=$raw/normalised
mkdir -p "$out"
python3 - "$raw" "$out" <<'EOF'
import datetime, json, os, re, sys
src, dst = sys.argv[1], sys.argv[2]
now = datetime.datetime.now(datetime.timezone.utc)
stamp = re.compile(r'^(\d{4}-\d{2}-\d{2})[T ](\d{2}:\d{2}:\d{2})')
host = re.compile(r'(127\.0\.0\.1|localhost):\d+')
tmpdir = re.compile(r'/tmp/([A-Za-z][A-Za-z0-9]*(?:-[A-Za-z][A-Za-z0-9]*)*)-[A-Za-z0-9]{4,}(?=/|$)')

def norm(v):
    if isinstance(v, dict):
        return {k: norm(x) for k, x in v.items()}
    if isinstance(v, list):
        return [norm(x) for x in v]
    if isinstance(v, str):
        v = host.sub(r'\1:<port>', v)
        v = tmpdir.sub(r'/tmp/\1-<tmp>', v)
        m = stamp.match(v)
        if m:
            try:
                t = datetime.datetime.fromisoformat(m.group(1) + 'T' + m.group(2)).replace(tzinfo=datetime.timezone.utc)
                if abs((t - now).total_seconds()) < 86400:
                    return '<now>'
            except ValueError:
                pass
    return v

for name in sorted(os.listdir(src)):
    if not name.endswith('.json'):
        continue
    with open(os.path.join(src, name)) as f:
        data = json.load(f)
    with open(os.path.join(dst, name), 'w') as f:
        json.dump(norm(data), f, indent=1, sort_keys=True)
        f.write('\n')
EOF
echo "e2e-states: $(ls "$out" | wc -l) flows recorded"

if [[ $mode == record ]]; then
  mkdir -p "$dir"
  cp "$out"/*.json "$dir"/
  exit 0
fi
if [[ -n $regex ]]; then
  # A partial run compares only the flows it ran.
  status=0
  for f in "$out"/*.json; do
    diff -u "$dir/$(basename "$f")" "$f" || status=1
  done
  exit $status
fi
diff -ru "$dir" "$out" && echo "e2e-states: unchanged"
