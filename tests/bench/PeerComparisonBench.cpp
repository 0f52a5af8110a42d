// The whole plug-in on 100 seconds of stereo noise at 48 kHz in 512-sample blocks, with a playing host, in the
// still, typical and worst settings, called directly: the counterpart of scripts/bench-peers.sh, which runs the
// same settings through the VST3 bundle next to other filter plug-ins.

#include <benchmark/benchmark.h>

#include "engine/MainAudioProcessor.h"
#include "tests/unit/EngineSettings.h"
#include "tests/unit/FakePlayHead.h"

namespace
{
    void hundredSecondsOfAudio (benchmark::State& state)
    {
        constexpr double rate = 48000.0;
        constexpr int blockSize = 512;
        constexpr int blocks = 9375; // 100 s

        juce::ScopedJuceInitialiser_GUI juceInit;
        FakePlayHead playHead;
        MainAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.setPlayHead (&playHead);
        processor.seedRandomEnginesForTesting (1);
        if (state.range (0) == 1)
            EngineSettings::applyTypical (processor);
        else if (state.range (0) == 2)
            EngineSettings::applyWorst (processor);
        processor.prepareToPlay (rate, blockSize);

        juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
        juce::Random random (1);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                input.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
        juce::MidiBuffer midi;

        for (auto _ : state)
        {
            double ppq = 1.0;
            for (int block = 0; block < blocks; ++block)
            {
                ppq += blockSize / rate * 2.0;
                playHead.setTransport (120.0, ppq);
                buffer.makeCopyOf (input, true);
                processor.processBlock (buffer, midi);
                benchmark::DoNotOptimize (buffer.getReadPointer (0));
            }
        }

        processor.setPlayHead (nullptr);
    }
} // namespace

// 0 still, 1 typical, 2 worst.
BENCHMARK (hundredSecondsOfAudio)->ArgName ("setting")->Arg (0)->Arg (1)->Arg (2)->Iterations (1)->Repetitions (3)
    ->ReportAggregatesOnly (true)->Unit (benchmark::kMillisecond)->UseRealTime();
