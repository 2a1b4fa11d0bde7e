#!/usr/bin/env bash
# Builds the tap-reader bridge's core (plain C++, no Qt), the fake tap SDK and the core's tests
# with ThreadSanitizer, in a folder of their own under the build folder, and runs them; any report
# fails the check. Then the same with AddressSanitizer and UndefinedBehaviorSanitizer.
# $1: the build folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir="${1:-build}"
compiler="${CXX:-g++}"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(ccache)
fi

core_sources=(
  src/host/tap/alipay_touch_bridge.cpp
  src/host/tap/tap_sdk_path.cpp
  src/host/tap/tap_sdk_loader_posix.cpp
  src/host/platform/text_conversion.cpp
)
mapfile -t test_sources < <(ls tests/host/tap_core/*.cpp)
fake_source=tests/support/fake_tap_sdk/fake_bpaas.cpp

# $1: name, $2: sanitizer flags, $3: the runtime's options variable, $4: its options.
run_with() {
  local name="$1" flags="$2" options_name="$3" options="$4"
  local out="$build_dir/tap_bridge_$name"
  mkdir -p "$out/obj"
  local common=(-std=c++20 -g -O1 -fno-omit-frame-pointer -Wall -Wextra -Wpedantic -Werror $flags -pthread)
  local fake="$out/libfake_bpaas.so" fake_without="$out/libfake_bpaas_without_start_service.so"
  local sources=("${core_sources[@]}" "${test_sources[@]}")
  local objects=() pids=()
  "${launcher[@]}" "$compiler" "${common[@]}" -fPIC -shared -fvisibility=hidden "$fake_source" -o "$fake" &
  pids+=($!)
  "${launcher[@]}" "$compiler" "${common[@]}" -fPIC -shared -fvisibility=hidden -DFAKE_BPAAS_WITHOUT_START_SERVICE \
    "$fake_source" -o "$fake_without" &
  pids+=($!)
  for pid in "${pids[@]}"; do wait "$pid"; done
  pids=()
  for source in "${sources[@]}"; do
    local object="$out/obj/$(echo "$source" | tr '/' '_').o"
    objects+=("$object")
    "${launcher[@]}" "$compiler" "${common[@]}" -Isrc -Itests -Itests/host \
      -DFAKE_TAP_SDK_PATH="\"$(realpath "$fake")\"" \
      -DFAKE_TAP_SDK_WITHOUT_START_SERVICE_PATH="\"$(realpath "$fake_without")\"" \
      -c "$source" -o "$object" &
    pids+=($!)
    if (( ${#pids[@]} >= 2 )); then
      wait "${pids[0]}"
      pids=("${pids[@]:1}")
    fi
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  "$compiler" "${common[@]}" "${objects[@]}" -lgtest -lgtest_main -ldl -o "$out/tests_tap_core"

  # Each run repeats the tests so that the threads meet in more orders.
  env "$options_name=$options" timeout 120 "$out/tests_tap_core" --gtest_repeat=5 --gtest_brief=1 >"$out/run.log" 2>&1 || {
    cat "$out/run.log" >&2
    echo "tap_bridge_tsan: the bridge's core tests failed under $name" >&2
    return 1
  }
  echo "tap_bridge_tsan: the bridge's core tests pass under $name"
}

run_with thread "-fsanitize=thread" TSAN_OPTIONS "halt_on_error=1 second_deadlock_stack=1"
run_with address "-fsanitize=address,undefined -fno-sanitize-recover=all" ASAN_OPTIONS "detect_leaks=1"
