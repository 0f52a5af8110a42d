#pragma once

#include <gtest/gtest.h>

#include "FakePlayHead.h"
#include "engine/MainAudioProcessor.h"

/** A processor at 48 kHz with a fake play head and seeded random engines. */
class EngineFixture : public ::testing::Test
{
protected:
    EngineFixture()
    {
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.setPlayHead (&playHead);
        processor.seedRandomEnginesForTesting (1234);
        playHead.setTransport (120.0, 1.0);
    }

    ~EngineFixture() override { processor.setPlayHead (nullptr); }

    static void set (juce::AudioParameterFloatVantrel* parameter, float value) { static_cast<juce::AudioProcessorParameter*> (parameter)->setValue (value); }

    static void setChoice (juce::AudioParameterFloatVantrel* parameter, int index)
    {
        static_cast<juce::AudioProcessorParameter*> (parameter)->setValue ((float) index / (float) (parameter->getNumSteps() - 1));
    }

    /** Runs updates until one no longer requests the next (at most `limit`); returns how many ran. */
    int settle (int limit = 200000)
    {
        int count = 0;
        do
        {
            processor.updateRequested.store (false);
            processor.updateControls();
            ++count;
        } while (processor.updateRequested.load() && count < limit);
        return count;
    }

    /** One update, as the block driver runs it. */
    void update()
    {
        processor.updateRequested.store (false);
        processor.updateControls();
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    FakePlayHead playHead;
    MainAudioProcessor processor;
};
