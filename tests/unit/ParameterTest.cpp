/*
 * Tests juce::AudioParameterFloatVantrel on its own, with no processor: choice construction and
 * index rounding, continuous construction with units that depend on the kind, change reporting,
 * host text, and host values outside 0..1. Two constructors are used. The choice one takes a
 * default index, names and a step count. The continuous one takes a min..max range, a normalised
 * default, a kind and an optional unit. Host-facing virtuals are reached through the base-class
 * reference that asHostSees returns, as a host would call them. The index rounding is compared
 * with roundf at chosen edges and at bit patterns spread across every float.
 */
#include <gtest/gtest.h>

#include "framework/AudioParameterFloatVantrel.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
    using Parameter = juce::AudioParameterFloatVantrel;

    const std::vector<std::string> slopes { "bypass", "6 dB/oct", "12 dB/oct", "24 dB/oct", "48 dB/oct" };

    // The default is given as an index and stored as index / (numSteps - 1): index 2 of 10 steps
    // gives 2/9. With one step or none, the default is 0.
    std::unique_ptr<Parameter> makeChoice (int defaultIndex, int numSteps)
    {
        return std::make_unique<Parameter> ("lp_mode", "Lowpass mode", 0.0f, 1.0f, defaultIndex, slopes, numSteps);
    }

    // The range is always 20..20000. An empty unit lets the kind choose one.
    std::unique_ptr<Parameter> makeContinuous (float normalisedDefault, int kind, std::string unit = {})
    {
        return std::make_unique<Parameter> ("hp_freq", "Highpass frequency", 20.0f, 20000.0f, normalisedDefault, kind,
                                            std::move (unit));
    }

    // JUCE keeps these virtuals private in AudioParameterFloat; the host calls them through the base class.
    juce::AudioProcessorParameter& asHostSees (const Parameter& p) { return const_cast<Parameter&> (p); }

    // Writes through the base class, the way a host writes, with no notification.
    void setValue (Parameter& p, float v) { asHostSees (p).setValue (v); }
} // namespace

TEST (Parameter, ChoiceDefaults)
{
    struct Case
    {
        int numSteps, defaultIndex;
        float expectedDefault, expectedValue;
        int expectedIndex;
    };

    const Case cases[] = {
        { 10, 2, 2.0f / 9.0f, 2.0f / 9.0f, 2 },
        { 5, 4, 1.0f, 1.0f, 4 },
        { 1, 0, 0.0f, 0.0f, 0 },
        { 0, 3, 0.0f, 0.0f, 0 },
        { 10, 12, 12.0f / 9.0f, 1.0f, 9 }, // an index past the end: the field keeps the quotient, the value is limited
        { 10, -1, -1.0f / 9.0f, 0.0f, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.numSteps) + " steps, default index " + std::to_string (c.defaultIndex));
        const auto p = makeChoice (c.defaultIndex, c.numSteps);
        EXPECT_EQ (p->kind, choice);
        EXPECT_EQ (p->getNumSteps(), c.numSteps);
        EXPECT_EQ (p->getNormalisedDefault(), c.expectedDefault);
        EXPECT_EQ (p->get(), c.expectedValue);
        EXPECT_EQ (asHostSees (*p).getDefaultValue(), c.expectedValue);
        EXPECT_EQ (p->getChoiceIndex(), c.expectedIndex);
        EXPECT_EQ (p->getChoiceNames(), slopes);
        EXPECT_EQ (p->unit, "");
        // isDiscrete is false, so the host sees a continuous 0..1 parameter even for a choice.
        EXPECT_FALSE (p->isDiscrete()); // the host sees a continuous 0..1 parameter
    }
}

TEST (Parameter, ChoiceIndexRoundsHalvesAwayFromZero)
{
    const auto tenSteps = makeChoice (0, 10);
    const auto oneStep = makeChoice (0, 1);
    const auto continuous = makeContinuous (0.5f, frequency);

    struct Case
    {
        const Parameter* parameter;
        float value;
        int expected;
    };

    // The index is the value times (numSteps - 1), rounded. 0.45 × 9 = 4.05 gives 4, and 0.5 × 9 =
    // 4.5 rounds up to 5. NaN gives 0. In these cases, one step and continuous parameters always
    // give 0.
    const Case cases[] = {
        { tenSteps.get(), 0.0f, 0 },
        { tenSteps.get(), 0.45f, 4 },
        { tenSteps.get(), 0.5f, 5 },
        { tenSteps.get(), 2.0f / 9.0f, 2 },
        { tenSteps.get(), 1.0f, 9 },
        { tenSteps.get(), std::numeric_limits<float>::quiet_NaN(), 0 },
        { oneStep.get(), 0.7f, 0 },
        { oneStep.get(), 1.0f, 0 },
        { continuous.get(), 1.0f, 0 },
        { continuous.get(), 0.5f, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.parameter->getChoiceIndexForValue (c.value), c.expected)
            << c.parameter->getNumSteps() << " steps, value " << c.value;

    setValue (*tenSteps, 0.5f);
    // getChoiceIndex works from the stored value, so it follows the write just made.
    EXPECT_EQ (tenSteps->getChoiceIndex(), 5);
    setValue (*continuous, 1.0f);
    EXPECT_EQ (continuous->getChoiceIndex(), 0);
}

// The index rounding is done without the maths library; it must agree with roundf for every float, including
// the halves, the last value below each half, the edges of the int range and values that are no number.
TEST (Parameter, IndexRoundingAgreesWithRoundf)
{
    // Applies roundf, then limits the result to the int range. NaN fails the first comparison and
    // falls to 0, because it is not below zero. -2^31 itself also fails it and gives INT_MIN.
    const auto reference = [] (float x) {
        const float r = std::roundf (x);
        if (! (r > -2147483648.0f))
            return r < 0.0f ? std::numeric_limits<int>::min() : 0;
        if (r >= 2147483648.0f)
            return std::numeric_limits<int>::max();
        return (int) r;
    };

    const float inf = std::numeric_limits<float>::infinity();
    // The edges include the float just below 0.5, which a rounding built as floor(x + 0.5) would
    // send to 1, because the sum rounds up to 1.0. They include 8388607.5, the largest float with
    // a half, since every float from 2^23 up is whole. The literal 16777217.0f is stored as 2^24.
    // 2147483520 is the largest float below 2^31, and -2147483904 is the next float below -2^31.
    const float edges[] = { 0.0f, -0.0f, 0.5f, -0.5f, 1.5f, -1.5f, 2.5f, -2.5f, std::nextafter (0.5f, 0.0f),
                            -std::nextafter (0.5f, 0.0f), std::nextafter (4.5f, 0.0f), 8388607.5f, -8388607.5f,
                            8388608.0f, 16777217.0f, 2147483520.0f, 2147483648.0f, -2147483648.0f, -2147483904.0f,
                            1.0e30f, -1.0e30f, inf, -inf, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::denorm_min() };
    for (float x : edges)
        EXPECT_EQ (Parameter::roundToIndex (x), reference (x)) << "x = " << x;

    // A walk through every bit pattern with a stride that is prime to every power of two.
    int mismatches = 0;
    // The step of 4099 visits about a million patterns, spread evenly over all signs, exponents
    // and mantissas.
    for (uint64_t bits = 0; bits <= 0xffffffffull; bits += 4099)
    {
        const auto pattern = (uint32_t) bits;
        float x;
        std::memcpy (&x, &pattern, sizeof (x));
        // Every mismatch is counted, but only the first five are reported one by one.
        if (Parameter::roundToIndex (x) != reference (x) && mismatches++ < 5)
            ADD_FAILURE() << "bits " << std::hex << pattern;
    }
    EXPECT_EQ (mismatches, 0);
}

TEST (Parameter, ContinuousDefaultsAndUnits)
{
    struct Case
    {
        int kind;
        const char* unit;
        const char* expectedUnit;
    };

    // An empty unit takes the kind's default, such as "%", "dB", "Hz", "oct" or ":1". Kinds 14 and
    // -1 have none. A unit that is given wins over the kind's default. The last case shows that a
    // non-ASCII unit passes through unchanged as UTF-8.
    const Case cases[] = {
        { plain, "", "" },        { wholeNumber, "", "" }, { percent, "", "%" },     { cubic, "", "" },
        { gain10Db, "", "dB" },   { gain18Db, "", "dB" },  { frequency, "", "Hz" },  { logarithmic, "", "" },
        { scaled15, "", "" },     { octaves, "", "oct" },  { choice, "", "" },       { bipolar, "", "" },
        { ratio, "", ":1" },      { duration, "", "" },    { 14, "", "" },           { -1, "", "" },
        { percent, "dB", "dB" },  { plain, "s", "s" },     { frequency, "\xc2\xb5Hz", "\xc2\xb5Hz" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.kind) + " '" + c.unit + "'");
        // The default of 1 shows that the value starts at the default and that the range ends do
        // not scale it.
        const auto p = makeContinuous (1.0f, c.kind, c.unit);
        EXPECT_EQ (p->kind, c.kind);
        EXPECT_EQ (p->unit, juce::String::fromUTF8 (c.expectedUnit));
        EXPECT_EQ (p->getNormalisedDefault(), 1.0f);
        EXPECT_EQ (asHostSees (*p).getDefaultValue(), 1.0f);
        EXPECT_EQ (p->get(), 1.0f);
        EXPECT_EQ (p->getNumSteps(), 0);
        EXPECT_EQ (p->minValue, 20.0f);
        EXPECT_EQ (p->maxValue, 20000.0f);
        EXPECT_TRUE (p->getChoiceNames().empty());
    }

    // The host sees a plain 0..1 parameter with version hint 0 and no label.
    const auto p = makeContinuous (0.25f, frequency);
    EXPECT_EQ (p->getParameterID(), "hp_freq");
    EXPECT_EQ (p->getVersionHint(), 0);
    EXPECT_EQ (p->getName (100), "Highpass frequency");
    EXPECT_EQ (p->getLabel(), "");
    // The host range is 0..1 whatever minValue and maxValue are.
    EXPECT_EQ (p->getNormalisableRange().start, 0.0f);
    EXPECT_EQ (p->getNormalisableRange().end, 1.0f);
    EXPECT_EQ (asHostSees (*p).getDefaultValue(), 0.25f);
    EXPECT_TRUE (p->isAutomatable());
}

TEST (Parameter, HasChangedReportsEachNewValueOnce)
{
    const auto p = makeContinuous (0.5f, frequency);
    // A new parameter reports one pending change for its starting value, then none.
    EXPECT_TRUE (p->hasChanged());
    EXPECT_FALSE (p->hasChanged());

    setValue (*p, 0.75f);
    EXPECT_TRUE (p->hasChanged());
    EXPECT_FALSE (p->hasChanged());

    setValue (*p, 0.75f);
    // Writing the same value again is not a change.
    EXPECT_FALSE (p->hasChanged());
}

TEST (Parameter, HostTextIsTheValueTextWhateverTheLength)
{
    const auto frequencyParameter = makeContinuous (0.5f, frequency);
    const auto choiceParameter = makeChoice (2, 10);

    for (const Parameter* p : { frequencyParameter.get(), choiceParameter.get() })
        for (float v : { 0.0f, 2.0f / 9.0f, 0.5f, 1.0f })
            for (int length : { 0, 1, 3, 1024 })
                EXPECT_EQ (asHostSees (*p).getText (v, length), juce::String (p->getTextForValue (v))) << v << " " << length;

    // 632 is 20 × 1000^0.5 rounded, the point halfway between 20 and 20000 on a logarithmic scale.
    EXPECT_EQ (frequencyParameter->getCurrentValueAsText(), "632 Hz");
}

TEST (Parameter, HostValuesOutsideTheRange)
{
    // A finite value outside 0..1 is limited to it, as JUCE does; a value that is no finite number is ignored.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float sent, expected;
    } cases[] = { { 7.0f, 1.0f }, { -5.0f, 0.0f }, { 1e30f, 1.0f }, { nan, 0.25f }, { inf, 0.25f }, { -inf, 0.25f } };

    for (const auto& c : cases)
    {
        const auto p = makeContinuous (0.25f, frequency);
        // Clears the change pending from construction, so the check below sees only the write.
        p->hasChanged();
        setValue (*p, c.sent);
        EXPECT_EQ (p->get(), c.expected) << c.sent;
        // A change is reported only when the value actually moved from 0.25. Ignored writes leave
        // it untouched.
        EXPECT_EQ (p->hasChanged(), c.expected != 0.25f) << c.sent;
    }
}
