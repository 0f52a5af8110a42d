#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class MainAudioProcessor;

// Placeholder until the editor lands: JUCE's generic parameter list.
class MainAudioProcessorEditor : public juce::GenericAudioProcessorEditor
{
public:
    explicit MainAudioProcessorEditor (MainAudioProcessor& processor);
};
