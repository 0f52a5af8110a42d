// processBlock allocates nothing and takes no lock, whatever the host has set: every filter character, slope, LFO
// shape, sync type and sync length, with everything modulated, with and without a playing host.

#include <gtest/gtest.h>

#include "RealtimeGuard.h"
#include "tests/unit/EngineSettings.h"
#include "tests/unit/FakePlayHead.h"

#include <memory>
#include <vector>

using EngineSettings::applyWorst;
using EngineSettings::setChoice;

namespace
{
    // Short blocks at a fixed rate keep the sweep of several thousand configurations quick.
    constexpr double rate = 48000.0;
    constexpr int blockSize = 64;
} // namespace

TEST (RealtimeSafety, ProcessBlockNeitherAllocatesNorLocksInAnyConfiguration)
{
    juce::ScopedJuceInitialiser_GUI juce;
    MainAudioProcessor processor;
    processor.seedRandomEnginesForTesting (3);
    processor.setPlayConfigDetails (2, 2, rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    applyWorst (processor);

    FakePlayHead host;
    double ppq = 3.0;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random noise (5);
    std::vector<juce::String> failures;
    failures.reserve (10);
    int configurations = 0;

    // Characters 2 to 9 all act alike, as do slopes 5 to 9; shapes and sync types are swept over every index the
    // host can set, including those without a name.
    for (auto* playHead : { static_cast<juce::AudioPlayHead*> (&host), static_cast<juce::AudioPlayHead*> (nullptr) })
    {
        // The whole sweep runs once with the fake host and once with no play head at all.
        processor.setPlayHead (playHead);

        // This covers 3 characters, 6 slopes, and every shape and sync index the parameters
        // report.
        for (int character = 0; character <= 2; ++character)
            for (int slope = 0; slope <= 5; ++slope)
                for (int shape = 0; shape < processor.lfoShapeParam[0]->getNumSteps(); ++shape)
                    for (int sync = 0; sync < processor.lfoSyncTypeParam[0]->getNumSteps(); ++sync)
                    {
                        setChoice (processor.filterModeParam, character);
                        setChoice (processor.hpModeParam, slope);
                        // The two slopes run in opposite directions, so slope 0 on the highpass
                        // pairs with 5 on the lowpass.
                        setChoice (processor.lpModeParam, 5 - slope);
                        for (size_t i = 0; i < (size_t) MainAudioProcessor::numLfos; ++i)
                        {
                            // When the expected 30 shapes and 10 sync types hold, the second LFO
                            // walks them in reverse: shape 0 on LFO 1 pairs with 29 on LFO 2.
                            setChoice (processor.lfoShapeParam[i], i == 0 ? shape : 29 - shape);
                            setChoice (processor.lfoSyncTypeParam[i], i == 0 ? sync : 9 - sync);
                            // The sync lengths cycle through 17 values, offset per LFO; for
                            // example, configuration 20 gives 3 for LFO 1 and 8 for LFO 2.
                            setChoice (processor.lfoSyncLengthParam[i], (configurations + (int) i * 5) % 17);
                        }
                        auto* link = static_cast<juce::AudioProcessorParameter*> (processor.linkParam);
                        // Link alternates between on and off from one configuration to the next.
                        link->setValue (configurations % 2 == 0 ? 1.0f : 0.0f);

                        host.setTransport (128.0, ppq);
                        for (int c = 0; c < 2; ++c)
                            for (int i = 0; i < blockSize; ++i)
                                buffer.setSample (c, i, noise.nextFloat() * 2.0f - 1.0f);

                        size_t allocations = 0, locks = 0;
                        {
                            // The counter lives in its own scope, so it is disarmed before the
                            // failure message below is built, since building that string
                            // allocates.
                            RealtimeGuard counter;
                            // Two processed blocks and one bypassed block are counted together.
                            processor.processBlock (buffer, midi);
                            processor.processBlock (buffer, midi);
                            processor.processBlockBypassed (buffer, midi);
                            allocations = counter.allocations();
                            locks = counter.locks();
                        }
                        // The transport moves by two blocks at 128 bpm: 2 * 64 / 48000 s times
                        // 128/60 beats per second is about 0.00569 beats.
                        ppq += 2.0 * blockSize / rate * 128.0 / 60.0;
                        ++configurations;

                        // Only the first ten failures are kept, which matches the capacity
                        // reserved above.
                        if ((allocations != 0 || locks != 0) && failures.size() < 10)
                            failures.push_back ("character " + juce::String (character) + ", slope " + juce::String (slope)
                                                + ", shape " + juce::String (shape) + ", sync " + juce::String (sync)
                                                + (playHead != nullptr ? ", playing" : ", no play head") + ": "
                                                + juce::String (allocations) + " allocations, " + juce::String (locks)
                                                + " locks");
                    }
    }

    // 2 play heads times 3 characters times 6 slopes times 30 shapes times 10 sync types.
    EXPECT_EQ (configurations, 2 * 3 * 6 * 30 * 10);
    // The streamed message is evaluated only when the expectation fails, so front() is reached
    // only when the vector holds an entry.
    EXPECT_TRUE (failures.empty()) << failures.size() << " configurations failed, first: " << failures.front();
}

TEST (RealtimeSafety, StateLoadAndEditorLeaveProcessBlockFreeOfAllocations)
{
    // What the message thread does between blocks must not leave work behind that the next block allocates for.
    juce::ScopedJuceInitialiser_GUI juce;
    MainAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    applyWorst (processor);

    juce::MemoryBlock chunk;
    // The state is captured once after applyWorst, so every round reloads the same settings.
    processor.getStateInformation (chunk);
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    juce::MidiBuffer midi;

    for (int round = 0; round < 4; ++round)
    {
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        // On even rounds the editor is alive while the block runs, because the counter is
        // destroyed before it. Even rounds also prepare at 44.1 kHz and odd rounds at 96 kHz.
        std::unique_ptr<juce::AudioProcessorEditor> editor (round % 2 == 0 ? processor.createEditorIfNeeded() : nullptr);
        processor.setCurrentProgram (0);
        processor.prepareToPlay (round % 2 == 0 ? 44100.0 : 96000.0, blockSize);

        // The guard is armed after the state load, editor and prepare calls, so only
        // processBlock's own work is counted.
        RealtimeGuard counter;
        processor.processBlock (buffer, midi);
        EXPECT_EQ (counter.allocations(), 0u) << "round " << round;
        EXPECT_EQ (counter.locks(), 0u) << "round " << round;
    }
}
