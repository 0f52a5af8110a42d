#!/usr/bin/env bash
# Configures and builds the project into a build folder (default: build): every target, or only the ones named.
# With --profile-guided the product's sources are optimised with a profile of the benchmark settings (see
# VANTREL_PROFILE_USE in CMakeLists.txt): the training folder <build-dir>-profile is built and its training run
# made first, each time, so that the profile follows the sources.
# With --configure-only a new build folder is configured and nothing is built (the checks of generated commands).
# Usage: scripts/build.sh [--profile-guided | --configure-only] [--target TARGET]... [build-dir] [extra cmake arguments...]
# Jobs: CMAKE_BUILD_PARALLEL_LEVEL when set, else one per core.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
profile_guided=0
configure_only=0
targets=()
while [ "${1:-}" = --target ] || [ "${1:-}" = --profile-guided ] || [ "${1:-}" = --configure-only ]; do
    case "$1" in
        --profile-guided) profile_guided=1; shift ;;
        --configure-only) configure_only=1; shift ;;
        *) targets+=(--target "$2"); shift 2 ;;
    esac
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
[ "$configure_only" = 0 ] || exit 0
if [ "$profile_guided" = 1 ]; then
    # The training folder lies beside the build folder, at the same depth, so that the compiler cache serves JUCE's
    # objects to both. Its training run always starts from an empty profile.
    build_dir=$(cd "$build_dir" && pwd)
    training_dir="$build_dir-profile"
    "$0" --target vantrel_bench "$training_dir" -DVANTREL_PROFILE_GENERATE="$training_dir/training" "$@"
    # The profile also records some pointer values (for the alignment of copies): the run goes without address
    # randomisation where the machine allows it and with a fixed environment, so that its profile repeats.
    no_aslr=()
    setarch "$(uname -m)" -R true 2>/dev/null && no_aslr=(setarch "$(uname -m)" -R)
    rm -rf "$training_dir/training"
    env -i HOME="$HOME" "${no_aslr[@]}" "$training_dir/tests/bench/vantrel_bench" \
        --benchmark_filter='^processBlockBench/training_' >/dev/null
    # The profile is used from a folder named by its content: the compiler cache sees a new profile as a new
    # command line, and an unchanged profile leaves the build as it is.
    digest=$(cd "$training_dir/training" && find . -type f -print0 | sort -z | xargs -0 sha256sum | sha256sum | cut -c1-16)
    profile_dir="$training_dir/profile-$digest"
    if [ ! -d "$profile_dir" ]; then
        rm -rf "$training_dir"/profile-*
        cp -R "$training_dir/training" "$profile_dir"
    fi
    grep -qxF "VANTREL_PROFILE_USE:PATH=$profile_dir" "$build_dir/CMakeCache.txt" \
        || cmake "$build_dir" -DVANTREL_PROFILE_USE="$profile_dir" >/dev/null
elif grep -q '^VANTREL_PROFILE_USE:PATH=.' "$build_dir/CMakeCache.txt"; then
    cmake "$build_dir" -DVANTREL_PROFILE_USE= >/dev/null
fi
cmake --build "$build_dir" -j "$jobs" "${targets[@]}"
