#include "editor/MainAudioProcessorEditor.h"

#include "engine/MainAudioProcessor.h"

MainAudioProcessorEditor::MainAudioProcessorEditor (MainAudioProcessor& owner)
    : juce::GenericAudioProcessorEditor (owner)
{
}
