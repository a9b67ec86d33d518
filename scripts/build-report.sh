#!/usr/bin/env bash
# What a build and its tests cost and what the whole provider would cost, from a build folder's
# Ninja log and ctest's timings.
#
#   scripts/build-report.sh [build-dir ...]        (default build/test)
#
# Read it after a build from scratch and a full ctest run. Build seconds are job-seconds: the time
# each Ninja job (one compile, one link) ran, from <dir>/.ninja_log, the latest record of each
# output. A compiler is single-threaded, so on a machine that is not overloaded a job's seconds are
# its CPU-seconds. Test seconds are the seconds each ctest entry ran, from
# <dir>/Testing/Temporary/LastTest.log (or ctest's running averages in CTestCostData.txt where that
# log is missing); the tests are CPU-bound, so these too are about their CPU-seconds. Entries are
# grouped by folder, by suite (the test program) and by label (unit, e2e, binary, terraform) as the
# CTestTestfile.cmake files declare them. `make test` also records user+sys CPU and wall seconds of
# its configure, build and test steps in <dir>/times.txt; where that file is, the report prints
# them and converts the projections into CPU-seconds at the measured ratio. Several build folders
# are added up (a CI run that builds several).
#
# What the figures are divided by:
#   types       resources, data sources and actions the plug-in serves: the summary line of
#               `tfdriver schema` run on <dir>/main/terraform-provider-tivrak (TYPES=n overrides)
#   operations  rows of the API clients' operation tables in the checkout (SOURCE_DIR, default this
#               one): each `Op name{"Name", ...}` row and each operation line (`NAME(...)`) of a
#               `.def` table under apiclient/ (OPERATIONS=n overrides)
# Per type: everything under provider/products/ divided by the types; per operation: the folders
# under apiclient/ that hold operation rows divided by the operations; the rest is fixed.
#
# Two wall-time figures on CORES (8) cores: `.ci/run` of this tree, and the projection for the
# fixed part plus FULL_TYPES (425) types and FULL_OPERATIONS (1000) operations at today's cost
# each. The build runs at the share of busy job slots this build had; the tests fill every core
# but end no sooner than their longest entry; configure stays what it measured. TOP (15) sets the
# length of the unit and entry lists.
#
# PRODUCTS ("reportinggroups networklists") names product folders to show one by one: their
# types (type-name literals outside comments and tests), their source and test lines, and the
# job-seconds of compiling the folder, each also per type. Compare two checkouts' figures to see
# what a rewrite changed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
src=${SOURCE_DIR:-$root}
dirs=("$@")
[ ${#dirs[@]} -gt 0 ] || dirs=("$root/build/test")
top=${TOP:-15}
full_types=${FULL_TYPES:-425}
full_ops=${FULL_OPERATIONS:-1000}
cores=${CORES:-8}
products=${PRODUCTS:-reportinggroups networklists}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# One line per job: dir, kind, folder, unit, seconds; the latest record of each output counts. Also
# per dir: the wall time of its Ninja runs and the most jobs that ran at once.
for d in "${dirs[@]}"; do
  log="$d/.ninja_log"
  [ -f "$log" ] || { echo "build-report: no $log (build the tree first)" >&2; exit 1; }
  : > "$tmp/events"
  awk -v dir="$d" -v abs="$(cd "$d" && pwd -P)/" -v jobs="$tmp/jobs" -v runs="$tmp/runs" -v events="$tmp/events" '
    BEGIN { run = 0; prev = 0 }
    NR == 1 { next }
    {
      # A new Ninja run starts its clock again; the latest record of an output wins.
      if ($2 < prev) run++
      prev = $2
      out = $4
      if (index(out, abs) == 1) out = substr(out, length(abs) + 1)  # custom commands log full paths
      if (out == "build.ninja") next
      rec[out] = run " " $1 " " $2 " " $5
    }
    END {
      for (out in rec) {
        split(rec[out], r, " ")
        edge = rec[out]
        if (edge in done) continue  # one job with several outputs
        done[edge] = 1
        secs = (r[3] - r[2]) / 1000
        if (out ~ /\.(o|gch)$/ && out ~ /(^|\/)CMakeFiles\//) {
          kind = "compile"
          folder = out; sub(/\/?CMakeFiles\/.*/, "", folder)
          unit = out; sub(/^(.*\/)?CMakeFiles\/[^\/]*\.dir\//, "", unit); sub(/\.o$/, "", unit)
          # Units at the top (the precompiled headers) keep their target to tell them apart.
          if (folder == "") { folder = "."; unit = out; sub(/^CMakeFiles\//, "", unit) } else unit = folder "/" unit
        } else {
          kind = (out ~ /\.(a|so)$/) ? "archive" : (out ~ /\.(cc|h|cpp)$/) ? "generate" : "link"
          folder = out; if (!sub(/\/[^\/]*$/, "", folder)) folder = "."
          unit = kind " " out
        }
        printf "%s\t%s\t%s\t%s\t%.3f\n", dir, kind, folder, unit, secs >> jobs
        printf "%s %s 1\n%s %s -1\n", r[1], r[2], r[1], r[3] > events
        if (r[3] > span[r[1]]) span[r[1]] = r[3]
      }
      for (k in span) wall += span[k]
      printf "%s\t%.3f\t", dir, wall / 1000 >> runs
    }' "$log"
  # Most jobs at once in one run: a job that ends frees its slot before one starting then.
  sort -k1,1n -k2,2n -k3,3n "$tmp/events" |
    awk '$1 != run { run = $1; c = 0 } { c += $3; if (c > most) most = c } END { print most + 0 }' >> "$tmp/runs"
  touch "$tmp/jobs"
  # Measured steps of `make test`: "<step> <user> <sys> <wall>".
  [ -f "$d/times.txt" ] && awk -v dir="$d" 'NF == 4 && $2 ~ /^[0-9.]+$/ { printf "%s\t%s\t%s\t%s\t%s\n", dir, $1, $2, $3, $4 }' "$d/times.txt" >> "$tmp/times"
  # Tests, one line per ctest entry: folder, suite (the test program: the entry's name up to its
  # first "/"), label, name, seconds. Entries, folders and labels come from the CTestTestfile.cmake
  # files ctest reads; the seconds from the run's LastTest.log ("Test time"), or from ctest's
  # running averages (CTestCostData.txt) where that log is missing.
  tt="$d/Testing/Temporary"
  if [ -f "$tt/LastTest.log" ] || [ -f "$tt/CTestCostData.txt" ]; then
    find "$d" -name CTestTestfile.cmake -print0 | xargs -0 awk -v abs="$(cd "$d" && pwd -P)" -v logical="$(cd "$d" && pwd)" '
      function unquote(t) { gsub(/^\[=*\[|\]=*\]$|^"|"$/, "", t); return t }
      FNR == 1 { folder = "." }
      /^# Build directory: / { f = $0; sub(/^# Build directory: /, "", f)
                               if (f == abs || f == logical) folder = "."
                               else if (index(f, abs "/") == 1) folder = substr(f, length(abs) + 2)
                               else if (index(f, logical "/") == 1) folder = substr(f, length(logical) + 2)
                               else folder = f }
      /^add_test\(/ { n = $1; sub(/^add_test\(/, "", n); n = unquote(n); where[n] = folder; order[++k] = n }
      /^set_tests_properties\(/ { n = $1; sub(/^set_tests_properties\(/, "", n); n = unquote(n)
                                  if (match($0, /LABELS "[^"]*"/)) label[n] = substr($0, RSTART + 8, RLENGTH - 9) }
      END { for (i = 1; i <= k; i++) { n = order[i]; printf "%s\t%s\n", n, where[n] "\t" (n in label ? label[n] : "-") } }
    ' > "$tmp/entries"
    if [ -f "$tt/LastTest.log" ]; then
      awk '/^[0-9]+\/[0-9]+ Test: / { n = $3 } /^Test time = / && n != "" { printf "%s\t%s\n", n, $4; n = "" }' "$tt/LastTest.log"
    else
      awk '$0 == "---" { exit } NF == 3 { printf "%s\t%s\n", $1, $3 }' "$tt/CTestCostData.txt"
    fi > "$tmp/secs"
    awk -F'\t' -v dir="$d" -v entries="$tmp/entries" '
      BEGIN { while ((getline l < entries) > 0) { split(l, a, "\t"); folder[a[1]] = a[2]; label[a[1]] = a[3] } }
      {
        n = $1; suite = n; sub(/\/.*/, "", suite)
        printf "%s\t%s\t%s\t%s\t%s\t%s\n", dir, (n in folder ? folder[n] : "?"), suite, (n in label ? label[n] : "-"), n, $2
      }' "$tmp/secs" >> "$tmp/tests"
  fi
done
touch "$tmp/times" "$tmp/tests"

# Operations per folder.
( cd "$src"
  grep -rEc --include='*.h' --include='*.cpp' --exclude='*_test.cpp' \
    '\bOp[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*\{[[:space:]]*(\.name[[:space:]]*=[[:space:]]*)?"' apiclient || true
  grep -rEc --include='*.def' '^[[:space:]]*[A-Z][A-Z0-9_]*\(' apiclient || true
) | awk -F: '$2 > 0 { f = $1; sub(/\/[^\/]*$/, "", f); n[f] += $2 } END { for (f in n) printf "%s\t%d\n", f, n[f] }' > "$tmp/ops"
operations=${OPERATIONS:-$(awk -F'\t' '{ s += $2 } END { print s + 0 }' "$tmp/ops")}

if [ -z "${TYPES:-}" ]; then
  types=0
  d=${dirs[0]}
  if [ -x "$d/testing/tfdriver/tfdriver" ] && [ -x "$d/main/terraform-provider-tivrak" ]; then
    types=$(ASAN_OPTIONS=detect_leaks=0 "$d/testing/tfdriver/tfdriver" schema "$d/main/terraform-provider-tivrak" 2>/dev/null |
      awk '/resource types, .* data sources, .* actions/ { print $1 + $4 + $7 }')
  fi
  types=${types:-0}
else
  types=$TYPES
fi

awk -F'\t' -v top="$top" -v types="$types" -v operations="$operations" -v full_types="$full_types" \
    -v full_ops="$full_ops" -v cores="$cores" -v ndirs="${#dirs[@]}" \
    -v jobs="$tmp/jobs" -v runs="$tmp/runs" -v times="$tmp/times" -v tests="$tmp/tests" -v opsf="$tmp/ops" '
  function cls(folder,    f) {
    if (folder ~ /^provider\/products(\/|$)/) return "type"
    for (f in opsin) if (folder == f || index(folder, f "/") == 1) return "op"
    return "fixed"
  }
  function layer(folder) { sub(/\/.*/, "", folder); return folder }
  BEGIN {
    while ((getline l < opsf) > 0) { split(l, a, "\t"); opsin[a[1]] = a[2] }
    while ((getline l < jobs) > 0) {
      split(l, a, "\t"); dir = a[1]; kind = a[2]; folder = a[3]; unit = a[4]; s = a[5] + 0
      if (ndirs > 1) unit = dir ": " unit
      total += s; bykind[kind] += s; byfolder[folder] += s; bylayer[layer(folder)] += s; unitsec[unit] += s
      part[cls(folder)] += s; njobs++
    }
    while ((getline l < runs) > 0) { split(l, a, "\t"); span += a[2]; if (a[3] > most) most = a[3] }
    while ((getline l < times) > 0) {
      split(l, a, "\t"); cpu[a[2]] += a[3] + a[4]; wall[a[2]] += a[5]; measured = 1
    }
    while ((getline l < tests) > 0) {
      split(l, a, "\t"); tf = a[2]; suite = a[3]; lab = a[4]; name = a[5]; s = a[6] + 0
      if (ndirs > 1) { suite = a[1] ": " suite; name = a[1] ": " name }
      tsum += s; tpart[cls(tf)] += s; tfolder[tf] += s; tsuite[suite] += s; nsuite[suite]++; tlabel[lab] += s
      nlabel[lab]++; tentry[name] += s; ntests++
      if (s > longest) { longest = s; longest_name = name }
    }

    printf "Build: %d jobs, %.0f job-seconds (compile %.0f, link %.0f, archive %.0f, generate %.0f)\n",
           njobs, total, bykind["compile"], bykind["link"], bykind["archive"], bykind["generate"]
    eff = (most > 0 && span > 0) ? total / (most * span) : 1
    printf "       wall %.0f s with up to %d jobs at once (%.0f%% of them busy)\n", span, most, 100 * eff
    if (measured) {
      printf "Measured by make test (CPU = user+sys):\n"
      for (k in cpu) { printf "  %-10s CPU %7.0f s   wall %6.0f s\n", k, cpu[k], wall[k]; allcpu += cpu[k]; allwall += wall[k] }
      printf "  %-10s CPU %7.0f s   wall %6.0f s\n", "all", allcpu, allwall
    }
    if (ntests) {
      printf "Tests: %d entries, %.0f test-seconds (", ntests, tsum
      sep = ""; nl = split("unit e2e binary terraform", known, " ")
      for (i = 1; i <= nl; i++) if (known[i] in tlabel) { k = known[i]; printf "%s%s %.0f in %d", sep, k, tlabel[k], nlabel[k]; sep = ", "; shown[k] = 1 }
      for (k in tlabel) if (!(k in shown)) { printf "%s%s %.0f in %d", sep, k, tlabel[k], nlabel[k]; sep = ", " }
      printf "); the longest entry %.0f s\n", longest
    }

    printf "\nTop %d units (job-seconds):\n", top
    cmd = "sort -t \"\t\" -k1,1nr | head -n " top
    for (u in unitsec) printf "%.1f\t%s\n", unitsec[u], u | cmd
    close(cmd)

    printf "\nPer layer (job-seconds, share):\n"
    cmd = "sort -t \"\t\" -k1,1nr"
    for (k in bylayer) printf "%7.1f\t%4.1f%%\t%s\n", bylayer[k], 100 * bylayer[k] / total, k | cmd
    close(cmd)
    printf "\nPer folder (job-seconds):\n"
    for (k in byfolder) printf "%7.1f\t%s\n", byfolder[k], k | cmd
    close(cmd)
    if (ntests) {
      printf "\nTests per folder (test-seconds):\n"
      for (k in tfolder) printf "%7.1f\t%s\n", tfolder[k], k | cmd
      close(cmd)
      printf "\nTests per suite (test-seconds, entries):\n"
      for (k in tsuite) printf "%7.1f\t%3d\t%s\n", tsuite[k], nsuite[k], k | cmd
      close(cmd)
      printf "\nLongest %d test entries (seconds):\n", top
      lcmd = "sort -t \"\t\" -k1,1nr | head -n " top
      for (k in tentry) printf "%7.1f\t%s\n", tentry[k], k | lcmd
      close(lcmd)
    }

    printf "\nCounted in the tree: %d types, %d operations\n", types, operations
    bt = types ? part["type"] / types : 0; bo = operations ? part["op"] / operations : 0
    tt = types ? tpart["type"] / types : 0; to = operations ? tpart["op"] / operations : 0
    printf "  fixed        build %7.0f   tests %6.0f job-seconds\n", part["fixed"], tpart["fixed"]
    printf "  per type     build %7.1f   tests %6.1f   (provider/products: %.0f + %.0f)\n", bt, tt, part["type"], tpart["type"]
    printf "  per operation build %6.2f   tests %6.2f   (API client folders: %.0f + %.0f)\n", bo, to, part["op"], tpart["op"]

    # The build keeps the share of busy job slots this one had; the tests fill every core (ctest
    # starts the longest entries first) but end no sooner than their longest entry; configure
    # stays what it measured.
    if (measured && total + tsum > 0) ratio = (cpu["build"] + cpu["test"]) / (total + tsum)
    now_build = total / (cores * eff); now_test = tsum / cores
    if (now_test < longest) now_test = longest
    now = wall["configure"] + now_build + now_test
    printf "\n.ci/run of this tree on %d cores:\n", cores
    printf "  build %.0f job-seconds: %.0f s; tests %.0f test-seconds: %.0f s; configure %.0f s\n",
           total, now_build, tsum, now_test, wall["configure"]
    if (ratio) printf "  about %.0f CPU-seconds (measured CPU per job-second here: %.2f)\n", (total + tsum) * ratio, ratio
    printf "  wall about %.0f min (%.0f s)\n", now / 60, now

    pbuild = part["fixed"] + full_types * bt + full_ops * bo
    ptest = tpart["fixed"] + full_types * tt + full_ops * to
    pbuild_wall = pbuild / (cores * eff); ptest_wall = ptest / cores
    if (ptest_wall < longest) ptest_wall = longest
    pwall = wall["configure"] + pbuild_wall + ptest_wall
    printf "\nProjection for %d types and %d operations on %d cores:\n", full_types, full_ops, cores
    printf "  build %.0f + tests %.0f job-seconds\n", pbuild, ptest
    if (ratio) printf "  about %.0f CPU-seconds (measured CPU per job-second here: %.2f)\n", (pbuild + ptest) * ratio, ratio
    printf "  wall about %.0f min (%.0f s)\n", pwall / 60, pwall
  }' /dev/null

# Per product: types, lines and compile job-seconds.
printf '\nPer product (lines without blank ones; job-seconds of compiling its folder):\n'
printf '  %-18s %5s %7s %6s %7s %6s %8s %6s\n' product types source /type tests /type compile /type
for p in $products; do
  dir="$src/provider/products/$p"
  [ -d "$dir" ] || { printf '  %-18s (no folder)\n' "$p"; continue; }
  n=$(find "$dir" -name '*.cpp' ! -name '*_test.cpp' ! -path '*/testsupport/*' -print0 | xargs -0 cat |
    grep -v '^[[:space:]]*//' | grep -oE '"tivrak_[a-z0-9_]+"' | wc -l)
  lines() { find "$dir" "$@" -print0 | xargs -0 -r cat | grep -cv '^[[:space:]]*$' || true; }
  source=$(lines \( -name '*.cpp' -o -name '*.h' -o -name '*.def' \) ! -name '*_test.cpp' ! -path '*/testsupport/*')
  tests=$(lines \( -name '*_test.cpp' -o -path '*/testsupport/*' \) -type f)
  secs=0
  for d in "${dirs[@]}"; do
    [ -f "$d/.ninja_log" ] || continue
    s=$(awk -v f="provider/products/$p/CMakeFiles/" 'NR > 1 && index($4, f) == 1 && $4 ~ /\.o$/ { t[$4] = ($2 - $1) / 1000 }
      END { for (k in t) s += t[k]; printf "%.1f", s + 0 }' "$d/.ninja_log")
    secs=$(awk -v a="$secs" -v b="$s" 'BEGIN { printf "%.1f", a + b }')
  done
  awk -v p="$p" -v n="$n" -v src="$source" -v t="$tests" -v c="$secs" 'BEGIN {
    d = n > 0 ? n : 1
    printf "  %-18s %5d %7d %6.0f %7d %6.0f %8.1f %6.1f\n", p, n, src, src / d, t, t / d, c, c / d }'
done
