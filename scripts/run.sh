#!/usr/bin/env bash
# Installs what is missing, builds the program plainly (no sanitizers, no tests or benchmarks, and
# no precompiled headers, so that a source missing an include fails here) and starts the store
# workstation.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh -DMOVIK_SANITIZE= -DMOVIK_BUILD_TESTS=OFF -DMOVIK_BUILD_BENCH=OFF \
  -DMOVIK_PRECOMPILED_HEADERS=OFF
build_dir="${MOVIK_BUILD_DIR:-build}"
if [[ ! -x "$build_dir/movik_pos" ]]; then
  echo "Built. The program movik_pos is not part of the build yet."
  exit 0
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No desktop session here: starting movik_pos under xvfb-run (nothing will be visible)."
  echo "On a desktop, run $build_dir/movik_pos directly."
  exec xvfb-run -a "$build_dir/movik_pos"
fi
exec "$build_dir/movik_pos"
