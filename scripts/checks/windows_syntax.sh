#!/usr/bin/env bash
# Compile-checks the Windows-only sources (the host's entry point, platform layer and resource
# script, and the preferences store's write-through file replace with the rules it shares with
# POSIX) with MinGW, since no Windows build is made here. $1: the build folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir="${1:-build}"

compiler=x86_64-w64-mingw32-g++
windres=x86_64-w64-mingw32-windres
if ! command -v "$compiler" >/dev/null || ! command -v "$windres" >/dev/null; then
  echo "windows_syntax: $compiler / $windres not found (Debian package g++-mingw-w64-x86-64)" >&2
  exit 1
fi

sources=(
  src/host/platform/entry_win32.cpp
  src/host/platform/platform_win32.cpp
  src/host/platform/text_conversion.cpp
  src/host/platform/title_bar_theme.cpp
  src/data/storage/durable_file_win32.cpp
  src/data/storage/durable_file_rules.cpp
)
for source in "${sources[@]}"; do
  "$compiler" -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror \
    -DUNICODE -D_UNICODE -Isrc "$source"
done

# The tap-reader bridge's core uses std::thread and std::mutex, which need MinGW's POSIX thread
# model (the default win32 model of GCC 12 lacks them).
threaded_compiler=x86_64-w64-mingw32-g++-posix
if ! command -v "$threaded_compiler" >/dev/null; then
  echo "windows_syntax: $threaded_compiler not found (Debian package g++-mingw-w64-x86-64-posix)" >&2
  exit 1
fi
threaded_sources=(
  src/host/tap/alipay_touch_bridge.cpp
  src/host/tap/tap_sdk_path.cpp
  src/host/tap/tap_sdk_loader_win32.cpp
)
for source in "${threaded_sources[@]}"; do
  "$threaded_compiler" -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror \
    -DUNICODE -D_UNICODE -Isrc "$source"
done

out_dir="$build_dir/windows_check"
mkdir -p "$out_dir"
"$windres" -Isrc/host/resources src/host/resources/movik_pos.rc -O coff -o "$out_dir/movik_pos.res"
echo "windows_syntax: $(( ${#sources[@]} + ${#threaded_sources[@]} )) sources and the resource script compile for Windows"
