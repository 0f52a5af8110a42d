#!/usr/bin/env bash
# Checks both ways the i386 build runs its programs, whatever this machine's kernel can do: it configures the i386
# build (without building it) once for each choice of cmake/toolchain-i386.cmake, natively under linux32 and through
# qemu-i386, and checks the commands CMake generated. Every command that runs a built program (JUCE's manifest
# helper after the bundle is linked, the test discovery, the tests, the headless host started by the integration
# tests) must name the program by its path behind the chosen runner, and the module must lie in Contents/i686-linux.
# It also checks that a program started under linux32 reads i686 as its machine name, as a 32-bit host does on a
# 32-bit system (the folder name the VST3 module loader takes from uname).
# Usage: tests/toolchain/check-i386-runner.sh [work-dir]   (default: build-i386-check in the clone)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-"$here/build-i386-check"}
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

machine=$(linux32 uname -m)
[ "$machine" = i686 ] || fail "linux32 uname -m reads '$machine', not i686"

check_choice() { # native ON|OFF, runner
    local native=$1 runner=$2 dir ninja post executors
    dir="$work/native-$native"
    echo "== VANTREL_I386_NATIVE=$native: runner $runner"
    rm -rf "$dir"
    mkdir -p "$dir"
    if ! "$here/scripts/build.sh" --configure-only "$dir" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-i386.cmake" \
            -DVANTREL_I386_NATIVE="$native" -DVANTREL_BUILD_BENCHMARKS=OFF \
            -DVANTREL_INTERCHANGE_PEER_BUILD="$here/build" > "$dir/configure.log" 2>&1; then
        cat "$dir/configure.log"
        fail "configuring with VANTREL_I386_NATIVE=$native"
        return
    fi
    ninja="$dir/build.ninja"

    # JUCE's post-build step of the bundle: the manifest helper by its path, behind the runner.
    post=$(grep -E '^  POST_BUILD = .*juce_vst3_helper' "$ninja" | tr '&' '\n' | grep -F 'juce_vst3_helper' || true)
    [ -n "$post" ] || fail "no post-build step runs juce_vst3_helper"
    grep -qF " $runner $dir/plugin/juce_vst3_helper -create" <<< "$post" \
        || fail "the manifest helper is not run as '$runner $dir/plugin/juce_vst3_helper': $post"
    if grep -qE '(^|[ ;])juce_vst3_helper -create' <<< "$post"; then
        fail "the manifest helper is named without its path: $post"
    fi

    grep -qF 'Contents/i686-linux/Vantrel$ Halcyra$ Filter$ 32bit.so' "$ninja" \
        || fail "the module is not linked into Contents/i686-linux"

    # Test discovery runs every test program behind the runner.
    executors=$(grep -oE 'TEST_EXECUTOR=[^ ]*' "$ninja" | sort -u)
    [ "$executors" = "TEST_EXECUTOR=$runner" ] || fail "test discovery runs the programs with: ${executors:-nothing}"

    grep -qF "\"$runner\" \"$dir/tests/vantrel_unit_tests\" \"--gtest_filter=EditorPicture.*\"" \
        "$dir/tests/CTestTestfile.cmake" || fail "the desktop-window picture test does not run behind $runner"
    grep -qF "\"$dir/tests/interchange/vantrel_interchange\" \"$runner\"" "$dir/tests/interchange/CTestTestfile.cmake" \
        || fail "the interchange check does not run the i386 tool behind $runner"
    grep -qF "#define VANTREL_HOST_EMULATOR \"$runner\"" "$dir/tests/integration/IntegrationPaths.h" \
        || fail "the integration tests do not start the headless host behind $runner"
    if [ "$native" = ON ]; then
        grep -qF "\"$dir/tests/interchange/vantrel_interchange\" \"$qemu\"" "$dir/tests/interchange/CTestTestfile.cmake" \
            || fail "natively, the interchange check does not run once more through qemu-i386"
    fi
}

mkdir -p "$work"
linux32=$(command -v linux32)
qemu=$(command -v qemu-i386 || true)
check_choice ON "$linux32"
if [ -n "$qemu" ]; then
    check_choice OFF "$qemu"
else
    fail "qemu-i386 is not installed (scripts/setup.sh --i386 installs it)"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "both runners generate the expected commands"
