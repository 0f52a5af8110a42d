#include "framework/AudioParameterBoolVantrel.h"
#include "framework/PrivateMember.h"

#include <cmath>

namespace juce
{

// JUCE's own storage of the value, which setValue() below writes (see PrivateMember.h).
struct JuceBoolValue
{
    using Type = std::atomic<float> AudioParameterBool::*;
    friend Type memberPointer (JuceBoolValue);
};
template struct PrivateMember<JuceBoolValue, &AudioParameterBool::value>;

AudioParameterBoolVantrel::AudioParameterBoolVantrel (const ParameterID& parameterID, const String& displayName, bool defaultValue)
    : AudioParameterBool (parameterID, displayName, defaultValue)
{
}

AudioParameterBoolVantrel::~AudioParameterBoolVantrel() = default;

void AudioParameterBoolVantrel::setValue (float newValue)
{
    if (! std::isfinite (newValue))
        return;

    // What AudioParameterBool::setValue does, which stays private to JUCE.
    this->*memberPointer (JuceBoolValue {}) = newValue;
    valueChanged (get());
}

} // namespace juce
