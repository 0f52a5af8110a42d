// The whole plug-in on 100 seconds of stereo noise at 48 kHz in 512-sample blocks, as scripts/bench-peers.sh
// compares it with other filter plug-ins: still (defaults), typical (one LFO on the lowpass cut-off, 24 dB/oct)
// and worst (everything modulated, 48 dB/oct with resonance).

#include <benchmark/benchmark.h>

#include "../support/ProcessorSettings.h"

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int blocksIn100Seconds = 9375;

    void BM_HundredSecondsOfAudio (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        MainAudioProcessor processor;
        processor.seedRandomEnginesForTesting (1);
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
        if (state.range (0) == 1)
            processor_settings::modulateLowpass (processor);
        if (state.range (0) == 2)
            processor_settings::modulateEverything (processor);

        juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
        juce::Random random (2);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                input.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
        juce::MidiBuffer midi;

        for (auto _ : state)
            for (int block = 0; block < blocksIn100Seconds; ++block)
            {
                buffer.makeCopyOf (input, true);
                processor.processBlock (buffer, midi);
                benchmark::DoNotOptimize (buffer.getReadPointer (0));
            }
    }
} // namespace

BENCHMARK (BM_HundredSecondsOfAudio)->ArgName ("config")->Arg (0)->Arg (1)->Arg (2)
    ->Iterations (1)->Repetitions (3)->ReportAggregatesOnly (true)->Unit (benchmark::kMillisecond);
