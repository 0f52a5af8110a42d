/*
 * An on/off parameter that reads typed text by its own rules, drops any write that is no finite
 * number, and counts each write it takes. setValue stores into AudioParameterBool's private value
 * through the member pointer set up below, then raises the counter and tells the listeners.
 */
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
// An explicit instantiation may name a private member, which is what lets this one reach
// AudioParameterBool::value.
template struct PrivateMember<JuceBoolValue, &AudioParameterBool::value>;

AudioParameterBoolAttributes AudioParameterBoolVantrel::makeAttributes (AudioParameterBoolVantrel* self)
{
    return AudioParameterBoolAttributes().withValueFromStringFunction ([self] (const String& text)
    {
        const auto word = text.trim().toLowerCase();
        for (const char* on : { "on", "yes", "true" })
            if (word == TRANS (on))
                return true;
        for (const char* off : { "off", "no", "false" })
            if (word == TRANS (off))
                return false;

        // The sign is dropped only for the digit test: "+3" reads as on, "-0" as off, and "1.5"
        // keeps the current value.
        const auto digits = word.startsWithChar ('+') || word.startsWithChar ('-') ? word.substring (1) : word;
        if (digits.isNotEmpty() && digits.containsOnly ("0123456789"))
            return word.getIntValue() != 0;
        return self->get();
    });
}

AudioParameterBoolVantrel::AudioParameterBoolVantrel (const ParameterID& parameterID, const String& displayName, bool defaultValue)
    : AudioParameterBool (parameterID, displayName, defaultValue, makeAttributes (this))
{
}

AudioParameterBoolVantrel::~AudioParameterBoolVantrel() = default;

void AudioParameterBoolVantrel::setValue (float newValue)
{
    if (! std::isfinite (newValue))
        return;

    // What AudioParameterBool::setValue does, which stays private to JUCE.
    this->*memberPointer (JuceBoolValue {}) = newValue;
    if (changeCount != nullptr)
        changeCount->fetch_add (1, std::memory_order_release);
    valueChanged (get());
}

} // namespace juce
