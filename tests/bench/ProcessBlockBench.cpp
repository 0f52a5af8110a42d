// Whole-processBlock cost in three settings, as nanoseconds per stereo sample at 48 kHz in 512-sample blocks.

#include <benchmark/benchmark.h>

#include "engine/MainAudioProcessor.h"
#include "tests/unit/EngineSettings.h"
#include "tests/unit/FakePlayHead.h"

namespace
{
    enum class Setting { still, typical, worst };

    void processBlockBench (benchmark::State& state, Setting setting)
    {
        constexpr int blockSize = 512;
        constexpr double rate = 48000.0;

        juce::ScopedJuceInitialiser_GUI juceInit;
        FakePlayHead playHead;
        MainAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.setPlayHead (&playHead);
        if (setting == Setting::typical)
            EngineSettings::applyTypical (processor);
        else if (setting == Setting::worst)
            EngineSettings::applyWorst (processor);
        processor.prepareToPlay (rate, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (1);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
        const juce::AudioBuffer<float> input (buffer);

        double ppq = 1.0;
        for (auto _ : state)
        {
            state.PauseTiming();
            buffer.makeCopyOf (input, true);
            ppq += blockSize / rate * 2.0;
            playHead.setTransport (120.0, ppq);
            state.ResumeTiming();

            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        processor.setPlayHead (nullptr);
        state.counters["ns/sample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
} // namespace

BENCHMARK_CAPTURE (processBlockBench, still, Setting::still)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (processBlockBench, typical, Setting::typical)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (processBlockBench, worst, Setting::worst)->Unit (benchmark::kMicrosecond);
