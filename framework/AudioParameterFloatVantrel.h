#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "framework/ParameterKind.h"

namespace juce
{

/**
    The parameter object of the plug-in: a JUCE float parameter whose host value is the normalised value 0..1,
    with a display kind, a display range, a unit, and for a choice parameter its names and step count.

    The host and the editor show getTextForValue(); text typed in the host is read back with getValueFromText().
    The engine reads the normalised value with get() and maps it with its own formulas. A choice index i of a
    parameter with N steps is stored as the value i / (N - 1).

    A value that is no finite number (a host's automation may send one) is ignored: the parameter keeps the value
    it had. A finite value outside 0..1 is limited to it, as JUCE does.
*/
class AudioParameterFloatVantrel : public AudioParameterFloat
{
public:
    /** A continuous parameter. An empty unit takes the kind's default unit. */
    AudioParameterFloatVantrel (String parameterID, String name, float minValue, float maxValue,
                                float normalisedDefault, int kind, std::string unit);

    /** A choice parameter (kind `choice`): the default index becomes defaultIndex / (numSteps - 1). */
    AudioParameterFloatVantrel (String parameterID, String name, float minValue, float maxValue,
                                int defaultIndex, std::vector<std::string> choiceNames, int numSteps);

    ~AudioParameterFloatVantrel() override;

    /** The choice index of the current value; 0 unless this is a choice with at least two steps. */
    int getChoiceIndex() const noexcept { return getChoiceIndexForValue (get()); }
    /** round((numSteps - 1) * v), halves away from zero; 0 unless this is a choice with at least two steps. */
    int getChoiceIndexForValue (float v) const noexcept
    {
        if (kind != choice || numSteps < 2)
            return 0;
        return roundToIndex ((float) (numSteps - 1) * v);
    }

    /** The nearest whole number to x with halves away from zero, as std::roundf gives it, as an int: no call into
        the maths library (the engine takes several choice indices per sample). Beyond the int range it gives the
        nearest end; a value that is no number (a host may send one) gives 0 rather than an undefined conversion. */
    static int roundToIndex (float x) noexcept
    {
        // Below 2^23 a float may have a fraction; its whole part and the fraction are both exact.
        if (x < 8388608.0f && x > -8388608.0f)
        {
            const int whole = (int) x;
            const float fraction = x - (float) whole;
            return fraction >= 0.5f ? whole + 1 : (fraction <= -0.5f ? whole - 1 : whole);
        }
        // Whole numbers, infinities and values that are no number.
        if (! (x > -2147483648.0f))
            return x < 0.0f ? std::numeric_limits<int>::min() : 0;
        if (x >= 2147483648.0f)
            return std::numeric_limits<int>::max();
        return (int) x;
    }

    /** Whether the value moved since the last call; the first call answers true. Audio thread only (four calls
        per sample, so it is defined here). */
    bool hasChanged() noexcept
    {
        const float current = get();
        if (exactlyEqual (current, lastCheckedValue))
            return false;
        lastCheckedValue = current;
        return true;
    }

    /** From now on every write of the value raises `count` by one, after the value is stored (release), so that
        a reader of the count knows when values derived from this one must be worked out again. Called once, by
        the processor that owns the parameter, before the audio thread runs. */
    void countChangesIn (std::atomic<uint32_t>& count) noexcept { changeCount = &count; }

    void setUnit (const std::string& newUnit);
    int getNumSteps() const noexcept override { return numSteps; }
    std::vector<std::string> getChoiceNames() const { return choiceNames; }
    float getNormalisedDefault() const noexcept { return normalisedDefault; }

    /** The display text of the normalised value v, by kind; at most 49 bytes of UTF-8. Numbers have a decimal
        point in every locale, as in the "C" locale. */
    std::string getTextForValue (float v) const;
    /** A number of seconds in words: the largest unit that fits, with its whole count ("4 sec", "2 hours"). */
    std::string durationToText (double seconds) const;

    /** The normalised value that typed text stands for: the inverse of getTextForValue(). Reads the texts the
        parameter shows, with or without the unit and in any case ("632 Hz", "632hz", "5.0 kHz", "5k", "3 sec",
        "+25", "12 dB/oct", "OFF"), and a bare number in the units shown ("632", "50"), with a decimal point or,
        where the host runs in a locale that writes a decimal comma, with a comma ("1,5 kHz"). A text the
        parameter shows reads as a value that shows that same text. Nothing for text that cannot be read, or for
        an empty text. */
    std::optional<float> getValueFromText (const std::string& text) const;

    //==============================================================================
    int kind = 0;
    float normalisedDefault = 0.0f;
    float lastCheckedValue = -1e20f;
    int numSteps = 0;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    std::vector<std::string> choiceNames;
    String unit;

private:
    void setValue (float newValue) override;

    std::atomic<uint32_t>* changeCount = nullptr;

    static AudioParameterFloatAttributes makeAttributes (AudioParameterFloatVantrel* self);
    static float choiceDefault (int defaultIndex, int numSteps) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioParameterFloatVantrel)
};

} // namespace juce
