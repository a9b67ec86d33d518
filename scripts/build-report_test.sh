#!/usr/bin/env bash
# The build report on a small fixture: a Ninja log with a job of two outputs, a precompiled header at
# the top of the tree, a generated file logged by its full path and a unit built again in a second
# run; a ctest log; the times make test records; and a checkout with two operation rows and one
# operation table line.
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
cat > "$b/Testing/Temporary/LastTest.log" <<EOF
Command: "$abs/base/tivrak_base_test"
Test time =   1.00 sec
Command: "$abs/provider/products/pg/tivrak_products_pg_test" "--gtest_filter=A.*"
Test time =   4.00 sec
Command: "$abs/apiclient/pets/tivrak_apiclient_pets_test"
Test time =   0.50 sec
EOF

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
expect "Tests: 3 runs, 6 test-seconds"
expect "Top 1 units (job-seconds):"$'\n'"4.0	provider/products/pg/r.cpp"
expect "    2.0	tfplugin/proto"
expect "    1.0	."
expect "  4.0	30.8%	provider"
expect "Counted in the tree: 2 types, 3 operations"
expect "fixed        build       7   tests      1 job-seconds"
expect "per type     build     2.0   tests    2.0"
expect "per operation build   0.67   tests   0.17"
# 7 + 10 * 2 + 30 * 2/3 = 47 and 1 + 10 * 2 + 30 * 0.5/3 = 26, on 4 cores at 65% plus configure.
expect "build 47 + tests 26 job-seconds"
expect "about 71 CPU-seconds (measured CPU per job-second here: 0.97)"
expect "wall about 1 min (30 s)"
# Two types, three source lines, three test lines, 4 s of compiling.
expect "  pg                     2       3      2       3      2      4.0    2.0"
expect "  gone               (no folder)"
out=$(SOURCE_DIR=$t/src TYPES=2 TOP=10 bash "$here/build-report.sh" "$b")
expect "1.0	tivrak_pch_lib.dir/cmake_pch.hxx.gch"
if [ "$fail" -ne 0 ]; then
  printf '%s\n' "$out"
  exit 1
fi
echo "build report: all figures as expected"
