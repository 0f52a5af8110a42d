#!/usr/bin/env bash
# Installs what the build needs, builds the plug-in bundle and the headless host (nothing else), installs the
# plug-in where Linux hosts look (~/.vst3) and filters a demo signal through the installed bundle with the headless
# host: white noise under a running transport at 128 bpm, the lowpass swept by LFO 1 locked to one bar. The result
# is out/demo.wav (32-bit float WAV, 48 kHz, stereo, 8 seconds).
# Usage: scripts/demo.sh
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
bundle_name="Vantrel Halcyra Filter.vst3"

"$here/scripts/setup.sh"
"$here/scripts/build.sh" --profile-guided --target VantrelHalcyraFilter_VST3 --target vantrel_host "$build"

install_dir="$HOME/.vst3"
mkdir -p "$install_dir"
rm -rf "${install_dir:?}/$bundle_name"
cp -R "$build/plugin/VantrelHalcyraFilter_artefacts/Release/VST3/$bundle_name" "$install_dir/"
echo "demo: installed $install_dir/$bundle_name"

# Normalised values: lp_freq 0.6 is about 1.26 kHz, lp_reso 0.4 is 40 %, lfo1_sync 3/9 is "Tempo",
# lfo1_mode 6/16 is "1 bar", lfo1T_lpf 0.9 is a depth of +80 % on the lowpass cut-off.
mkdir -p "$here/out"
"$build/tools/vantrel_host" --plugin "$install_dir/$bundle_name" \
    --set lp_freq=0.6 --set lp_reso=0.4 --set lfo1_sync=0.333333 --set lfo1_mode=0.375 --set lfo1T_lpf=0.9 \
    --render "$here/out/demo.wav" --signal noise --seconds 8 --rate 48000 --block 512 \
    --tempo 128 --time-sig 4/4 --position moving
echo "demo: wrote $here/out/demo.wav"
