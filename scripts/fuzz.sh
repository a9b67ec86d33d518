#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each for N seconds (default 60).
# Usage: scripts/fuzz.sh [seconds]
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTIVRAK_FUZZ=ON -DTIVRAK_BENCH=OFF \
  -DCMAKE_C_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined" \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
targets=(tivrak_value_msgpack_fuzz tivrak_value_json_fuzz tivrak_value_flatmap_fuzz)
ninja -C "$build" "${targets[@]}"

# Seeds: the first byte picks the decoding type (0 = dynamic, 6 = an object with nested blocks).
seed() { mkdir -p "$build/corpus/$1"; printf "$3" >"$build/corpus/$1/$2"; }
seed msgpack dyn_string '\x00\x92\xc4\x08"string"\xa5hello'
seed msgpack dyn_list '\x00\x92\xc4\x11["list","number"]\x92\x01\x02'
seed msgpack refined '\x01\xc7\x0d\x0c\x82\x01\xc2\x02\xa8https://'
seed msgpack number '\x02\xcb\x3f\xf8\x00\x00\x00\x00\x00\x00'
seed msgpack object '\x06\x84\xa1d\xc0\xa2id\xa3abc\xa4rule\x91\x82\xa5cidrs\x90\xa4port\xcd\x01\x2c\xa4tags\xc0'
seed json dyn '\x00{"value":[1,2],"type":["list","number"]}'
seed json object '\x06{"id":"x","rule":[{"port":18446744073709551616,"cidrs":["a"]}],"tags":{"k":"v"},"d":null}'
seed json type '\x01["object",{"a":["set","string"]},["a"]]'
seed flatmap state '\x00id=x\nn=12\non=true\ntags.%%=1\ntags.a.b=c\nrule.#=1\nrule.0.port=80\nrule.0.cidrs.#=0\nnames.#=1\nnames.77=a'
seed flatmap deep '\x01deep.#=1\ndeep.0.%%=1\ndeep.0.k.#=2\ndeep.0.k.0=1\ndeep.0.k.1=2\nsets.#=1\nsets.5.a=x\nsets.5.b.#=1\nsets.5.b.9=true'

status=0
for t in "${targets[@]}"; do
  name=${t#tivrak_value_}
  name=${name%_fuzz}
  echo "== $t for ${seconds}s"
  mkdir -p "$build/artifacts/$name"
  "$build/tfplugin/value/$t" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$name/" "$build/corpus/$name" || status=1
done
exit $status
