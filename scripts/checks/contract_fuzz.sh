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

# run_fuzz NAME SECONDS WORK_CORPUS SEED_CORPUS SOURCES...
run_fuzz() {
  local name="$1" seconds="$2" work="$3" seeds="$4"
  shift 4
  mkdir -p "$work"
  clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fPIC \
    -Isrc $(pkg-config --cflags Qt6Core) \
    "$@" src/core/foundation/app_failure.cpp \
    $(pkg-config --libs Qt6Core) -o "$out/$name"
  "$out/$name" -max_total_time="$seconds" -max_len=4096 -print_final_stats=0 \
    "$work" "$seeds" 2>"$out/$name.log" || { tail -40 "$out/$name.log"; exit 1; }
  echo "$name: $(grep -Eo 'Done [0-9]+ runs' "$out/$name.log" || echo 'ran')"
}

run_fuzz contract_fuzz "${MOVIK_FUZZ_SECONDS:-20}" "$out/corpus" fuzz/corpus \
  fuzz/contract_fuzz.cpp src/data/dto/contract_json.cpp src/data/repositories/tarnel_envelope.cpp
run_fuzz scan_code_fuzz "${MOVIK_SCAN_FUZZ_SECONDS:-5}" "$out/scan_corpus" fuzz/scan_corpus \
  fuzz/scan_code_fuzz.cpp src/domain/entities/scan_code.cpp src/domain/entities/cloud_printer.cpp \
  src/domain/entities/mall_pickup.cpp
