/*
 * Builds the processor under a JUCE initialiser and checks its parameter count.
 */
#include <gtest/gtest.h>

#include "engine/MainAudioProcessor.h"

TEST (Processor, ConstructsWithAllParameters)
{
    juce::ScopedJuceInitialiser_GUI juce;
    MainAudioProcessor processor;
    EXPECT_EQ (processor.getParameters().size(), 55);
}
