#!/usr/bin/env bash
# Builds the tap answer fuzz target (the pay code read out of the SDK's cashier answer) with
# clang's libFuzzer and runs it briefly. Skipped when clang is not installed.
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir="${1:-build}"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ not installed: tap answer fuzz target skipped"
  exit 0
fi
out="$build_dir/fuzz"
mkdir -p "$out/tap_corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fPIC \
  -Isrc $(pkg-config --cflags Qt6Core) \
  fuzz/tap_answer_fuzz.cpp src/data/devices/alipay_tap_protocol.cpp src/data/dto/contract_json.cpp \
  src/core/foundation/app_failure.cpp \
  $(pkg-config --libs Qt6Core) -o "$out/tap_answer_fuzz"
"$out/tap_answer_fuzz" -max_total_time="${MOVIK_TAP_FUZZ_SECONDS:-10}" -max_len=4096 -print_final_stats=0 \
  "$out/tap_corpus" fuzz/tap_corpus 2>"$out/tap_answer_fuzz.log" || { tail -40 "$out/tap_answer_fuzz.log"; exit 1; }
echo "tap_answer_fuzz: $(grep -Eo 'Done [0-9]+ runs' "$out/tap_answer_fuzz.log" || echo 'ran')"
