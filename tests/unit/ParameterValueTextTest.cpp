/*
 * Checks how the float parameter class turns values into text and reads typed text back. It does
 * this with fixed tables of kind, range, unit and expected text, then with sweeps over the values
 * of standalone parameters and of every parameter of the main processor. The helpers at the top
 * run the sweeps: one reads each distinct shown text back through the host's call, and the other
 * compares texts in the current locale with those made under "C". Each comma-locale fixture
 * repeats a check while a decimal comma locale is active. Before every read the processor tests
 * set a known value, so text that is not read shows as an unchanged value.
 */
#include <gtest/gtest.h>

#include "ScopedLocale.h"
#include "engine/MainAudioProcessor.h"
#include "framework/AudioParameterFloatVantrel.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <set>
#include <vector>

namespace
{
    // Only five names for the ten steps the choice cases use, so indices 5 to 9 show an empty
    // text: 1.0 lands on index 9 and shows "".
    const std::vector<std::string> slopes { "bypass", "6 dB/oct", "12 dB/oct", "24 dB/oct", "48 dB/oct" };
    // Sixty bytes, longer than the 49 bytes the table expects a choice text to be cut to.
    const std::string longName (60, 'n');
    // Default numSteps for rows without names; the constructor that takes a kind and unit never
    // receives it.
    constexpr int noChoice = -1;

    /** What a host gets back for text typed into its parameter view. */
    float valueForTypedText (const juce::AudioProcessorParameter& p, const std::string& text)
    {
        // Goes through fromUTF8 so multi-byte text reaches the parameter as a host would pass it.
        return p.getValueForText (juce::String::fromUTF8 (text.c_str()));
    }

    /** The text as typed with a decimal comma: "1,5 kHz" for "1.5 kHz". */
    std::string withDecimalComma (std::string text)
    {
        // Replaces every point, so "1.5 kHz" becomes "1,5 kHz"; a text without a point comes back
        // equal, and the caller skips it.
        std::replace (text.begin(), text.end(), '.', ',');
        return text;
    }

    /** Every text the parameter shows over a fine sweep of its values must read back, through the host's call, as
        a value that shows the same text, and so must the text typed with a decimal comma in a locale that writes
        one. An empty text (a choice index without a name) cannot be read: the value stays. Before each read the
        parameter holds a value with another text, so that a text that is not read at all cannot pass for one that
        is. */
    void expectEveryTextReadsBack (juce::AudioProcessorParameter& p, bool alsoWithDecimalComma = false)
    {
        std::set<std::string> seen;
        // The loop runs to steps inclusive, so both ends 0 and 1 are shown: 32769 values in all.
        constexpr int steps = 1 << 15;
        for (int i = 0; i <= steps; ++i)
        {
            const std::string text = p.getText ((float) i / (float) steps, 1024).toStdString();
            // Each distinct text is checked once, so the reads scale with the number of texts, not
            // with the sweep.
            if (! seen.insert (text).second)
                continue;

            // Picks the end whose text differs from this one: if the text equals the one shown at
            // 0 (e.g. the lowest frequency), the parameter is set to 1 instead.
            const float other = p.getText (0.0f, 1024).toStdString() == text ? 1.0f : 0.0f;
            std::vector<std::string> typedForms { text };
            if (alsoWithDecimalComma && withDecimalComma (text) != text)
                typedForms.push_back (withDecimalComma (text));
            for (const auto& typed : typedForms)
            {
                // Reset before each typed form, because unreadable text returns the held value;
                // each form must start from the other text or a failed read of the second form
                // would inherit the first's result.
                p.setValue (other);
                const float read = valueForTypedText (p, typed);
                // An empty text cannot be read, so the result must be the held value, which is
                // other.
                if (text.empty())
                    EXPECT_EQ (read, p.getValue());
                else
                    EXPECT_EQ (p.getText (read, 1024).toStdString(), text) << "'" << typed << "' read as " << read;
            }
        }
        // Fails a parameter whose whole sweep shows one text, which would otherwise pass without
        // reading anything.
        EXPECT_GT (seen.size(), 1u);
    }

    /** The texts that the parameter shows over a sweep of its values in the current locale are the ones it shows
        in the "C" locale. */
    void expectTheTextsOfTheCLocale (juce::AudioProcessorParameter& p)
    {
        // 4097 values, both ends included.
        constexpr int steps = 1 << 12;
        auto textAt = [&] (int i) { return p.getText ((float) i / (float) steps, 1024).toStdString(); };

        std::vector<std::string> inC;
        {
            // The locale is "C" only inside this block; the comparison below runs after it ends,
            // back in the fixture's locale, and stops at the first mismatch.
            const testlocale::ScopedLocale c ("C");
            for (int i = 0; i <= steps; ++i)
                inC.push_back (textAt (i));
        }
        for (int i = 0; i <= steps; ++i)
            ASSERT_EQ (textAt (i), inC[(size_t) i]) << "at " << i << " / " << steps;
    }

    using ParameterValueTextInCommaLocale = testlocale::InCommaDecimalLocale<::testing::Test>;
} // namespace

/** The text of each display kind for a few values, in the current locale. */
static void expectTheTextOfEveryKind()
{
    // One row: a non-null names pointer selects the choice constructor with numSteps; otherwise
    // kind and unit build the parameter.
    struct Case
    {
        int kind;
        float min, max;
        std::string unit;
        float v;
        std::string expected;
        const std::vector<std::string>* names = nullptr; // choice parameters only
        int numSteps = noChoice;
    };

    const std::vector<std::string> noNames;
    const std::vector<std::string> longNames { longName };

    // Worked rows: frequency over 20..20000 at 0.5 is 20 x 1000^0.5 = 632.5, shown "632 Hz", and
    // at 0.8 it is 20 x 251.2 = 5024, shown "5.0 kHz". Logarithmic 1..1000 at 1/3 gives 10;
    // bipolar -100..100 at 0.625 gives -100 + 0.625 x 200 = +25. Choice 2/9 over ten steps is
    // index 2, "12 dB/oct"; 0.45 x 9 = 4.05 is index 4. The unit cut keeps the first 19 bytes,
    // "abcdefghijklmnopqrs", and the multi-byte row is cut mid-character.
    const Case cases[] = {
        { percent, 0, 1, "%", 0.5f, "50 %" },
        { percent, 0, 1, "%", 1.0f, "100 %" },
        { percent, 0, 1, "%", 0.125f, "13 %" },
        { percent, 0, 1, "%", 0.0f, "0 %" },
        { percent, 0, 1, "abcdefghijklmnopqrstuvwxy", 0.5f, "50 abcdefghijklmnopqrs" },          // unit cut to 19 bytes
        { percent, 0, 1, "\xc2\xb5\xc2\xb5\xc2\xb5\xc2\xb5\xc2\xb5\xc2\xb5\xc2\xb5\xc2\xb5\xc2\xb5\xc2\xb5", 0.5f,
          "50 \xc2\xb5\xc2\xb5\xc2\xb5\xc2\xb5\xc2\xb5\xc2\xb5\xc2\xb5\xc2\xb5\xc2\xb5\xc2" },      // bytes, not characters

        { cubic, 0, 10, "", 0.0f, "OFF" },
        { cubic, 0, 10, "dB", -0.5f, "OFF" },
        { cubic, 0, 10, "", 1.0f, "+10.0 " },
        { cubic, -10, 10, "", 0.5f, "-7.5 " },

        { gain10Db, 0, 1, "dB", 1.0f, "+10.0 dB" },
        { gain10Db, 0, 1, "dB", 0.0f, "OFF" },
        { gain10Db, 0, 1, "dB", 0.5f, "-8.1 dB" },
        { gain18Db, 0, 1, "dB", 1.0f, "+18.1 dB" },
        { gain18Db, 0, 1, "dB", 0.0f, "OFF" },

        { frequency, 20, 20000, "Hz", 0.0f, "20.0 Hz" },
        { frequency, 20, 20000, "Hz", 0.5f, "632 Hz" },
        { frequency, 20, 20000, "Hz", 0.8f, "5.0 kHz" },
        { frequency, 20, 20000, "Hz", 0.995f, "19 kHz" },
        { frequency, 20, 20000, "Hz", 1.0f, "20 kHz" },
        { frequency, 0.2f, 20, "Hz", 0.5f, "2.00 Hz" },
        { frequency, 0.2f, 20, "Hz", 0.9f, "12.6 Hz" },
        { frequency, 0.2f, 20, "Hz", 0.05f, "3 sec" },                                               // period, no unit
        { frequency, 0.001f, 20, "Hz", 0.0f, "16 minutes" },

        { logarithmic, 1, 1000, "", 0.0f, "1.00 " },
        { logarithmic, 1, 1000, "", 1.0f / 3.0f, "10.0 " },
        { logarithmic, 1, 1000, "", 0.5f, "32 " },

        { scaled15, 0, 1, "", 1.0f, "+15.0 " },
        { scaled15, 0, 1, "", 0.0f, "+0.0 " },
        { scaled15, 0, 1, "st", 0.5f, "+7.5 st" },

        { octaves, 0, 1, "oct", 1.0f, "5.0 oct" },
        { octaves, 0, 1, "oct", 0.0f, "0.1 oct" },
        { octaves, 0, 1, "oct", 0.5f, "1.3 oct" },

        { choice, 0, 1, "", 2.0f / 9.0f, "12 dB/oct", &slopes, 10 },
        { choice, 0, 1, "", 0.0f, "bypass", &slopes, 10 },
        { choice, 0, 1, "", 0.45f, "48 dB/oct", &slopes, 10 },
        { choice, 0, 1, "", 1.0f, "", &slopes, 10 },                                                  // index 9 has no name
        { choice, 0, 1, "", 0.5f, "Modes not set!", &noNames, 10 },
        { choice, 0, 1, "", 0.0f, std::string (49, 'n'), &longNames, 10 },                            // text cut to 49 bytes

        { bipolar, -100, 100, "", 0.5f, "  0 " },
        { bipolar, -100, 100, "", 0.625f, "+25 " },
        { bipolar, -100, 100, "", 0.0f, "-100 " },
        { bipolar, -50, 50, "", 0.625f, "+13 " },
        { bipolar, -1024, 1024, "", 0.75f, "+512 " },
        { bipolar, -24, 24, "st", 0.25f, "-12 st" },
        { bipolar, -5.5f, 5.5f, "", 0.5f, "  0 " },                                                    // a span of 11 counts whole
        { bipolar, -5, 5, "", 0.5f, "  0.0 " },
        { bipolar, -5, 5, "", 0.505f, "  0.0 " },
        { bipolar, -5, 5, "", 0.6f, "+1.0 " },
        { bipolar, -5, 5, "", 0.2f, "-3.0 " },

        { ratio, 1, 20, ":1", 0.0f, "1.0:1" },
        { ratio, 1, 20, ":1", 0.25f, "1.9:1" },
        { ratio, 1, 20, ":1", 1.0f, "20:1" },
        { ratio, 0, 20, ":1", 0.0f, "0.0:1" },

        { duration, 1, 10000, "", 0.0f, "1 sec" },
        { duration, 1, 10000, "", 1.0f, "2 hours" },
        { duration, 0, 10, "s", 0.0f, "0 s" },

        { plain, 0, 1, "x", 0.5f, "0.5 x" },
        { plain, 0, 1, "x", 1.5f, "1.0 x" },                                                          // limited to 0..1
        { plain, -1, 1, "", 0.75f, "+0.50 " },
        { plain, 0, 10, "", 0.5f, "5.0 " },
        { plain, 0, 100, "", 0.5f, "50 " },
        { plain, 0, 29, "", 0.5f, "14.5 " },
        { plain, -10, 10, "", 0.75f, "+5.0 " },
        { plain, -100, 100, "", 0.5f, "+0 " },
        { wholeNumber, 0, 10, "", 0.5f, "5 " },
        { wholeNumber, -10, 10, "", 0.25f, "-5 " },
        { wholeNumber, 0, 1, "", 0.5f, "0.5 " },
        { 42, 0, 2, "", 0.5f, "1.00 " },
    };

    for (const auto& c : cases)
    {
        std::unique_ptr<juce::AudioParameterFloatVantrel> p;
        // Choice rows start at default index 0 with the given step count; the rest start at 0.0f
        // with kind and unit.
        if (c.names != nullptr)
            p = std::make_unique<juce::AudioParameterFloatVantrel> ("id", "Name", c.min, c.max, 0, *c.names, c.numSteps);
        else
            p = std::make_unique<juce::AudioParameterFloatVantrel> ("id", "Name", c.min, c.max, 0.0f, c.kind, c.unit);

        // The raw v goes in as is, including -0.5 and 1.5, which lie outside 0..1.
        EXPECT_EQ (p->getTextForValue (c.v), c.expected)
            << "kind " << c.kind << " over " << c.min << ".." << c.max << " unit '" << c.unit << "' v " << c.v;
    }
}

// Runs the table in whatever locale the test process already has.
TEST (ParameterValueText, EveryKind)
{
    expectTheTextOfEveryKind();
}

// Same table, same expected texts, under a decimal comma locale: the shown text must not depend on
// the locale.
TEST_F (ParameterValueTextInCommaLocale, EveryKind)
{
    expectTheTextOfEveryKind();

    // The texts leave the thread in the host's locale, whose decimal separator is a comma.
    char own[8] = {};
    // Checks that the comma locale is still in force after the parameters made their texts. It
    // also shows that the fixture really switched locale, without which this test would repeat the
    // one above.
    std::snprintf (own, sizeof (own), "%.1f", 1.5);
    EXPECT_STREQ (own, "1,5");
}

TEST (ParameterValueText, DurationToText)
{
    // Only durationToText is called, and it takes seconds directly, so this parameter's range
    // plays no part.
    const juce::AudioParameterFloatVantrel p ("id", "Name", 0.0f, 1.0f, 0.0f, duration, "");

    struct Case
    {
        double seconds;
        const char* expected;
    };

    // The rows pin truncation, not rounding: 59.9 shows "59 sec", 0.0625 shows "62 ms" and 90
    // shows "1 minute". 1e20 s / 31536000 s per year = 3170979198376.5 shows "3170979198376
    // years". Below a microsecond, zero and NaN give an empty text.
    const Case cases[] = {
        { 4.0, "4 sec" },          { 59.9, "59 sec" },          { 1.0, "1 sec" },           { 90.0, "1 minute" },
        { 7200.0, "2 hours" },     { 86400.0, "1 day" },        { 7776000.0, "3 months" },  { 31536000.0, "1 year" },
        { 63072000.0, "2 years" }, { 0.0625, "62 ms" },         { 0.0000015, "1 micros" },  { 0.0000001, "" },
        { 0.0, "" },               { std::numeric_limits<double>::quiet_NaN(), "" },        { -4.0, "-1 years" },
        { 1.0e20, "3170979198376 years" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (p.durationToText (c.seconds), c.expected) << c.seconds;
}

TEST (ParameterValueText, EveryKindReadsItsOwnTextsBack)
{
    struct Case
    {
        int kind;
        float min, max;
        std::string unit;
    };

    const Case cases[] = {
        { percent, 0, 100, "%" },   { cubic, 0, 10, "" },        { cubic, -10, 10, "dB" },      { gain10Db, 0, 1, "dB" },
        { gain18Db, 0, 1, "dB" },   { frequency, 20, 20000, "Hz" }, { frequency, 0.2f, 20, "Hz" },
        { frequency, 0.001f, 20, "Hz" }, { logarithmic, 1, 1000, "" }, { scaled15, 0, 1, "st" },   { octaves, 0, 1, "oct" },
        { bipolar, -100, 100, "" }, { bipolar, -5, 5, "" },      { bipolar, -24, 24, "st" },    { ratio, 1, 20, ":1" },
        { duration, 1, 10000, "" }, { duration, 0.0001f, 1.0e8f, "" },                          { plain, 0, 1, "x" },
        { plain, -1, 1, "" },       { plain, 0, 10, "" },        { plain, 0, 100, "" },         { wholeNumber, 0, 10, "" },
        { wholeNumber, -10, 10, "" }, { 42, 0, 2, "" },
    };

    for (const auto& c : cases)
    {
        // Names the row in any failure from the shared helper, which cannot tell which parameter
        // it was given.
        SCOPED_TRACE ("kind " + std::to_string (c.kind) + " over " + std::to_string (c.min) + ".." + std::to_string (c.max));
        // Every row starts at 0.5; the helper sets its own values before each read.
        juce::AudioParameterFloatVantrel p ("id", "Name", c.min, c.max, 0.5f, c.kind, c.unit);
        expectEveryTextReadsBack (p);
    }

    // Default index 2 of ten steps; indices 5 to 9 show empty text, so the helper also checks that
    // those keep the value.
    juce::AudioParameterFloatVantrel slopesChoice ("id", "Name", 0.0f, 1.0f, 2, slopes, 10);
    expectEveryTextReadsBack (slopesChoice);
}

namespace
{
    // Gives each processor test a freshly built processor whose parameters are found by ID.
    struct ProductParameters : ::testing::Test
    {
        // Linear search over the processor's parameters; an ID that matches none throws
        // runtime_error carrying the ID, which fails the test.
        juce::AudioProcessorParameter& byID (const char* id)
        {
            for (auto* parameter : processor.getParameters())
                if (dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID() == id)
                    return *parameter;
            throw std::runtime_error (id);
        }

        /** Texts as the parameters show them, with or without unit, in any case and spacing, and bare numbers in
            the units shown, land where they read; typed with a decimal comma, they land likewise in a locale that
            writes one (decimalComma), and elsewhere they read as nothing. */
        void expectTypedTextsToLand (bool decimalComma);

        // Declared before processor because members are built in declaration order and destroyed
        // in reverse, so JUCE is set up before the processor exists and outlives it.
        juce::ScopedJuceInitialiser_GUI juceInit;
        MainAudioProcessor processor;
    };

    using ProductParametersInCommaLocale = testlocale::InCommaDecimalLocale<ProductParameters>;
} // namespace

// Sweeps every parameter in the process's own locale, without the comma form.
TEST_F (ProductParameters, EveryParameterReadsItsOwnTextsBack)
{
    for (auto* parameter : processor.getParameters())
    {
        SCOPED_TRACE (parameter->getName (100).toStdString());
        expectEveryTextReadsBack (*parameter);
    }
}

// A host that runs in the user's locale may have a decimal comma there: the texts keep their decimal point, and
// both forms read.
TEST_F (ProductParametersInCommaLocale, EveryParameterShowsTheTextsOfTheCLocaleAndReadsThemBack)
{
    for (auto* parameter : processor.getParameters())
    {
        SCOPED_TRACE (parameter->getName (100).toStdString());
        // Texts are compared with the "C" locale before the read-back, which then also reads each
        // text with its point turned to a comma.
        expectTheTextsOfTheCLocale (*parameter);
        expectEveryTextReadsBack (*parameter, true);
    }
}

TEST_F (ProductParameters, TypedTextLandsWhereItReads)
{
    // Outside a comma locale every comma row must read as nothing.
    expectTypedTextsToLand (false);
}

TEST_F (ProductParametersInCommaLocale, TypedTextLandsWhereItReads)
{
    // In the comma locale the comma rows must land like their point forms.
    expectTypedTextsToLand (true);
}

void ProductParameters::expectTypedTextsToLand (bool decimalComma)
{
    // Either the value or the text it shows afterwards is given.
    struct Case
    {
        const char* id;
        const char* typed;
        const char* expectedText;
        // Compared only when expectedText is null; a row gives one or the other.
        float expectedValue = -1.0f;
    };

    // Out-of-range text clamps: "5 Hz" lands at 0 and "25 kHz" at 1 on hp_freq. hp_freq reads "3
    // sec" as 0, while lfo1_speed reads it back as "3 sec". A bare "50" on hp_reso is read in the
    // unit it shows and lands at 0.5. Choice names match without regard to case: "24 db/OCT" lands
    // on index 3 of ten, 3/9. For link, "1", "On" and "off" read as 1, 1 and 0.
    const Case cases[] = {
        { "hp_freq", "632 Hz", "632 Hz" },     { "hp_freq", "632", "632 Hz" },       { "hp_freq", " 632hz ", "632 Hz" },
        { "hp_freq", "632 HZ", "632 Hz" },     { "hp_freq", "1000 Hz", "1000 Hz" },  { "hp_freq", "1.0 kHz", "1.0 kHz" },
        { "hp_freq", "5k", "5.0 kHz" },        { "hp_freq", "5 khz", "5.0 kHz" },    { "lp_freq", "19 kHz", "19 kHz" },
        { "lp_freq", "19.0 kHz", "19.0 kHz" }, { "lp_freq", "20000", "20 kHz" },     { "hp_freq", "20.0 Hz", "20.0 Hz" },
        { "hp_freq", "5 Hz", nullptr, 0.0f },  { "hp_freq", "25 kHz", nullptr, 1.0f }, { "hp_freq", "3 sec", nullptr, 0.0f },
        { "lfo1_speed", "3 sec", "3 sec" },    { "lfo1_speed", "4 sec", "4 sec" },   { "lfo1_speed", "0.30 Hz", "0.30 Hz" },
        { "lfo1_speed", "2", "2.00 Hz" },      { "lfo2_speed", "1 minute", nullptr, 0.0f },

        { "hp_reso", "50 %", nullptr, 0.5f },  { "hp_reso", "50", nullptr, 0.5f },   { "lp_reso", "50%", nullptr, 0.5f },
        { "inertia", "12.5", "13 %" },         { "srnd_hpf", "150 %", nullptr, 1.0f }, { "srnd_lpf", "-3 %", nullptr, 0.0f },

        { "lfo1_phase", "+25", nullptr, 0.75f }, { "lfo1_phase", "25", nullptr, 0.75f }, { "lfo2_phase", "-50", nullptr, 0.0f },
        { "lfo1_curve", "0", nullptr, 0.5f },  { "seq_offs", "0", nullptr, 0.5f },   { "seq_offs", "+512", nullptr, 0.75f },
        { "seq_offs", "-1024 ", nullptr, 0.0f }, { "seq3_hpf", "-100", nullptr, 0.0f }, { "lfo1T_lfo2", "+100", nullptr, 1.0f },

        { "hp_mode", "24 dB/oct", nullptr, 3.0f / 9.0f },  { "lp_mode", "24 db/OCT", nullptr, 3.0f / 9.0f },
        { "lfo1_mode", "1/4 bar", nullptr, 10.0f / 16.0f }, { "lfo2_shape", "brownian", nullptr, 5.0f / 29.0f },
        { "filtmode", "Grunge Ladder", nullptr, 1.0f / 9.0f }, { "seq_unit", "Seconds", nullptr, 1.0f / 9.0f },
        { "lfo1_sync", "Tempo", nullptr, 3.0f / 9.0f },

        { "link", "On", nullptr, 1.0f },       { "link", "off", nullptr, 0.0f },     { "link", "1", nullptr, 1.0f },
    };

    // With a decimal comma: "1,000 Hz" is one hertz where the comma is the decimal separator.
    const Case withComma[] = {
        { "hp_freq", "1,5 kHz", "1.5 kHz" },   { "hp_freq", "1,0 kHz", "1.0 kHz" },  { "lp_freq", "19,0 kHz", "19.0 kHz" },
        { "hp_freq", "20,0 Hz", "20.0 Hz" },   { "hp_freq", "0,5k", "500 Hz" },      { "lfo1_speed", "0,80 Hz", "0.80 Hz" },
        { "lfo1_speed", "5,0 Hz", "5.0 Hz" },  { "lfo2_speed", ",5", "0.50 Hz" },    { "lfo2_speed", "1,", "1.00 Hz" },
        { "inertia", "12,5 %", "13 %" },       { "lfo1_phase", "+12,5", "+13 " },    { "lfo1_mode", "1,5 bars", "1.5 bars" },
        { "hp_freq", "1,000 Hz", "20.0 Hz" },
    };

    // Every read starts from 0.6, so a row whose text is not read returns 0.6 and fails unless
    // that is its expected value.
    auto expectToLand = [this] (const Case& c)
    {
        auto& parameter = byID (c.id);
        parameter.setValue (0.6f);
        const float read = valueForTypedText (parameter, c.typed);
        if (c.expectedText != nullptr)
            EXPECT_EQ (parameter.getText (read, 1024), c.expectedText) << c.id << " '" << c.typed << "'";
        else
            EXPECT_EQ (read, c.expectedValue) << c.id << " '" << c.typed << "'";
    };
    for (const auto& c : cases)
        expectToLand (c);
    for (const auto& c : withComma)
    {
        if (decimalComma)
        {
            expectToLand (c);
        }
        else
        {
            // Outside a comma locale these texts must read as nothing, so the value stays at the
            // 0.6 set just before.
            auto& parameter = byID (c.id);
            parameter.setValue (0.6f);
            EXPECT_EQ (valueForTypedText (parameter, c.typed), 0.6f) << c.id << " '" << c.typed << "'";
        }
    }
}

TEST_F (ProductParameters, TextThatCannotBeReadKeepsTheValue)
{
    // Each text must be rejected whole: empty, non-finite, hex, doubled or spaced signs, bare
    // units, units of another parameter, and misplaced or repeated commas.
    const char* const junk[] = { "", "   ", "abc", "nan", "inf", "-inf", "1e999", "5 5", "+-3", "+ 3", "0x10",
                                 "50 % more", "%", "k", "Hz", "kHz", "sec", "12 dB", "3 weeks", "On Off",
                                 ",", "+,", "1,5,0", "1.5,0", "1,,5", ",,5", "1 ,5", "1, 5", "5,0,1 kHz" };

    for (auto* parameter : processor.getParameters())
    {
        // Bool parameters start at 1.0, all others at 0.6, and every junk text must return exactly
        // that value.
        const float current = dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr ? 1.0f : 0.6f;
        parameter->setValue (current);
        for (const char* text : junk)
            EXPECT_EQ (valueForTypedText (*parameter, text), current) << parameter->getName (100) << " '" << text << "'";
    }
}
