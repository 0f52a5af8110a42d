#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

namespace juce
{

/**
    JUCE's on/off parameter, shown with JUCE's own texts ("On", "Off"), which ignores a value that is no finite
    number (the parameter keeps the value it had) and keeps its value for typed text it cannot read.

    Typed text reads as JUCE reads it: "on", "yes" and "true" in any case switch it on, "off", "no" and "false"
    off, a whole number on when it is not 0.
*/
class AudioParameterBoolVantrel : public AudioParameterBool
{
public:
    AudioParameterBoolVantrel (const ParameterID& parameterID, const String& displayName, bool defaultValue);
    ~AudioParameterBoolVantrel() override;

    /** From now on every write of the value raises `count` by one, after the value is stored (release). Called
        once, by the processor that owns the parameter, before the audio thread runs. */
    void countChangesIn (std::atomic<uint32_t>& count) noexcept { changeCount = &count; }

private:
    void setValue (float newValue) override;

    std::atomic<uint32_t>* changeCount = nullptr;

    static AudioParameterBoolAttributes makeAttributes (AudioParameterBoolVantrel* self);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioParameterBoolVantrel)
};

} // namespace juce
