// Whole-processBlock cost in four settings at 48 kHz in 512-sample blocks with a playing host (one position per
// block, as a VST3 host hands it): "still" (the defaults), "typical" (one LFO on the lowpass cut-off at 24 dB/oct),
// "worst" (everything moves, Butterworth) and "grungeWorst" (the same in the Grunge Ladder character).
// Reported as nanoseconds per stereo sample; times 0.048 that is milliseconds per second of stereo audio. The
// measured blocks follow one second of warm-up. Under callgrind, the instructions per measured block are the
// cost of processBlock called from processBlockBench (not from warmUp) divided by its calls.
//
// Compare two builds in one interleaved run on one pinned core, for example (the filter leaves out the training
// entries at the end of this file):
//   for round in 1 2 3 4 5; do for b in old new; do
//     taskset -c 3 $b/tests/bench/vantrel_bench --benchmark_filter='processBlockBench/(still|typical|worst|grungeWorst)$'
//   done; done

#include <benchmark/benchmark.h>

#include "engine/MainAudioProcessor.h"
#include "tests/unit/EngineSettings.h"
#include "tests/unit/FakePlayHead.h"

namespace
{
    enum class Setting { still, typical, worst, grungeWorst };

    constexpr int blockSize = 512;
    constexpr double rate = 48000.0;

    /** Plays one block with the transport moved on by a block, the way a host calls the plug-in. */
    void playBlock (MainAudioProcessor& processor, FakePlayHead& playHead, double& ppq, juce::AudioBuffer<float>& buffer,
                    const juce::AudioBuffer<float>& input, juce::MidiBuffer& midi)
    {
        buffer.makeCopyOf (input, true);
        ppq += blockSize / rate * 2.0;
        playHead.setTransport (120.0, ppq);
        processor.processBlock (buffer, midi);
    }

    /** One second of audio before the measurement, so that the glides from the start have arrived. Kept out of
        line, so that a profile tells its blocks from the measured ones. */
    [[gnu::noinline]] void warmUp (MainAudioProcessor& processor, FakePlayHead& playHead, double& ppq,
                                   juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& input,
                                   juce::MidiBuffer& midi)
    {
        for (int block = 0; block < (int) rate / blockSize; ++block)
            playBlock (processor, playHead, ppq, buffer, input, midi);
    }

    void processBlockBench (benchmark::State& state, Setting setting)
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        FakePlayHead playHead;
        MainAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.setPlayHead (&playHead);
        processor.seedRandomEnginesForTesting (1);
        if (setting == Setting::typical)
            EngineSettings::applyTypical (processor);
        else if (setting == Setting::worst || setting == Setting::grungeWorst)
            EngineSettings::applyWorst (processor);
        if (setting == Setting::grungeWorst)
            EngineSettings::setChoice (processor.filterModeParam, 1);
        processor.prepareToPlay (rate, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (1);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
        const juce::AudioBuffer<float> input (buffer);

        double ppq = 1.0;
        warmUp (processor, playHead, ppq, buffer, input, midi);

        for (auto _ : state)
        {
            playBlock (processor, playHead, ppq, buffer, input, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        processor.setPlayHead (nullptr);
        const double samples = (double) state.iterations() * blockSize;
        state.counters["ns/sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
} // namespace

BENCHMARK_CAPTURE (processBlockBench, still, Setting::still)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (processBlockBench, typical, Setting::typical)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (processBlockBench, worst, Setting::worst)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (processBlockBench, grungeWorst, Setting::grungeWorst)->Unit (benchmark::kMicrosecond);

// The training run of a profile-guided build (scripts/build.sh --profile-guided): the four settings for a fixed
// number of blocks each, so that the profile, and with it the optimised code, is the same at every run.
constexpr int trainingBlocks = 400;
BENCHMARK_CAPTURE (processBlockBench, training_still, Setting::still)->Iterations (trainingBlocks);
BENCHMARK_CAPTURE (processBlockBench, training_typical, Setting::typical)->Iterations (trainingBlocks);
BENCHMARK_CAPTURE (processBlockBench, training_worst, Setting::worst)->Iterations (trainingBlocks);
BENCHMARK_CAPTURE (processBlockBench, training_grungeWorst, Setting::grungeWorst)->Iterations (trainingBlocks);
