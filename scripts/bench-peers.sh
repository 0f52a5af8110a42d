#!/usr/bin/env bash
# Cost per second of audio of this plug-in (still, typical and worst settings) next to two filter plug-ins from
# Debian's archive, in one run: 48 kHz, 512-sample blocks, 100 s of audio, median of three runs each.
#   ours:  vantrel_bench's hundredSecondsOfAudio (Google Benchmark)
#   peers: lv2bench (lilv-utils) on swh-lv2's "Hermes Filter" and mda-lv2's "RezFilter"
# Usage: scripts/bench-peers.sh [build-dir]   (default: build; configured and built as scripts/build.sh does)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-"$here/build"}
hermes=http://plugin.org.uk/swh-plugins/hermesFilter
rez=http://drobilla.net/plugins/mda/RezFilter

missing=()
for p in lilv-utils swh-lv2 mda-lv2; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

source "$here/scripts/ccache-env.sh"
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
cmake --build "$build_dir" --target vantrel_bench -j "$(nproc)"

# Milliseconds of processing per second of audio.
ours=$("$build_dir/tests/bench/vantrel_bench" --benchmark_filter='hundredSecondsOfAudio' --benchmark_format=csv 2>/dev/null |
    awk -F, '/_median"?,/ { gsub(/"/, "", $1); split($1, a, "setting:"); split(a[2], b, "/"); printf "%s %.3f\n", b[1], $3 / 100 }')
peer() { # uri: median of three lv2bench runs, in ms per second of audio
    for run in 1 2 3; do lv2bench -b 512 -n 4800000 "$1" | awk '{ print $1 * 1000 / 100 }'; done | sort -g | sed -n 2p
}
hermes_ms=$(peer "$hermes")
rez_ms=$(peer "$rez")
still=$(awk '$1 == 0 { print $2 }' <<< "$ours")
typical=$(awk '$1 == 1 { print $2 }' <<< "$ours")
worst=$(awk '$1 == 2 { print $2 }' <<< "$ours")

echo "Processing time per second of audio (48 kHz, 512-sample blocks, 100 s, median of 3), $(nproc) cores: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2-)"
printf '| %-34s | %9s | %12s | %12s |\n' "plug-in" "ms per s" "x Hermes" "x RezFilter"
printf '|%s|%s|%s|%s|\n' "------------------------------------" "-----------" "--------------" "--------------"
row() { awk -v n="$1" -v t="$2" -v h="$hermes_ms" -v r="$rez_ms" 'BEGIN { printf "| %-34s | %9.3f | %12.2f | %12.2f |\n", n, t, t / h, t / r }'; }
row "Vantrel Halcyra Filter, still" "$still"
row "Vantrel Halcyra Filter, typical" "$typical"
row "Vantrel Halcyra Filter, worst" "$worst"
row "swh-lv2 Hermes Filter (defaults)" "$hermes_ms"
row "mda-lv2 RezFilter (defaults)" "$rez_ms"
