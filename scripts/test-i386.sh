#!/usr/bin/env bash
# Builds the 32-bit x86 deliverable into build-i386 from the same sources and runs its tests as i386 programs
# (through qemu-i386 where the kernel cannot execute 32-bit code).
# Usage: scripts/test-i386.sh
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh" --i386
"$here/scripts/build.sh" "$here/build-i386" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-i386.cmake" \
    -DVANTREL_BUILD_BENCHMARKS=OFF -DVANTREL_INTERCHANGE_PEER_BUILD="$here/build"
cd "$here/build-i386"
ctest --output-on-failure -j "$(nproc)"
