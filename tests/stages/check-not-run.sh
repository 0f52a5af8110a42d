#!/usr/bin/env bash
# Checks what the test command does where a test group's tool is missing, which a machine set up by
# scripts/setup.sh never shows: the build is configured (without building it) in a folder of its own with the leak
# checks' valgrind and the desktop-window test's xvfb-run named where they are not, and the stand-in tests run
# through the stage functions of scripts/stages.sh. Outside CI they must count as skipped and the summary must name
# each with its reason; under CI (CI=true) they must fail.
# Usage: tests/stages/check-not-run.sh [work-dir]   (default: build-not-run-check in the clone)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:-"$here/build-not-run-check"}
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

rm -rf "$dir"
mkdir -p "$dir"
if ! "$here/scripts/build.sh" --configure-only "$dir" -DVANTREL_BUILD_BENCHMARKS=OFF \
        -DVANTREL_VALGRIND=/nonexistent/valgrind -DVANTREL_XVFB_RUN=/nonexistent/xvfb-run > "$dir/configure.log" 2>&1; then
    cat "$dir/configure.log"
    echo "FAILED: configuring $dir"
    exit 1
fi

groups='vantrel_processor_leak_check|vantrel_bundle_leak_check|EditorPicture.InDesktopWindow'
summary_of() { # CI value: the summary of one stage that runs the stand-ins
    (
        unset VANTREL_STAGE_RESULTS
        export CI=$1
        source "$here/scripts/stages.sh"
        stages_begin
        stage_ctest "stand-ins" "$dir" -R "^($groups)\$" > /dev/null
        stages_end || true
    )
}

outside=$(summary_of "")
echo "$outside"
grep -qE '^stand-ins +0 passed +0 failed +3 skipped$' <<< "$outside" || fail "outside CI the stand-ins are not 3 skipped tests"
for line in "not run: vantrel_processor_leak_check (valgrind is not installed)" \
            "not run: vantrel_bundle_leak_check (valgrind is not installed)" \
            "not run: EditorPicture.InDesktopWindow (xvfb-run (package xvfb) is not installed)"; do
    grep -qxF "    $line" <<< "$outside" || fail "the summary does not say: $line"
done
grep -qxF '0 passed, 0 failed, 3 skipped' <<< "$outside" || fail "the total does not count the stand-ins as skipped"

under_ci=$(summary_of true)
echo "$under_ci"
grep -qxF '0 passed, 3 failed' <<< "$under_ci" || fail "under CI the missing tools do not fail the run"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "missing tools show in the summary, and fail under CI"
