// The audio thread processes blocks while the message thread does what a host and the editor do meanwhile: it moves
// every parameter, saves and loads the state and opens and closes the editor. Under ThreadSanitizer any unguarded
// access shared by the two threads fails the run; in every build the output must stay finite.

#include <gtest/gtest.h>

#include "engine/MainAudioProcessor.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    juce::MemoryBlock saveState (juce::AudioProcessor& processor)
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        return chunk;
    }

    void loadState (juce::AudioProcessor& processor, const juce::MemoryBlock& chunk)
    {
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    }
} // namespace

TEST (Concurrency, AudioRunsWhileMessageThreadMovesParametersLoadsStateAndOpensEditor)
{
    juce::ScopedJuceInitialiser_GUI juce;
    MainAudioProcessor processor;
    processor.seedRandomEnginesForTesting (7);
    processor.setPlayConfigDetails (2, 2, rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    juce::Random random (42);
    const auto defaults = saveState (processor);
    for (auto* parameter : processor.getParameters())
        parameter->setValue (random.nextFloat());
    const auto moved = saveState (processor);
    loadState (processor, defaults);

    std::atomic<bool> stop { false };
    std::atomic<int> blocksDone { 0 };
    std::atomic<bool> allFinite { true };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random noise (1);

        while (! stop.load())
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, noise.nextFloat() * 2.0f - 1.0f);

            processor.processBlock (buffer, midi);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                        allFinite.store (false);

            blocksDone.fetch_add (1);
        }
    });

    for (int round = 0; round < 120 || blocksDone.load() < 120; ++round)
    {
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (random.nextFloat());

        loadState (processor, round % 2 == 0 ? moved : defaults);
        saveState (processor);

        if (round % 10 == 0)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);

            // The editor's timer, run by hand: the message loop is not running in this test.
            if (auto* timer = dynamic_cast<juce::Timer*> (editor.get()))
                for (int tick = 0; tick < 3; ++tick)
                    timer->timerCallback();
        }
    }

    stop.store (true);
    audio.join();

    EXPECT_TRUE (allFinite.load());
    EXPECT_GE (blocksDone.load(), 120);
}
