#include "framework/AudioParameterFloatVantrel.h"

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
} // namespace

AudioParameterFloatAttributes AudioParameterFloatVantrel::makeAttributes (AudioParameterFloatVantrel* self)
{
    return AudioParameterFloatAttributes().withStringFromValueFunction ([self] (float value, int)
    {
        return String::fromUTF8 (self->getTextForValue (value).c_str());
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

int AudioParameterFloatVantrel::getChoiceIndexForValue (float v) const noexcept
{
    if (kind != choice || numSteps < 2)
        return 0;
    // A value that is no number (a host may send one) gives 0 rather than an undefined conversion.
    const float index = std::roundf ((float) (numSteps - 1) * v);
    if (! (index > -2147483648.0f))
        return index < 0.0f ? std::numeric_limits<int>::min() : 0;
    if (index >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    return (int) index;
}

int AudioParameterFloatVantrel::getChoiceIndex() const noexcept
{
    return getChoiceIndexForValue (get());
}

bool AudioParameterFloatVantrel::hasChanged() noexcept
{
    const float current = get();
    if (exactlyEqual (current, lastCheckedValue))
        return false;
    lastCheckedValue = current;
    return true;
}

void AudioParameterFloatVantrel::setUnit (const std::string& newUnit)
{
    unit = String::fromUTF8 (newUnit.data(), (int) newUnit.size());
}

} // namespace juce
