#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace juce
{

/**
    JUCE's on/off parameter, shown with JUCE's own texts ("On", "Off"), which ignores a value that is no finite
    number: the parameter keeps the value it had.
*/
class AudioParameterBoolVantrel : public AudioParameterBool
{
public:
    AudioParameterBoolVantrel (const ParameterID& parameterID, const String& displayName, bool defaultValue);
    ~AudioParameterBoolVantrel() override;

private:
    void setValue (float newValue) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioParameterBoolVantrel)
};

} // namespace juce
