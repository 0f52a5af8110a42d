#include "framework/AudioParameterFloatVantrel.h"
#include "framework/PrivateMember.h"

#include <cmath>
#include <limits>

namespace juce
{

namespace
{
    const char* defaultUnitForKind (int kind) noexcept
    {
        switch (kind)
        {
            case percent:       return "%";
            case gain10Db:
            case gain18Db:      return "dB";
            case frequency:     return "Hz";
            case octaves:       return "oct";
            case ratio:         return ":1";
            default:            return "";
        }
    }

    /** The length of text without a last UTF-8 character that the 19- and 49-byte cuts of the value text split:
        juce::String reads such a sequence past the end of its buffer. */
    size_t lengthWithoutSplitCharacter (const std::string& text) noexcept
    {
        size_t start = text.size();
        while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char> (text[start - 1]) & 0xc0) == 0x80)
            --start;
        if (start == 0)
            return text.size();

        const auto lead = static_cast<unsigned char> (text[start - 1]);
        const size_t length = lead < 0xc0 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        return text.size() - (start - 1) < length ? start - 1 : text.size();
    }
} // namespace

// JUCE's own storage of the value, which setValue() below writes (see PrivateMember.h).
struct JuceFloatValue
{
    using Type = std::atomic<float> AudioParameterFloat::*;
    friend Type memberPointer (JuceFloatValue);
};
template struct PrivateMember<JuceFloatValue, &AudioParameterFloat::value>;

AudioParameterFloatAttributes AudioParameterFloatVantrel::makeAttributes (AudioParameterFloatVantrel* self)
{
    return AudioParameterFloatAttributes()
        .withStringFromValueFunction ([self] (float value, int)
        {
            // JUCE's VST3 controller keeps a NaN that the host sent it and asks for its text: that shows the text
            // of the value the parameter kept. (JUCE limits infinities to 0..1 before they get here.)
            const auto text = self->getTextForValue (std::isfinite (value) ? value : self->get());
            return String::fromUTF8 (text.data(), (int) lengthWithoutSplitCharacter (text));
        })
        .withValueFromStringFunction ([self] (const String& text)
        {
            // JUCE's wrapper cannot tell the host that a text was not understood: such a text keeps the value.
            return self->getValueFromText (text.toStdString()).value_or (self->get());
        });
}

float AudioParameterFloatVantrel::choiceDefault (int defaultIndex, int steps) noexcept
{
    return steps > 1 ? (float) defaultIndex / (float) (steps - 1) : 0.0f;
}

AudioParameterFloatVantrel::AudioParameterFloatVantrel (String parameterID, String displayName, float minimum, float maximum,
                                                        float defaultValue, int parameterKind, std::string unitText)
    : AudioParameterFloat (ParameterID { parameterID, 0 }, displayName, NormalisableRange<float> (0.0f, 1.0f),
                           defaultValue, makeAttributes (this))
{
    kind = parameterKind;
    minValue = minimum;
    maxValue = maximum;

    setUnit (unitText.empty() ? std::string (defaultUnitForKind (kind)) : unitText);

    // Through a reference: clang takes a call on `this` in a constructor for one to the pure base declaration.
    AudioProcessorParameter& asParameter = *this;
    asParameter.setValue (defaultValue);
    sendValueChangedMessageToListeners (defaultValue);
    normalisedDefault = defaultValue;
}

AudioParameterFloatVantrel::AudioParameterFloatVantrel (String parameterID, String displayName, float minimum, float maximum,
                                                        int defaultIndex, std::vector<std::string> names, int steps)
    : AudioParameterFloat (ParameterID { parameterID, 0 }, displayName, NormalisableRange<float> (0.0f, 1.0f),
                           choiceDefault (defaultIndex, steps), makeAttributes (this))
{
    kind = choice;
    minValue = minimum;
    maxValue = maximum;
    numSteps = steps;
    choiceNames = std::move (names);

    const float defaultValue = choiceDefault (defaultIndex, steps);
    AudioProcessorParameter& asParameter = *this;
    asParameter.setValue (defaultValue);
    sendValueChangedMessageToListeners (defaultValue);
    normalisedDefault = defaultValue;
}

AudioParameterFloatVantrel::~AudioParameterFloatVantrel() = default;

void AudioParameterFloatVantrel::setValue (float newValue)
{
    if (! std::isfinite (newValue))
        return;

    // What AudioParameterFloat::setValue does, which stays private to JUCE.
    this->*memberPointer (JuceFloatValue {}) = convertFrom0to1 (newValue);
    if (changeCount != nullptr)
        changeCount->fetch_add (1, std::memory_order_release);
    valueChanged (get());
}

void AudioParameterFloatVantrel::setUnit (const std::string& newUnit)
{
    unit = String::fromUTF8 (newUnit.data(), (int) newUnit.size());
}

} // namespace juce
