#!/usr/bin/env bash
# Configures and builds everything into ./build (or $MOVIK_BUILD_DIR); further arguments go to
# CMake (scripts/test.sh passes the sanitizers). MOVIK_JOBS: parallel jobs (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${MOVIK_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build_dir" --parallel "${MOVIK_JOBS:-$(nproc)}"
