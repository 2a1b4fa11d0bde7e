#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer
# into their own folder (build-tests, or $MOVIK_TEST_BUILD_DIR), runs the checks of
# scripts/checks/ and then every test headless. Any sanitizer report fails the test that made it.
# MOVIK_JOBS: parallel build jobs and tests (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build_dir="${MOVIK_TEST_BUILD_DIR:-build-tests}"
MOVIK_BUILD_DIR="$build_dir" bash scripts/build.sh "-DMOVIK_SANITIZE=address;undefined"
# shellcheck source=sanitizers/env.sh
source scripts/sanitizers/env.sh
export QT_QPA_PLATFORM=offscreen

# Extra checks that come with the tree (layers, Windows-only sources, fuzzers, ...).
for check in scripts/checks/*.sh; do
  [[ -e "$check" ]] || continue
  echo "== $(basename "$check")"
  bash "$check" "$build_dir"
done

ctest --test-dir "$build_dir" --output-on-failure --parallel "${MOVIK_JOBS:-$(nproc)}" --timeout 300
