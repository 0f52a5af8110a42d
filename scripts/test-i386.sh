#!/usr/bin/env bash
# Builds the 32-bit x86 deliverable into build-i386 from the same sources and runs its tests as i386 programs:
# natively (under linux32) where the kernel runs 32-bit programs, through qemu-i386 where it cannot
# (cmake/toolchain-i386.cmake finds out). Before that, the build is configured for both ways in build-i386-check and
# the commands CMake generates are checked (tests/toolchain/check-i386-runner.sh), so that the way this machine does
# not take is checked too. Ends with the summary of scripts/stages.sh unless an outer script prints it.
# Usage: scripts/test-i386.sh
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/stages.sh"
stages_begin
"$here/scripts/setup.sh" --i386
stage_step "i386 runner check (native and emulated commands)" \
    "$here/tests/toolchain/check-i386-runner.sh" "$here/build-i386-check"
if stage_build "i386 build" "$here/scripts/build.sh" "$here/build-i386" \
        -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-i386.cmake" \
        -DVANTREL_BUILD_BENCHMARKS=OFF -DVANTREL_INTERCHANGE_PEER_BUILD="$here/build"; then
    stage_ctest "i386 tests and 64/32-bit interchange" "$here/build-i386" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
fi
stages_end
