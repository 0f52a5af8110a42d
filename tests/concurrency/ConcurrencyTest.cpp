// The audio thread processes blocks while the message thread does what a host and the editor do meanwhile: it moves
// every parameter, saves and loads the state and opens and closes the editor. Under ThreadSanitizer any unguarded
// access shared by the two threads fails the run; in every build the output must stay finite.

#include <gtest/gtest.h>

#include "engine/MainAudioProcessor.h"

#include <atomic>
#include <cmath>
#include <functional>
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

    // The message thread's work runs from a timer inside the message loop, so that the editor's own timer runs too
    // while its window is open.
    struct MessageThreadWork : juce::Timer
    {
        std::function<bool()> step;
        void timerCallback() override
        {
            if (! step())
            {
                stopTimer();
                juce::MessageManager::getInstance()->stopDispatchLoop();
            }
        }
    } work;

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    int round = 0;
    work.step = [&]
    {
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (random.nextFloat());

        loadState (processor, round % 2 == 0 ? moved : defaults);
        saveState (processor);

        // The editor stays open for 40 rounds of every 50.
        if (round % 50 == 0)
            editor.reset (processor.createEditorIfNeeded());
        else if (round % 50 == 40)
            editor.reset();

        ++round;
        return round < 250 || blocksDone.load() < 250;
    };
    work.startTimer (1);
    juce::MessageManager::getInstance()->runDispatchLoop();
    editor.reset();

    stop.store (true);
    audio.join();

    EXPECT_TRUE (allFinite.load());
    EXPECT_GE (blocksDone.load(), 250);
    EXPECT_GE (round, 250);
}
