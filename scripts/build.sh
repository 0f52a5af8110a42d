#!/usr/bin/env bash
# Configures and builds the project into a build folder (default: build): every target, or only the ones named.
# Usage: scripts/build.sh [--target TARGET]... [build-dir] [extra cmake arguments...]
# Jobs: CMAKE_BUILD_PARALLEL_LEVEL when set, else one per core.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
targets=()
while [ "${1:-}" = --target ]; do
    targets+=(--target "$2")
    shift 2
done
build_dir=${1:-"$here/build"}
shift || true
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs
source "$here/scripts/ccache-env.sh"
# A build folder configured for another source tree (a moved or copied checkout) is configured afresh.
if [ -f "$build_dir/CMakeCache.txt" ] && ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$here" "$build_dir/CMakeCache.txt"; then
    rm -rf "$build_dir/CMakeCache.txt" "$build_dir/CMakeFiles"
fi
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@"
fi
cmake --build "$build_dir" -j "$jobs" "${targets[@]}"
