#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (headless).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
build_dir="${MOVIK_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen

# Extra checks that come with the tree (Windows-only sources, fuzzers, ...).
for check in scripts/checks/*.sh; do
  [[ -e "$check" ]] || continue
  echo "== $(basename "$check")"
  bash "$check" "$build_dir"
done

ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 300
