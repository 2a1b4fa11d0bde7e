#!/usr/bin/env bash
# Builds the reply-reader fuzz target with clang's libFuzzer (ASan and UBSan) and runs it briefly.
# scripts/deps.sh installs clang and its sanitizer run-times, so a missing clang is a failure.
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir="${1:-build}"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "contract_fuzz: clang++ not found (Debian packages clang and libclang-rt-14-dev)" >&2
  exit 1
fi
out="$build_dir/fuzz"
mkdir -p "$out/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fPIC \
  -Isrc $(pkg-config --cflags Qt6Core) \
  fuzz/contract_fuzz.cpp src/data/dto/contract_json.cpp src/data/repositories/tarnel_envelope.cpp \
  src/core/foundation/app_failure.cpp \
  $(pkg-config --libs Qt6Core) -o "$out/contract_fuzz"
"$out/contract_fuzz" -max_total_time="${MOVIK_FUZZ_SECONDS:-20}" -max_len=4096 -print_final_stats=0 \
  "$out/corpus" fuzz/corpus 2>"$out/contract_fuzz.log" || { tail -40 "$out/contract_fuzz.log"; exit 1; }
echo "contract_fuzz: $(grep -Eo 'Done [0-9]+ runs' "$out/contract_fuzz.log" || echo 'ran')"
