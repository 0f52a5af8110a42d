#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test: the 64-bit build, the 32-bit x86 build
# (scripts/test-i386.sh) and the sanitizer builds (scripts/test-sanitizers.sh). Ends with one summary: each stage
# with its count of tests passed and failed, then "N passed, M failed" for the whole run; the exit status is
# non-zero when anything failed.
# Usage: scripts/test.sh
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/stages.sh"
stages_begin
"$here/scripts/setup.sh"
if stage_build "64-bit build" "$here/scripts/build.sh" --profile-guided "$here/build"; then
    stage_ctest "64-bit tests" "$here/build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
fi
stage_step "missing-tool check (summary and CI)" "$here/tests/stages/check-not-run.sh" "$here/build-not-run-check"
stage_script "i386 stages" "$here/scripts/test-i386.sh"
stage_script "sanitizer stages" "$here/scripts/test-sanitizers.sh"
stages_end
