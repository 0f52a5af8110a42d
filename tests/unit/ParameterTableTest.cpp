/*
 * Checks MainAudioProcessor's parameter list, in the order the host sees it, against a
 * hand-written table of 55 rows. Each row gives the id, display name, kind, range, normalised
 * default, unit, step count and choice names. Two macros expand the rows that repeat for each LFO
 * and for each sequencer step. Adding, removing or reordering a parameter therefore means changing
 * the table, and the row count, in the same order. Further tests check that the processor's named
 * fields point at the right parameters, that the sync length names and beat values line up, and
 * that every write, a state load included, raises the processor's change counter.
 */
#include <gtest/gtest.h>

#include "engine/MainAudioProcessor.h"

#include <limits>
#include <string>
#include <vector>

namespace
{
using Names = std::vector<std::string>;

// Five names serve both filter mode parameters, although each has 10 steps. Their default of 2/9
// is index 2, "12 dB/oct".
const Names slopes { "bypass", "6 dB/oct", "12 dB/oct", "24 dB/oct", "48 dB/oct" };
// Six names for a 30-step parameter. The default of 1/29 is index 1, "Triangle".
const Names shapes { "Sine", "Triangle", "Saw", "Square", "Random tri", "Brownian" };
const Names syncTypes { "Time", "Wobbly", "Drunk", "Tempo" };
const Names filterModes { "Butterworth", "Grunge Ladder" };
const Names offsetUnits { "Bars", "Seconds" };
// There are 17 names, one for each of the 17 steps of lfoN_mode, and index i sits at i/16.
const Names lengths { "16 bars", "8 bars", "4 bars", "3 bars", "2 bars", "1.5 bars", "1 bar", "3/4 bar", "1/2 bar",
                      "2/3 bar", "1/4 bar", "1/6 bar", "1/8 bar", "1/12 bar", "1/16 bar", "1/24 bar", "1/32 bar" };

// Marks the one row that is checked as an AudioParameterBool. That row's kind, range, unit and
// steps are not compared.
constexpr int boolean = -1; // `link` is a juce::AudioParameterBool

// Each field is compared with the parameter field of the same meaning. normalisedDefault is on the
// 0..1 scale, not min..max: for example, 0.5 for an LFO speed of 0.2..20 Hz.
struct Row
{
    const char* id;
    const char* name;
    int kind;
    float min, max, normalisedDefault;
    const char* unit;
    int numSteps;
    Names choiceNames;
};

// n is this LFO and m is the other one, so LFO 1 gets "lfo1T_lfo2" and LFO 2 gets "lfo2T_lfo1". #n
// turns the number into a string, and adjacent literals join into one id. Each use expands to 11
// rows.
#define LFO_ROWS(n, m)                                                                                          \
    { "lfo" #n "_speed", "LFO " #n " speed", frequency, 0.2f, 20.0f, 0.5f, "Hz", 0, {} },                       \
    { "lfo" #n "_mode", "LFO " #n " mode", choice, 0.0f, 1.0f, 0.0f, "", 17, lengths },                         \
    { "lfo" #n "_phase", "LFO " #n " phase", bipolar, -50.0f, 50.0f, 0.5f, "", 0, {} },                         \
    { "lfo" #n "_shape", "LFO " #n " shape", choice, 0.0f, 1.0f, 1.0f / 29.0f, "", 30, shapes },                \
    { "lfo" #n "_curve", "LFO " #n " curve", bipolar, -100.0f, 100.0f, 0.5f, "", 0, {} },                       \
    { "lfo" #n "_sync", "LFO " #n " sync type", choice, 0.0f, 1.0f, 0.0f, "", 10, syncTypes },                  \
    { "lfo" #n "T_hpf", "LFO " #n " > HP freq", bipolar, -100.0f, 100.0f, 0.5f, "", 0, {} },                    \
    { "lfo" #n "T_lpf", "LFO " #n " > LP freq", bipolar, -100.0f, 100.0f, 0.5f, "", 0, {} },                    \
    { "lfo" #n "T_hpr", "LFO " #n " > HP reso", bipolar, -100.0f, 100.0f, 0.5f, "", 0, {} },                    \
    { "lfo" #n "T_lpr", "LFO " #n " > LP reso", bipolar, -100.0f, 100.0f, 0.5f, "", 0, {} },                    \
    { "lfo" #n "T_lfo" #m, "LFO " #n " > LFO " #m, bipolar, -100.0f, 100.0f, 0.5f, "", 0, {} }

// Two rows per sequencer step. The ten uses below give 20 rows, which brings the total to 8 + 22 +
// 5 + 20 = 55.
#define STEP_ROWS(i)                                                                                            \
    { "seq" #i "_hpf", "SEQ " #i " > HP freq", bipolar, -100.0f, 100.0f, 0.5f, "", 0, {} },                     \
    { "seq" #i "_lpf", "SEQ " #i " > LP freq", bipolar, -100.0f, 100.0f, 0.5f, "", 0, {} }

// Row order is the order in which the processor adds its parameters, which is the order the host
// sees.
const std::vector<Row> table {
    { "hp_freq", "Highpass frequency", frequency, 20.0f, 20000.0f, 0.0f, "Hz", 0, {} },
    { "hp_reso", "Highpass resonance", percent, 0.0f, 100.0f, 0.0f, "%", 0, {} },
    { "hp_mode", "Highpass mode", choice, 0.0f, 1.0f, 2.0f / 9.0f, "", 10, slopes },
    { "lp_freq", "Lowpass frequency", frequency, 20.0f, 20000.0f, 1.0f, "Hz", 0, {} },
    { "lp_reso", "Lowpass resonance", percent, 0.0f, 100.0f, 0.0f, "%", 0, {} },
    { "lp_mode", "Lowpass mode", choice, 0.0f, 1.0f, 2.0f / 9.0f, "", 10, slopes },
    { "link", "Link frequencies", boolean, 0.0f, 1.0f, 0.0f, "", 0, {} },
    { "inertia", "Inertia", percent, 0.0f, 100.0f, 0.05f, "%", 0, {} },
    LFO_ROWS (1, 2),
    LFO_ROWS (2, 1),
    { "filtmode", "Filter mode", choice, 0.0f, 1.0f, 0.0f, "", 10, filterModes },
    { "seq_offs", "Sequencer offset", bipolar, -1024.0f, 1024.0f, 0.5f, "", 0, {} },
    { "seq_unit", "Offset unit", choice, 0.0f, 1.0f, 0.0f, "", 10, offsetUnits },
    { "srnd_hpf", "HP random amount", percent, 0.0f, 100.0f, 0.5f, "%", 0, {} },
    { "srnd_lpf", "LP random amount", percent, 0.0f, 100.0f, 0.5f, "%", 0, {} },
    STEP_ROWS (1), STEP_ROWS (2), STEP_ROWS (3), STEP_ROWS (4), STEP_ROWS (5),
    STEP_ROWS (6), STEP_ROWS (7), STEP_ROWS (8), STEP_ROWS (9), STEP_ROWS (10),
};

#undef LFO_ROWS
#undef STEP_ROWS

// The JUCE initialiser is declared first, so it is constructed before the processor and destroyed
// after it.
struct ParameterTable : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    MainAudioProcessor processor;
};
} // namespace

TEST_F (ParameterTable, EveryParameterMatchesItsRowInHostOrder)
{
    const auto& parameters = processor.getParameters();
    // Both sizes are checked before the loop, so indexing the parameters by table position cannot
    // run past either list.
    ASSERT_EQ (table.size(), 55u);
    ASSERT_EQ (parameters.size(), 55);

    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& row = table[i];
        SCOPED_TRACE (row.id);
        auto* parameter = parameters[(int) i];
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), row.id);
        EXPECT_EQ (ranged->getVersionHint(), 0);
        // getName is given room for 100 characters, so no display name in the table is shortened.
        EXPECT_EQ (parameter->getName (100), row.name);

        if (row.kind == boolean)
        {
            auto* flag = dynamic_cast<juce::AudioParameterBool*> (parameter);
            ASSERT_NE (flag, nullptr);
            // A bool parameter must start false and report a default of 0.
            EXPECT_FALSE (flag->get());
            EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (flag)->getDefaultValue(), 0.0f);
            continue;
        }

        auto* vantrel = dynamic_cast<juce::AudioParameterFloatVantrel*> (parameter);
        ASSERT_NE (vantrel, nullptr);
        EXPECT_EQ (vantrel->kind, row.kind);
        EXPECT_EQ (vantrel->minValue, row.min);
        EXPECT_EQ (vantrel->maxValue, row.max);
        EXPECT_FLOAT_EQ (vantrel->normalisedDefault, row.normalisedDefault);
        // The stored value starts at the normalised default, on the same 0..1 scale as the host
        // value.
        EXPECT_FLOAT_EQ (vantrel->get(), row.normalisedDefault);
        EXPECT_FLOAT_EQ (static_cast<juce::AudioProcessorParameter*> (vantrel)->getDefaultValue(), row.normalisedDefault);
        EXPECT_EQ (vantrel->unit, row.unit);
        EXPECT_EQ (vantrel->numSteps, row.numSteps);
        EXPECT_EQ (vantrel->choiceNames, row.choiceNames);
    }
}

TEST_F (ParameterTable, FieldsPointAtTheirRows)
{
    const auto& parameters = processor.getParameters();
    // A linear search by id. It returns nullptr for an id that no parameter has.
    auto at = [&] (const char* id) -> juce::AudioProcessorParameter*
    {
        for (auto* parameter : parameters)
            if (dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID() == id)
                return parameter;
        return nullptr;
    };

    const std::vector<std::pair<juce::AudioProcessorParameter*, const char*>> fields {
        { processor.hpFreqParam, "hp_freq" }, { processor.hpResoParam, "hp_reso" }, { processor.hpModeParam, "hp_mode" },
        { processor.lpFreqParam, "lp_freq" }, { processor.lpResoParam, "lp_reso" }, { processor.lpModeParam, "lp_mode" },
        { processor.linkParam, "link" }, { processor.inertiaParam, "inertia" },
        { processor.lfoSpeedParam[0], "lfo1_speed" }, { processor.lfoSpeedParam[1], "lfo2_speed" },
        { processor.lfoSyncLengthParam[0], "lfo1_mode" }, { processor.lfoSyncLengthParam[1], "lfo2_mode" },
        { processor.lfoPhaseParam[0], "lfo1_phase" }, { processor.lfoPhaseParam[1], "lfo2_phase" },
        { processor.lfoShapeParam[0], "lfo1_shape" }, { processor.lfoShapeParam[1], "lfo2_shape" },
        { processor.lfoCurveParam[0], "lfo1_curve" }, { processor.lfoCurveParam[1], "lfo2_curve" },
        { processor.lfoSyncTypeParam[0], "lfo1_sync" }, { processor.lfoSyncTypeParam[1], "lfo2_sync" },
        { processor.lfoToHpFreqParam[0], "lfo1T_hpf" }, { processor.lfoToHpFreqParam[1], "lfo2T_hpf" },
        { processor.lfoToLpFreqParam[0], "lfo1T_lpf" }, { processor.lfoToLpFreqParam[1], "lfo2T_lpf" },
        { processor.lfoToHpResoParam[0], "lfo1T_hpr" }, { processor.lfoToHpResoParam[1], "lfo2T_hpr" },
        { processor.lfoToLpResoParam[0], "lfo1T_lpr" }, { processor.lfoToLpResoParam[1], "lfo2T_lpr" },
        { processor.lfoToLfoParam[0], "lfo1T_lfo2" }, { processor.lfoToLfoParam[1], "lfo2T_lfo1" },
        { processor.filterModeParam, "filtmode" }, { processor.seqOffsetParam, "seq_offs" },
        { processor.seqUnitParam, "seq_unit" }, { processor.randomHpAmountParam, "srnd_hpf" },
        { processor.randomLpAmountParam, "srnd_lpf" },
    };
    for (const auto& [field, id] : fields)
        EXPECT_EQ (field, at (id)) << id;

    // Step ids count from 1, so array slot i maps to "seq" followed by i + 1.
    for (size_t i = 0; i < MainAudioProcessor::numSteps; ++i)
    {
        const auto step = std::to_string (i + 1);
        EXPECT_EQ (processor.seqHpParam[i], at (("seq" + step + "_hpf").c_str())) << step;
        EXPECT_EQ (processor.seqLpParam[i], at (("seq" + step + "_lpf").c_str())) << step;
    }
}

TEST_F (ParameterTable, SyncLengthListsAreTheTempoLengthTable)
{
    // "2/3 bar" is 1.5 beats, not 8/3; the thirds and the sixth are the floats nearest to them.
    const std::vector<float> beats { 64.0f, 32.0f, 16.0f, 12.0f, 8.0f, 6.0f, 4.0f, 3.0f, 2.0f,
                                     1.5f, 1.0f, 2.0f / 3.0f, 0.5f, 1.0f / 3.0f, 0.25f, 1.0f / 6.0f, 0.125f };
    // The names must be exactly the ones in the mode parameter's choice list, so index i of that
    // choice picks beat value i.
    EXPECT_EQ (processor.syncLengthNames, lengths);
    EXPECT_EQ (processor.syncLengthBeats, beats);
    // These exact literals fix the float bit patterns of 2/3, 1/3 and 1/6 beats: "1/6 bar", "1/12
    // bar" and "1/24 bar" of a four-beat bar. Any code that computes these lengths must round to
    // the same floats.
    EXPECT_EQ (processor.syncLengthBeats[11], 0.666666687f);
    EXPECT_EQ (processor.syncLengthBeats[13], 0.333333343f);
    EXPECT_EQ (processor.syncLengthBeats[15], 0.166666672f);
}


TEST_F (ParameterTable, EveryWriteOfEveryParameterRaisesTheChangeCount)
{
    // The audio thread re-reads what it derives from parameter values only when this count moved: a parameter
    // that did not count its writes would leave the engine on stale values.
    for (auto* parameter : processor.getParameters())
    {
        SCOPED_TRACE (dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID());
        // The count is read again for each parameter, so each check is relative and independent of
        // earlier writes.
        const uint32_t before = processor.getParameterChangeCount();
        parameter->setValue (0.25f);
        EXPECT_EQ (processor.getParameterChangeCount(), before + 1);
        // The notifying path raises the count by exactly one too, so no write is counted twice.
        parameter->setValueNotifyingHost (0.75f);
        EXPECT_EQ (processor.getParameterChangeCount(), before + 2);
        parameter->setValue (std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ (processor.getParameterChangeCount(), before + 2) << "an ignored value counts as no write";
    }

    // A state load writes every parameter it names.
    juce::XmlElement settings ("settings");
    settings.setAttribute ("lfo1_shape", "0.5");
    settings.setAttribute ("seq3_lpf", "0.25");
    juce::MemoryBlock chunk;
    // copyXmlToBinary wraps the XML in JUCE's binary block format for XML state, which is what
    // setStateInformation is handed.
    juce::AudioProcessor::copyXmlToBinary (settings, chunk);
    const uint32_t before = processor.getParameterChangeCount();
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    // Exactly two ids are named, so exactly two writes are counted. Parameters missing from the
    // state are not written.
    EXPECT_EQ (processor.getParameterChangeCount(), before + 2);
}
