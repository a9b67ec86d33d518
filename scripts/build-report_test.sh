#!/usr/bin/env bash
# The build report on a small fixture: a Ninja log with a job of two outputs, a precompiled header at
# the top of the tree, a generated file logged by its full path and a unit built again in a second
# run; ctest's entries with their labels, its log and its running averages; the times make test
# records; and a checkout with two operation rows and one operation table line.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
b=$t/build
mkdir -p "$b/Testing/Temporary" "$t/src/apiclient/pets"
abs=$(cd "$b" && pwd -P)

cat > "$t/src/apiclient/pets/rows.h" <<'EOF'
inline const frame::Op kGetPet{"GetPet", ErrGetPet, "GET", 200, kStyle};
  static const Op op{.name = "ListPets", .sentinel = ErrListPets, .method = "GET", .status = 200};
EOF
printf '// PETS_OP(name, method, status)\nPETS_OP(AdoptPet, "POST", 201)\n' > "$t/src/apiclient/pets/ops.def"
# A product of two types: a comment naming one does not count, nor do blank lines.
mkdir -p "$t/src/provider/products/pg/testsupport"
printf '// tivrak_pg_one: a type\n\nauto a = "tivrak_pg_one";\nauto b = "tivrak_pg_two";\n' > "$t/src/provider/products/pg/r.cpp"
printf 'TEST(A, B) {}\nauto c = "tivrak_pg_three";\n' > "$t/src/provider/products/pg/r_test.cpp"
printf 'int fake;\n' > "$t/src/provider/products/pg/testsupport/fake.cpp"

printf '# ninja log v5\n' > "$b/.ninja_log"
job() { printf '%s\t%s\t0\t%s\t%s\n' "$@" >> "$b/.ninja_log"; }
# In the order Ninja writes them: as the jobs end.
job 0 1000 CMakeFiles/tivrak_pch_lib.dir/cmake_pch.hxx.gch h0
job 0 1000 base/CMakeFiles/tivrak_base.dir/json.cpp.o h1
job 1000 3000 "$abs/tfplugin/proto/x.pb.cc" h3
job 1000 3000 "$abs/tfplugin/proto/x.pb.h" h3
job 0 4000 base/CMakeFiles/tivrak_base.dir/text.cpp.o h2
job 4000 6000 apiclient/pets/CMakeFiles/tivrak_apiclient_pets.dir/ops.cpp.o h5
job 3000 7000 provider/products/pg/CMakeFiles/tivrak_products_pg.dir/r.cpp.o h4
job 7000 8000 main/terraform-provider-tivrak h6
job 0 2000 base/CMakeFiles/tivrak_base.dir/text.cpp.o h7

printf 'configure 1 0 2\nbuild 10 2 10\nCommand exited with non-zero status 8\ntest 5 1 6\n' > "$b/times.txt"

# The entries as ctest declares them, one CTestTestfile.cmake a folder, and the run's log.
testfile() {  # folder, then name label command triples
  local dir=$1; shift
  mkdir -p "$b/$dir"
  local where=$abs; [ "$dir" = . ] || where=$abs/$dir
  { printf '# CMake generated Testfile for \n# Build directory: %s\n' "$where"
    while [ $# -gt 0 ]; do
      printf 'add_test([=[%s]=] "%s")\n' "$1" "$3"
      printf 'set_tests_properties([=[%s]=] PROPERTIES  COST "4" LABELS "%s" WORKING_DIRECTORY "/src")\n' "$1" "$2"
      shift 3
    done
    printf 'subdirs("x")\n'; } > "$b/$dir/CTestTestfile.cmake"
}
testfile base tivrak_base_test unit "$abs/base/tivrak_base_test"
testfile provider/products/pg tivrak_products_pg_test/0 e2e "$abs/provider/products/pg/tivrak_products_pg_test" \
  tivrak_products_pg_test/binary/Flow binary "$abs/provider/products/pg/tivrak_products_pg_test"
testfile apiclient/pets tivrak_apiclient_pets_test unit "$abs/apiclient/pets/tivrak_apiclient_pets_test"
cat > "$b/Testing/Temporary/LastTest.log" <<EOF2
Start testing: Dec 27 10:30 UTC
----------------------------------------------------------
1/3 Testing: tivrak_base_test
1/3 Test: tivrak_base_test
Command: "$abs/base/tivrak_base_test"
Output:
----------------------------------------------------------
Test time =   1.00 sec
----------------------------------------------------------
2/3 Testing: tivrak_products_pg_test/0
2/3 Test: tivrak_products_pg_test/0
Command: "$abs/provider/products/pg/tivrak_products_pg_test" "--gtest_filter=-*/Binary"
Output:
----------------------------------------------------------
[ RUN      ] Test time = 99 sec, printed by a test
Test time =   4.00 sec
----------------------------------------------------------
3/4 Test: tivrak_products_pg_test/binary/Flow
Test time =   3.00 sec
4/4 Test: tivrak_apiclient_pets_test
Test time =   0.50 sec
EOF2

out=$(PRODUCTS="pg gone" SOURCE_DIR=$t/src TYPES=2 FULL_TYPES=10 FULL_OPERATIONS=30 CORES=4 TOP=1 bash "$here/build-report.sh" "$b")
fail=0
expect() {
  if ! grep -qF -- "$1" <<<"$out"; then
    echo "missing: $1"
    fail=1
  fi
}
# The second run's record of text.cpp replaces the first; the two outputs of one job count once.
expect "Build: 7 jobs, 13 job-seconds (compile 10, link 1, archive 0, generate 2)"
# Runs 0-8 s and 0-2 s; two jobs at once at most.
expect "wall 10 s with up to 2 jobs at once (65% of them busy)"
expect "all        CPU      19 s   wall     18 s"
expect "Tests: 4 entries, 8 test-seconds (unit 2 in 2, e2e 4 in 1, binary 3 in 1); the longest entry 4 s"
expect "Top 1 units (job-seconds):"$'\n'"4.0	provider/products/pg/r.cpp"
expect "    2.0	tfplugin/proto"
expect "    1.0	."
expect "  4.0	30.8%	provider"
expect "Tests per folder (test-seconds):"$'\n'"    7.0	provider/products/pg"
expect "Tests per suite (test-seconds, entries):"$'\n'"    7.0	  2	tivrak_products_pg_test"
expect "    0.5	  1	tivrak_apiclient_pets_test"
expect "Longest 1 test entries (seconds):"$'\n'"    4.0	tivrak_products_pg_test/0"
expect "Counted in the tree: 2 types, 3 operations"
expect "fixed        build       7   tests      1 job-seconds"
expect "per type     build     2.0   tests    3.5"
expect "per operation build   0.67   tests   0.17"
# Today: 13 / (4 * 65%) = 5 s of build, tests 8.5 / 4 cores but no less than the longest entry's
# 4 s, and 2 s of configure; 18 CPU-seconds for 21.5 job-seconds.
expect "build 13 job-seconds: 5 s; tests 8 test-seconds: 4 s; configure 2 s"
expect "about 18 CPU-seconds (measured CPU per job-second here: 0.84)"
expect "wall about 0 min (11 s)"
# 7 + 10 * 2 + 30 * 2/3 = 47 and 1 + 10 * 3.5 + 30 * 0.5/3 = 41: 47 / 2.6 + 41 / 4 + 2 = 30 s.
expect "build 47 + tests 41 job-seconds"
expect "about 74 CPU-seconds (measured CPU per job-second here: 0.84)"
expect "wall about 1 min (30 s)"
# Two types, three source lines, three test lines, 4 s of compiling.
expect "  pg                     2       3      2       3      2      4.0    2.0"
expect "  gone               (no folder)"
out=$(SOURCE_DIR=$t/src TYPES=2 TOP=10 bash "$here/build-report.sh" "$b")
expect "1.0	tivrak_pch_lib.dir/cmake_pch.hxx.gch"
# Without the run's log, ctest's running averages stand in.
rm "$b/Testing/Temporary/LastTest.log"
printf 'tivrak_base_test 3 2.5\ntivrak_products_pg_test/binary/Flow 2 6\n---\ntivrak_base_test\n' > "$b/Testing/Temporary/CTestCostData.txt"
out=$(SOURCE_DIR=$t/src TYPES=2 TOP=10 bash "$here/build-report.sh" "$b")
expect "Tests: 2 entries, 8 test-seconds (unit 2 in 1, binary 6 in 1); the longest entry 6 s"
expect "    6.0	  1	tivrak_products_pg_test"
expect "Tests per folder (test-seconds):"$'\n'"    6.0	provider/products/pg"$'\n'"    2.5	base"
if [ "$fail" -ne 0 ]; then
  printf '%s\n' "$out"
  exit 1
fi
echo "build report: all figures as expected"
