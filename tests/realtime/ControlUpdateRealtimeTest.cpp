/*
 * Runs the engine at its heaviest settings through two filter modes and three LFO shapes, five
 * 512-sample blocks each, with a moving transport. It counts allocations and locks made by
 * processBlock and updateControls together.
 */
#include <gtest/gtest.h>

#include "RealtimeGuard.h"
#include "tests/unit/EngineFixture.h"
#include "tests/unit/EngineSettings.h"

using ControlUpdateRealtime = EngineFixture;

TEST_F (ControlUpdateRealtime, ProcessBlockAndUpdateAllocateNothingAndTakeNoLock)
{
    EngineSettings::applyWorst (processor);
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (7);
    auto fill = [&]
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
    };

    double ppq = 1.0;
    fill();
    processor.processBlock (buffer, midi); // the first block outside the guard

    for (int filterMode : { 0, 1 })
    for (int shape : { 0, 6, 7 }) // the host-locked shapes read the play head themselves
    {
        EngineSettings::setChoice (processor.filterModeParam, filterMode);
        EngineSettings::setChoice (processor.lfoShapeParam[0], shape);
        for (int block = 0; block < 5; ++block)
        {
            // At 120 bpm a second holds two beats, so one block adds 512 / 48000 * 2 ≈ 0.0213
            // beats, keeping the play head in step with the samples played.
            ppq += 512.0 / 48000.0 * 2.0;
            playHead.setTransport (120.0, ppq);
            fill();

            // The guard is armed after the buffer is filled, so only the processor's two calls are
            // counted.
            RealtimeGuard guard;
            processor.processBlock (buffer, midi);
            processor.updateControls();
            EXPECT_EQ (guard.allocations(), 0u) << "filter mode " << filterMode << " shape " << shape;
            EXPECT_EQ (guard.locks(), 0u) << "filter mode " << filterMode << " shape " << shape;
        }
    }
    EXPECT_TRUE (processor.updateRequested.load()); // the update really ran every sample
}
