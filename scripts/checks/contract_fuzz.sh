#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ with clang (ASan and UBSan) and runs each briefly: the
# reply reader (contract_fuzz) and the scanned-code readers (scan_code_fuzz: document QR codes,
# mall pick-up codes, printer labels, pay codes, every scan purpose).
# scripts/deps.sh installs clang and its sanitizer run-times, so a missing clang is a failure.
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir="${1:-build}"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "contract_fuzz: clang++ not found (Debian packages clang and libclang-rt-14-dev)" >&2
  exit 1
fi
out="$build_dir/fuzz"

flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fPIC -Isrc)
read -r -a qt_cflags <<<"$(pkg-config --cflags Qt6Core)"
read -r -a qt_libs <<<"$(pkg-config --libs Qt6Core)"

# build_fuzz NAME SOURCES...: compiles the sources side by side, then links the fuzzer.
build_fuzz() {
  local name="$1" source object objects=() pids=() pid
  shift
  mkdir -p "$out/$name.obj"
  for source in "$@" src/core/foundation/app_failure.cpp; do
    object="$out/$name.obj/$(echo "$source" | tr '/' '_').o"
    objects+=("$object")
    clang++ "${flags[@]}" "${qt_cflags[@]}" -c "$source" -o "$object" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  clang++ "${flags[@]}" "${objects[@]}" "${qt_libs[@]}" -o "$out/$name"
}

# run_fuzz NAME SECONDS WORK_CORPUS SEED_CORPUS
run_fuzz() {
  local name="$1" seconds="$2" work="$3" seeds="$4"
  mkdir -p "$work"
  "$out/$name" -max_total_time="$seconds" -max_len=4096 -print_final_stats=0 \
    "$work" "$seeds" 2>"$out/$name.log" || { tail -40 "$out/$name.log"; exit 1; }
  echo "$name: $(grep -Eo 'Done [0-9]+ runs' "$out/$name.log" || echo 'ran')"
}

mkdir -p "$out"
build_fuzz contract_fuzz fuzz/contract_fuzz.cpp src/data/dto/contract_json.cpp \
  src/data/repositories/tarnel_envelope.cpp &
contract_build=$!
build_fuzz scan_code_fuzz fuzz/scan_code_fuzz.cpp src/domain/entities/scan_code.cpp \
  src/domain/entities/cloud_printer.cpp src/domain/entities/mall_pickup.cpp &
scan_build=$!
wait "$contract_build"
wait "$scan_build"

run_fuzz contract_fuzz "${MOVIK_FUZZ_SECONDS:-20}" "$out/corpus" fuzz/corpus
run_fuzz scan_code_fuzz "${MOVIK_SCAN_FUZZ_SECONDS:-5}" "$out/scan_corpus" fuzz/scan_corpus
