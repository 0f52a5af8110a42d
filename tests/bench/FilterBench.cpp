/*
 * Times MainAudioProcessor::processSample in both filter characters at eight stages a side, and
 * one GrungeLadder alone, over a fixed 512-frame block of two sines. The processor benches set the
 * mode, stage counts, resonance gains and coefficients straight on the processor's members, so
 * each call runs that chain without a block driver; every bench reports time per stereo frame.
 */
#include <benchmark/benchmark.h>

#include "engine/ButterworthCascade.h"
#include "engine/GrungeLadder.h"
#include "engine/MainAudioProcessor.h"
#include "engine/PeakingBiquad.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

std::vector<StereoSample> makeInput()
{
    std::vector<StereoSample> input ((size_t) blockSize);
    for (size_t n = 0; n < input.size(); ++n)
        input[n] = { (float) std::sin (0.031 * (double) n), (float) std::sin (0.017 * (double) n) };
    return input;
}

/** Reports the time per stereo sample (the inverse rate of samples, printed in ns). */
void reportPerStereoSample (benchmark::State& state)
{
    // Each iteration is one block, so 1000 iterations count 512,000 frames; kIsRate divides by the
    // elapsed time and kInvert turns that rate into seconds per frame.
    const double samples = (double) state.iterations() * blockSize;
    state.counters["time_per_stereo_sample"] =
        benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

// processSample in the Butterworth character, 48 dB/oct on both sides, both resonance peaks active.
static void BM_ButterworthChain48dBBothPeaks (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    MainAudioProcessor p;
    // Set through the base class as a normalized value; the stage counts below match the 8 passed
    // to each setup.
    static_cast<juce::AudioProcessorParameter*> (p.filterModeParam)->setValue (0.0f);
    p.hpStages = p.lpStages = 8;
    p.hpResoGain = p.lpResoGain = 2.5f;
    p.hpButterworth->setup (rate, 200.0, 8, true);
    p.lpButterworth->setup (rate, 5000.0, 8, false);
    p.hpPeak->updateCoefficients (rate, 200.0, 0.5);
    p.lpPeak->updateCoefficients (rate, 4500.0, 0.5);

    const auto input = makeInput();
    for (auto _ : state)
        for (const auto& in : input)
            benchmark::DoNotOptimize (p.processSample (in));

    reportPerStereoSample (state);
}
BENCHMARK (BM_ButterworthChain48dBBothPeaks);

// processSample in the Grunge Ladder character, eight stages on both sides.
static void BM_GrungeChain8Stages (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    MainAudioProcessor p;
    // The same normalized call as in the first bench, with another value, selects the ladder
    // chain.
    static_cast<juce::AudioProcessorParameter*> (p.filterModeParam)->setValue (1.0f / 9.0f);
    p.hpStages = p.lpStages = 8;
    p.hpLadder->setup (rate, 200.0, 8, true, 2.5);
    p.lpLadder->setup (rate, 5000.0, 8, false, 2.5);

    const auto input = makeInput();
    for (auto _ : state)
        for (const auto& in : input)
            benchmark::DoNotOptimize (p.processSample (in));

    reportPerStereoSample (state);
}
BENCHMARK (BM_GrungeChain8Stages);

// One ladder alone, eight stages.
static void BM_GrungeLadder8Stages (benchmark::State& state)
{
    GrungeLadder ladder;
    ladder.setup (rate, 5000.0, 8, false, 2.5);

    const auto input = makeInput();
    for (auto _ : state)
        for (const auto& in : input)
        {
            // The ladder works in double, so each float sample is widened, and both results are
            // kept from being optimized away.
            double l = in.left, r = in.right;
            ladder.processStereo (l, r);
            benchmark::DoNotOptimize (l);
            benchmark::DoNotOptimize (r);
        }

    reportPerStereoSample (state);
}
BENCHMARK (BM_GrungeLadder8Stages);
