#!/usr/bin/env bash
# How much of the products is written by hand where a shared base exists:
#
#   scripts/type-figures.sh [source-dir]        (default: this checkout)
#
# - raw toolkit declarations: `sdk::Resource <name>;` in product code, a type or nested element
#   whose schema and steps are assigned by hand instead of coming from schemamap::NewResource or
#   schemamap::NewDataSource; each one left is listed with the comment line above it (its reason);
# - hand conversions: lines of product code that call or define a `...OrNull(` helper, what a typed row's
#   conversions say instead;
# - non-test lines of each product and of the API clients (files under testsupport/ and
#   `*_test.cpp`, `*_bench.cpp` left out).
set -euo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

product_files() {
  find provider/products -type f \( -name '*.cpp' -o -name '*.h' \) \
    ! -name '*_test.cpp' ! -name '*_bench.cpp' ! -path '*/testsupport/*' | sort
}

mapfile -t files < <(product_files)

raw=$(grep -nE 'sdk::Resource [A-Za-z_][A-Za-z0-9_]*;' "${files[@]}" || true)
echo "raw sdk::Resource declarations in products: $(printf '%s' "$raw" | grep -c . || true)"
if [[ -n $raw ]]; then
  while IFS=: read -r file line _; do
    above=$(sed -n "$((line - 1))p" "$file")
    if [[ $above =~ ^[[:space:]]*//[[:space:]]*(.*)$ ]]; then reason=${BASH_REMATCH[1]}; else reason="(no reason given)"; fi
    echo "  $file:$line  $reason"
  done <<<"$raw"
fi

conv=$(cat "${files[@]}" | grep -cE '[A-Za-z0-9_]*OrNull\(' || true)
echo "hand conversions ...OrNull( in products: $conv"

lines() { if (($# == 0)); then echo 0; else cat "$@" | wc -l; fi; }

echo "non-test lines:"
total=0
for dir in provider/products/*/; do
  name=$(basename "$dir")
  mapfile -t mine < <(printf '%s\n' "${files[@]}" | grep "^provider/products/$name/" || true)
  n=$(lines "${mine[@]}")
  total=$((total + n))
  printf '  products/%-20s %6d\n' "$name" "$n"
done
mapfile -t clients < <(find apiclient -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.def' \) \
  ! -name '*_test.cpp' ! -name '*_bench.cpp' ! -path '*/testsupport/*' | sort)
api=$(lines "${clients[@]}")
printf '  %-29s %6d\n' "products (all)" "$total" "apiclient (all)" "$api" "products + apiclient" "$((total + api))"
