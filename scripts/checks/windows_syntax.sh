#!/usr/bin/env bash
# Compile-checks the Windows-only sources of the host (entry point, platform layer, resource
# script) with MinGW, since no Windows build is made here. $1: the build folder.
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
)
for source in "${sources[@]}"; do
  "$compiler" -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror \
    -DUNICODE -D_UNICODE -Isrc "$source"
done

out_dir="$build_dir/windows_check"
mkdir -p "$out_dir"
"$windres" -Isrc/host/resources src/host/resources/movik_pos.rc -O coff -o "$out_dir/movik_pos.res"
echo "windows_syntax: ${#sources[@]} sources and the resource script compile for Windows"
