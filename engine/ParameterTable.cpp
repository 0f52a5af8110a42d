// The 55 parameters of MainAudioProcessor, created and registered in the order the host sees them.

#include "engine/MainAudioProcessor.h"
#include "framework/AudioParameterBoolVantrel.h"

namespace
{
    using Param = juce::AudioParameterFloatVantrel;
    using Names = std::vector<std::string>;

    const Names slopeNames { "bypass", "6 dB/oct", "12 dB/oct", "24 dB/oct", "48 dB/oct" };
    // lfoShapeParam keeps 30 steps, so index 1 ("Triangle") is stored as 1/29 and read back as
    // round(29 x 1/29) = 1.
    const Names shapeNames { "Sine", "Triangle", "Saw", "Square", "Random tri", "Brownian" };
    // Index 3, "Tempo", is one of the indices isLfoTempoSynced counts as tempo-locked.
    const Names syncTypeNames { "Time", "Wobbly", "Drunk", "Tempo" };
    const Names offsetUnitNames { "Bars", "Seconds" };
    const Names filterModeNames { "Butterworth", "Grunge Ladder" };

    // One tempo-locked length: createParameters copies the names and beats into two parallel
    // vectors, so a mode index picks both.
    struct SyncLength
    {
        const char* name;
        float beats;
    };

    // Tempo-locked LFO lengths in quarter-note beats; "2/3 bar" is 1.5 beats.
    const SyncLength syncLengths[] = {
        { "16 bars", 64.0f }, { "8 bars", 32.0f }, { "4 bars", 16.0f }, { "3 bars", 12.0f },
        { "2 bars", 8.0f }, { "1.5 bars", 6.0f }, { "1 bar", 4.0f }, { "3/4 bar", 3.0f },
        { "1/2 bar", 2.0f }, { "2/3 bar", 1.5f }, { "1/4 bar", 1.0f }, { "1/6 bar", 2.0f / 3.0f },
        { "1/8 bar", 0.5f }, { "1/12 bar", 1.0f / 3.0f }, { "1/16 bar", 0.25f }, { "1/24 bar", 1.0f / 6.0f },
        { "1/32 bar", 0.125f },
    };
} // namespace

void MainAudioProcessor::createParameters()
{
    // Must run before the LFO loop, which passes syncLengthNames and its size to each mode
    // parameter; each call appends, so a second call would double the lists.
    for (const auto& length : syncLengths)
    {
        syncLengthNames.emplace_back (length.name);
        syncLengthBeats.push_back (length.beats);
    }

    // Every parameter counts its writes in parameterChangeCount (see getParameterChangeCount).
    auto add = [this] (auto* parameter)
    {
        // addParameter takes the parameter; the generic lambda returns it with its own type, so
        // each member keeps a typed pointer.
        addParameter (parameter);
        parameter->countChangesIn (parameterChangeCount);
        return parameter;
    };

    // The fifth argument of the continuous constructor is the normalised default, not Hz: the
    // highpass starts at 0, the lowpass (below) at 1.
    hpFreqParam = add (new Param ("hp_freq", "Highpass frequency", 20.0f, 20000.0f, 0.0f, frequency, "Hz"));
    hpResoParam = add (new Param ("hp_reso", "Highpass resonance", 0.0f, 100.0f, 0.0f, percent, "%"));
    // An int default picks the choice constructor: index 2 of 10 steps is stored as 2/9 and read
    // back as round(9 x 2/9) = 2, "12 dB/oct".
    hpModeParam = add (new Param ("hp_mode", "Highpass mode", 0.0f, 1.0f, 2, slopeNames, 10));
    lpFreqParam = add (new Param ("lp_freq", "Lowpass frequency", 20.0f, 20000.0f, 1.0f, frequency, "Hz"));
    lpResoParam = add (new Param ("lp_reso", "Lowpass resonance", 0.0f, 100.0f, 0.0f, percent, "%"));
    lpModeParam = add (new Param ("lp_mode", "Lowpass mode", 0.0f, 1.0f, 2, slopeNames, 10));
    // The only on/off parameter; the same lambda counts its writes.
    linkParam = add (new juce::AudioParameterBoolVantrel (juce::ParameterID { "link", 0 }, "Link frequencies", false));
    inertiaParam = add (new Param ("inertia", "Inertia", 0.0f, 100.0f, 0.05f, percent, "%"));

    for (int i = 0; i < numLfos; ++i)
    {
        const juce::String id = "lfo" + juce::String (i + 1);
        const juce::String name = "LFO " + juce::String (i + 1);
        // The other LFO's number: "2" for the first, "1" for any other, giving ids such as
        // "lfo1T_lfo2".
        const juce::String other (i == 0 ? 2 : 1);

        lfoSpeedParam[(size_t) i] = add (new Param (id + "_speed", name + " speed", 0.2f, 20.0f, 0.5f, frequency, "Hz"));
        // Default index 0, "16 bars"; with 17 lengths, index i is stored as i/16, so "1 bar"
        // (index 6) is 0.375.
        lfoSyncLengthParam[(size_t) i] = add (new Param (id + "_mode", name + " mode", 0.0f, 1.0f, 0, syncLengthNames,
                                                         (int) syncLengthNames.size()));
        // Bipolar parameters take the normalised default 0.5, the middle of their range.
        lfoPhaseParam[(size_t) i] = add (new Param (id + "_phase", name + " phase", -50.0f, 50.0f, 0.5f, bipolar, ""));
        lfoShapeParam[(size_t) i] = add (new Param (id + "_shape", name + " shape", 0.0f, 1.0f, 1, shapeNames, 30));
        lfoCurveParam[(size_t) i] = add (new Param (id + "_curve", name + " curve", -100.0f, 100.0f, 0.5f, bipolar, ""));
        lfoSyncTypeParam[(size_t) i] = add (new Param (id + "_sync", name + " sync type", 0.0f, 1.0f, 0, syncTypeNames, 10));
        lfoToHpFreqParam[(size_t) i] = add (new Param (id + "T_hpf", name + " > HP freq", -100.0f, 100.0f, 0.5f, bipolar, ""));
        lfoToLpFreqParam[(size_t) i] = add (new Param (id + "T_lpf", name + " > LP freq", -100.0f, 100.0f, 0.5f, bipolar, ""));
        lfoToHpResoParam[(size_t) i] = add (new Param (id + "T_hpr", name + " > HP reso", -100.0f, 100.0f, 0.5f, bipolar, ""));
        lfoToLpResoParam[(size_t) i] = add (new Param (id + "T_lpr", name + " > LP reso", -100.0f, 100.0f, 0.5f, bipolar, ""));
        lfoToLfoParam[(size_t) i] = add (new Param (id + "T_lfo" + other, name + " > LFO " + other, -100.0f, 100.0f, 0.5f,
                                                    bipolar, ""));
    }

    filterModeParam = add (new Param ("filtmode", "Filter mode", 0.0f, 1.0f, 0, filterModeNames, 10));
    seqOffsetParam = add (new Param ("seq_offs", "Sequencer offset", -1024.0f, 1024.0f, 0.5f, bipolar, ""));
    seqUnitParam = add (new Param ("seq_unit", "Offset unit", 0.0f, 1.0f, 0, offsetUnitNames, 10));
    randomHpAmountParam = add (new Param ("srnd_hpf", "HP random amount", 0.0f, 100.0f, 0.5f, percent, "%"));
    randomLpAmountParam = add (new Param ("srnd_lpf", "LP random amount", 0.0f, 100.0f, 0.5f, percent, "%"));

    for (int i = 0; i < numSteps; ++i)
    {
        // Ids run "seq1_hpf", "seq1_lpf", "seq2_hpf" and so on in step order, which is also the
        // order the host sees.
        const juce::String id = "seq" + juce::String (i + 1);
        const juce::String name = "SEQ " + juce::String (i + 1);
        seqHpParam[(size_t) i] = add (new Param (id + "_hpf", name + " > HP freq", -100.0f, 100.0f, 0.5f, bipolar, ""));
        seqLpParam[(size_t) i] = add (new Param (id + "_lpf", name + " > LP freq", -100.0f, 100.0f, 0.5f, bipolar, ""));
    }
}
