#!/usr/bin/env bash
# Sanitizer gates, each in its own clang build folder:
#   asan  AddressSanitizer + UndefinedBehaviorSanitizer build of the unit tests, of the integration tests (the
#         headless host loading the bundle, both built with the sanitizers), and of the fuzzers, which then run a
#         bounded number of inputs from their committed corpus
#   tsan  ThreadSanitizer build of the concurrency test (audio thread against the message thread)
# Only the targets a gate needs are built. Reports are symbolized (file and line) by the llvm-symbolizer of the
# clang in use. Ends with the summary of scripts/stages.sh unless an outer script prints it.
# Usage: scripts/test-sanitizers.sh [asan] [tsan]   (default: both)
#   VANTREL_FUZZ=0   skips the fuzz runs of the asan gate
# The gate's fuzz runs are reproducible: a fixed seed and a fixed number of runs per fuzzer, so the gate gives the
# same answer every time; longer, random runs are done by hand (README). Their progress is shown only when a run
# fails.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/stages.sh"
source "$here/scripts/ccache-env.sh"
stages_begin
"$here/scripts/setup.sh" --sanitizers
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs
fuzz=${VANTREL_FUZZ:-1}
gates=("$@")
[ "${#gates[@]}" -gt 0 ] || gates=(asan tsan)

clang_major=$(clang -dumpversion | cut -d. -f1)
symbolizer=$(command -v "llvm-symbolizer-$clang_major" || true)
[ -n "$symbolizer" ] || { echo "no llvm-symbolizer-$clang_major: run scripts/setup.sh" >&2; exit 1; }
symbolize="external_symbolizer_path=$symbolizer:symbolize=1"

configure() { # build-dir sanitizers ON|OFF (whether to build the bundle and the host)
    local generator=(-G Ninja)
    [ -f "$1/CMakeCache.txt" ] && generator=()
    CC=clang CXX=clang++ cmake -S "$here" -B "$1" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        -DVANTREL_SANITIZE="$2" -DVANTREL_BUILD_PLUGIN="$3" -DVANTREL_BUILD_HOST="$3" -DVANTREL_BUILD_BENCHMARKS=OFF
}
# (Called as a stage, where a failing command does not stop the script: hence the &&.)
build_asan() { # fuzzer-no-link: coverage for the fuzzers, which share this build's JUCE and engine.
    configure "$1" fuzzer-no-link,address,undefined ON &&
        cmake --build "$1" --target vantrel_unit_tests vantrel_integration_tests vantrel_fuzz_state_chunk \
            vantrel_fuzz_value_text
}
build_tsan() {
    configure "$1" thread OFF && cmake --build "$1" --target vantrel_concurrency_tests
}

for gate in "${gates[@]}"; do
    case "$gate" in
        asan)
            dir="$here/build-asan"
            if stage_build "ASan/UBSan build" build_asan "$dir"; then
                export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:$symbolize"
                export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:$symbolize"
                stage_gtest "ASan/UBSan unit tests" "$dir/tests/vantrel_unit_tests" --gtest_brief=1
                # The host, started by the integration tests, inherits the sanitizer options: a leak or memory error
                # in it or in the bundle fails the host run, and with it the test.
                stage_ctest "ASan/UBSan integration tests" "$dir" -L integration -j "$jobs"
                if [ "$fuzz" != 0 ]; then
                    for fuzzer in state_chunk value_text; do
                        work=$(mktemp -d)
                        cp "$here/tests/fuzz/corpus/$fuzzer"/* "$work/"
                        runs=20000
                        [ "$fuzzer" = value_text ] && runs=600000
                        stage_step "ASan/UBSan fuzz run $fuzzer ($runs inputs)" \
                            "$dir/tests/fuzz/vantrel_fuzz_$fuzzer" -seed=1 -runs="$runs" -max_len=4096 -timeout=30 \
                            -artifact_prefix="$dir/" "$work"
                        rm -rf "$work"
                    done
                else
                    stage_record_not_run "ASan/UBSan fuzz runs" "VANTREL_FUZZ=0"
                fi
            fi
            ;;
        tsan)
            dir="$here/build-tsan"
            if stage_build "TSan build" build_tsan "$dir"; then
                export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:$symbolize"
                stage_gtest "TSan concurrency tests" "$dir/tests/concurrency/vantrel_concurrency_tests" --gtest_brief=1
            fi
            ;;
        *) echo "usage: $0 [asan] [tsan]" >&2; exit 2 ;;
    esac
done
stages_end
