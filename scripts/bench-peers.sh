#!/usr/bin/env bash
# The peer comparison: CPU time per second of stereo audio (48 kHz, 512-frame blocks, white noise, denormals
# flushed) of this plug-in, run through its VST3 bundle by vantrel_host --time with a playing transport, next to
# filter plug-ins from Debian's archive, run through lilv by vantrel_lv2_host with their controls set and swept
# once per block as automation would move them (a mono peer runs as two instances, one per channel).
# One interleaved run: each round runs every contender once, each in a process of its own, all pinned to one core.
# Prints min/median/max per contender and its ratio to swh's Hermes Filter, the median over the rounds of the
# ratio within a round. Not part of CI.
# Usage: scripts/bench-peers.sh [build-dir]   (default: build)
#   VANTREL_BENCH_ROUNDS    rounds (default 7)
#   VANTREL_BENCH_SECONDS   seconds of audio per run (default 60)
#   VANTREL_BENCH_CPU       the core to pin to (default: the last one this shell may use)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-"$here/build"}
rounds=${VANTREL_BENCH_ROUNDS:-7}
seconds=${VANTREL_BENCH_SECONDS:-60}
cpu=${VANTREL_BENCH_CPU:-$(taskset -cp $$ | awk -F'[ ,-]' '{ print $NF }')}

"$here/scripts/setup.sh"
missing=()
for p in liblilv-dev swh-lv2 x42-plugins lsp-plugins-lv2 calf-plugins mda-lv2; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# build.sh configures a new build folder with the LV2 host on; a folder configured before gets it switched on here.
[ -f "$build_dir/CMakeCache.txt" ] && cmake -S "$here" -B "$build_dir" -DVANTREL_BUILD_LV2_HOST=ON >/dev/null
"$here/scripts/build.sh" --profile-guided --target vantrel_host --target vantrel_lv2_host \
    --target VantrelHalcyraFilter_VST3 "$build_dir" -DVANTREL_BUILD_LV2_HOST=ON

host=("$build_dir/tools/vantrel_host" --plugin
      "$build_dir/plugin/VantrelHalcyraFilter_artefacts/Release/VST3/Vantrel Halcyra Filter.vst3"
      --time --signal noise --channels 2 --rate 48000 --block 512 --seconds "$seconds" --position moving)
lv2=("$build_dir/tools/vantrel_lv2_host" --rate 48000 --block 512 --seconds "$seconds")

# This plug-in's settings, as normalised values (a choice's index over its steps less one), the same as
# tests/unit/EngineSettings.h applies to the processor.
typical=(--set lp_mode=0.333333343 --set lp_freq=0.6 --set lfo1T_lpf=0.7)
worst=(--set hp_mode=0.444444448 --set lp_mode=0.444444448 --set hp_freq=0.2 --set lp_freq=0.7
       --set hp_reso=0.6 --set lp_reso=0.7 --set lfo1_speed=0.6 --set lfo2_speed=0.7
       --set lfo1_curve=0.3 --set lfo2_curve=0.3 --set lfo1_shape=0 --set lfo1_sync=0.222222224
       --set lfo2_shape=0.172413796)
for target in T_hpf T_lpf T_hpr T_lpr; do worst+=(--set "lfo1$target=0.6" --set "lfo2$target=0.6"); done
worst+=(--set lfo1T_lfo2=0.6 --set lfo2T_lfo1=0.6)
for j in 0 1 2 3 4 5 6 7 8 9; do
    worst+=(--set "seq$((j + 1))_hpf=$( [ $((j % 2)) -eq 0 ] && echo 0.6 || echo 0.45 )"
            --set "seq$((j + 1))_lpf=$( [ $((j % 3)) -eq 0 ] && echo 0.4 || echo 0.55 )")
done

names=("Vantrel Halcyra Filter, still (defaults)"
       "Vantrel Halcyra Filter, typical (LFO 1 on the lowpass, 24 dB/oct)"
       "Vantrel Halcyra Filter, worst (both LFOs on everything, sequencer, 48 dB/oct both sides, resonance)"
       "Vantrel Halcyra Filter, worst in Grunge Ladder"
       "swh Hermes Filter, 3 filters, both LFOs on each, resonance 0.9 (2 mono instances)"
       "x42 fil4, highpass and lowpass, Q 1.4, both swept per block"
       "LSP parametric EQ x16, highpass and lowpass x4, Q 5, both swept per block"
       "Calf Filter, 36 dB/oct lowpass, resonance 20, swept per block"
       "mda RezFilter, defaults (its LFO and envelope on)")
hermes=4

contender() { # index: runs it once on the pinned core and prints its ms per second of audio
    local run
    case "$1" in
        0) run=("${host[@]}") ;;
        1) run=("${host[@]}" "${typical[@]}") ;;
        2) run=("${host[@]}" "${worst[@]}") ;;
        3) run=("${host[@]}" "${worst[@]}" --set filtmode=0.111111112) ;;
        4) run=("${lv2[@]}" --plugin http://plugin.org.uk/swh-plugins/hermesFilter --instances 2
                --set lfo1_freq=1 --set lfo2_freq=0.3
                --set filt1_type=1 --set filt1_freq=1000 --set filt1_q=0.8 --set filt1_res=0.9 --set filt1_lfo1=400 --set filt1_lfo2=300
                --set filt2_type=2 --set filt2_freq=200 --set filt2_q=0.8 --set filt2_res=0.9 --set filt2_lfo1=150 --set filt2_lfo2=100
                --set filt3_type=3 --set filt3_freq=3000 --set filt3_q=0.8 --set filt3_res=0.9 --set filt3_lfo1=500 --set filt3_lfo2=800) ;;
        5) run=("${lv2[@]}" --plugin 'http://gareus.org/oss/lv2/fil4#stereo'
                --set HighPass=1 --set HPQ=1.4 --set LowPass=1 --set LPQ=1.4
                --sweep HPfreq=20:1000:0.5 --sweep LPfreq=500:20000:0.3) ;;
        6) run=("${lv2[@]}" --plugin http://lsp-plug.in/plugins/lv2/para_equalizer_x16_stereo
                --set ft_0=2 --set fm_0=2 --set s_0=3 --set q_0=5 --set ft_1=4 --set fm_1=2 --set s_1=3 --set q_1=5
                --sweep f_0=40:1000:0.5 --sweep f_1=500:16000:0.3) ;;
        7) run=("${lv2[@]}" --plugin http://calf.sourceforge.net/plugins/Filter --set mode=2 --set res=20
                --sweep freq=200:8000:0.5) ;;
        8) run=("${lv2[@]}" --plugin http://drobilla.net/plugins/mda/RezFilter) ;;
    esac
    taskset -c "$cpu" "${run[@]}" 2>>"$notes" | awk -F'\t' '$1 == "time" { print $4 }'
}

results=$(mktemp) notes=$(mktemp)
trap 'rm -f "$results" "$notes"' EXIT
count=${#names[@]}
for ((round = 0; round < rounds; ++round)); do
    for ((k = 0; k < count; ++k)); do
        i=$(((k + round) % count)) # each round starts one contender later
        ms=$(contender "$i") || ms=
        [ -n "$ms" ] || { echo "bench-peers: ${names[$i]} did not run:" >&2; cat "$notes" >&2; exit 1; }
        echo "$round $i $ms" >> "$results"
    done
    echo "bench-peers: round $((round + 1)) of $rounds done" >&2
done

echo
echo "CPU time per second of stereo audio at 48 kHz in 512-frame blocks (ms per s), $seconds s of white noise per run,"
echo "$rounds interleaved rounds pinned to core $cpu of $(nproc --all):$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2-), $(date -u +%Y-%m-%d)"
echo "(x Hermes: the median over the rounds of the ratio to Hermes Filter in the same round)"
echo
printf '%s\n' "${names[@]}" | awk -v hermes="$hermes" -v results="$results" '
    function median(values, n,    sorted, i, j, v) {
        for (i = 1; i <= n; ++i) { # insertion sort: plain awk has no sort
            v = values[i]
            for (j = i - 1; j >= 1 && sorted[j] > v; --j) sorted[j + 1] = sorted[j]
            sorted[j + 1] = v
        }
        return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
    }
    { name[NR - 1] = $0 }
    END {
        while ((getline line < results) > 0) { split(line, f, " "); ms[f[1], f[2]] = f[3]; rounds = f[1] + 1 }
        print "| plug-in, setting | min | median | max | x Hermes |"
        print "|---|---:|---:|---:|---:|"
        for (i = 0; i < NR; ++i) {
            for (r = 0; r < rounds; ++r) { t[r + 1] = ms[r, i]; x[r + 1] = ms[r, i] / ms[r, hermes] }
            lo = hi = t[1]
            for (r = 2; r <= rounds; ++r) { if (t[r] < lo) lo = t[r]; if (t[r] > hi) hi = t[r] }
            printf "| %s | %.2f | %.2f | %.2f | %.2f |\n", name[i], lo, median(t, rounds), hi, median(x, rounds)
        }
    }'
if [ -s "$notes" ]; then
    echo
    echo "Said by the hosts:"
    sort -u "$notes"
fi
