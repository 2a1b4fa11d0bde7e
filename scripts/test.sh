#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer
# into their own folder (build-tests, or $MOVIK_TEST_BUILD_DIR), runs the checks of
# scripts/checks/ and then every test headless. Any sanitizer report fails the test that made it.
# MOVIK_JOBS: parallel build jobs and tests (all cores by default).
# At the end (also after a failure) it prints how long each stage took.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${MOVIK_TEST_BUILD_DIR:-build-tests}"
jobs="${MOVIK_JOBS:-$(nproc)}"

stage_names=()
stage_seconds=()
command_start=$(date +%s%N)
print_stages() {
  local status=$?
  ((${#stage_names[@]})) || return "$status"
  echo
  echo "== time per stage ($jobs jobs)"
  local i
  for i in "${!stage_names[@]}"; do
    printf '  %-28s %7.1f s\n' "${stage_names[$i]}" "${stage_seconds[$i]}"
  done
  printf '  %-28s %7.1f s\n' "whole command" "$(( $(date +%s%N) - command_start ))e-9"
  return "$status"
}
trap print_stages EXIT

# stage NAME COMMAND...: runs the command and records its time (a failure still records it).
stage() {
  local name="$1" start status=0 index=${#stage_names[@]}
  shift
  stage_names+=("$name")
  stage_seconds+=(0)
  start=$(date +%s%N)
  "$@" || status=$?
  stage_seconds[index]="$(( $(date +%s%N) - start ))e-9"
  return "$status"
}

stage "install" bash scripts/deps.sh
stage "configure" cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DMOVIK_SANITIZE=address;undefined" -DMOVIK_PRECOMPILED_HEADERS=ON -DMOVIK_WERROR=ON >/dev/null
stage "build" cmake --build "$build_dir" --parallel "$jobs"

# shellcheck source=sanitizers/env.sh
source scripts/sanitizers/env.sh
export QT_QPA_PLATFORM=offscreen

# Extra checks that come with the tree (layers, Windows-only sources, fuzzers, ...). They are
# independent and mostly single-threaded (each fuzzer runs for a fixed time on one core): with four
# or more jobs they run side by side, each with its output in a log that is printed after it, so a
# fuzzer never shares its core with a build; with fewer, one after the other.
checks=()
for check in scripts/checks/*.sh; do
  [[ -e "$check" ]] && checks+=("$check")
done
run_checks_side_by_side() {
  local logs="$build_dir/check-logs" check name pids=() status=0 i
  mkdir -p "$logs"
  for check in "${checks[@]}"; do
    name="$(basename "$check" .sh)"
    ( start=$(date +%s%N)
      bash "$check" "$build_dir" >"$logs/$name.log" 2>&1
      code=$?
      echo "$(( $(date +%s%N) - start ))e-9" >"$logs/$name.seconds"
      exit "$code" ) &
    pids+=($!)
  done
  for i in "${!checks[@]}"; do
    name="$(basename "${checks[$i]}" .sh)"
    wait "${pids[$i]}" || { status=1; echo "!! $name failed"; }
    echo "== $name.sh"
    cat "$logs/$name.log"
    stage_names+=("  check $name")
    stage_seconds+=("$(cat "$logs/$name.seconds")")
  done
  return "$status"
}
if ((jobs >= 4)); then
  stage "checks (side by side)" run_checks_side_by_side
else
  for check in "${checks[@]}"; do
    echo "== $(basename "$check")"
    stage "check $(basename "$check" .sh)" bash "$check" "$build_dir"
  done
fi

stage "tests" ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" --timeout 300
