// Renders audio through vantrel_host and the built bundle and checks what a listener would hear: a modulated
// cut-off moves, a still setting is a fixed filter, a saved project sounds the same when reopened.

#include "HostRun.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
juce::StringArray settingsArguments (const juce::StringArray& settings)
{
    juce::StringArray arguments;
    for (const auto& setting : settings)
        arguments.addArray ({ "--set", setting });
    return arguments;
}

/** Mean-square first difference over mean square, per window: grows with the signal's share of high frequencies. */
std::vector<double> brightnessPerWindow (const juce::AudioBuffer<float>& audio, int window)
{
    std::vector<double> result;
    const auto* x = audio.getReadPointer (0);
    for (int start = 1; start + window <= audio.getNumSamples(); start += window)
    {
        double difference = 0.0, level = 0.0;
        for (int n = start; n < start + window; ++n)
        {
            difference += juce::square ((double) x[n] - (double) x[n - 1]);
            level += juce::square ((double) x[n]);
        }
        result.push_back (level > 0.0 ? difference / level : 0.0);
    }
    return result;
}

bool sameSamples (const juce::AudioBuffer<float>& a, int startA, const juce::AudioBuffer<float>& b, int startB, int length)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (! std::equal (a.getReadPointer (c, startA), a.getReadPointer (c, startA) + length, b.getReadPointer (c, startB)))
            return false;
    return true;
}

float largestDifference (const juce::AudioBuffer<float>& a, int startA, const juce::AudioBuffer<float>& b, int startB,
                         int length)
{
    float largest = 0.0f;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int n = 0; n < length; ++n)
            largest = std::max (largest, std::abs (a.getSample (c, startA + n) - b.getSample (c, startB + n)));
    return largest;
}
} // namespace

TEST_F (HostTest, LfoOnTheLowpassMovesTheSpectrumAndAStillSettingDoesNot)
{
    struct Case
    {
        const char* name;
        juce::StringArray settings;
        bool moves;
    };
    // Choice values are index / (steps - 1): "Tempo" is 3 of 10 steps, "1 bar" 6 of 17 lengths.
    const Case cases[] {
        { "tempo-locked LFO, 1 bar", { "lp_freq=0.7", "lfo1_sync=0.3333", "lfo1_mode=0.375", "lfo1T_lpf=0" }, true },
        { "free LFO", { "lp_freq=0.7", "lfo1_speed=0.25", "lfo1T_lpf=1" }, true },
        { "still", { "lp_freq=0.7" }, false },
    };
    const double rate = 48000.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto out = file ("out.wav");
        auto arguments = settingsArguments (c.settings);
        arguments.addArray ({ "--render", out.getFullPathName(), "--signal", "noise", "--seconds", "4", "--rate",
                              juce::String (rate), "--channels", "1", "--tempo", "120" });
        ASSERT_EQ (host (arguments).exitCode, 0);

        auto brightness = brightnessPerWindow (readWav (out), (int) (rate / 4));
        ASSERT_EQ (brightness.size(), 15u);
        brightness.erase (brightness.begin()); // the first glide to the setting
        const auto [least, most] = std::minmax_element (brightness.begin(), brightness.end());
        ASSERT_GT (*least, 0.0);
        if (c.moves)
            EXPECT_GT (*most / *least, 4.0);
        else
            EXPECT_LT (*most / *least, 1.25);
    }
}

TEST_F (HostTest, AtRestTheFilterStopsMoving)
{
    // LFO 1 runs slowly on the lowpass cut-off. Within the dead band round the centre its depth is no modulation, so
    // the update comes to rest once the glide arrives and the filter stays as it is: the same noise after more or less
    // silence comes out the same. Were the update still running, the oscillator would keep moving the cut-off.
    const double rate = 48000.0;
    const int noiseLength = 24000, shortSilence = 12000, longSilence = 24000; // all below the periodic update

    juce::AudioBuffer<float> noise (1, noiseLength);
    juce::Random random (7);
    for (int n = 0; n < noiseLength; ++n)
        noise.setSample (0, n, random.nextFloat() - 0.5f);

    const auto afterSilence = [&] (int silence, const char* name)
    {
        juce::AudioBuffer<float> input (1, silence + noiseLength);
        input.clear();
        input.copyFrom (0, silence, noise, 0, 0, noiseLength);
        const auto wav = file (name);
        EXPECT_TRUE (writeWav (wav, input, rate));
        return wav;
    };
    const auto shortInput = afterSilence (shortSilence, "short.wav");
    const auto longInput = afterSilence (longSilence, "long.wav");

    struct Case
    {
        const char* depth;
        bool comesToRest;
    };
    const Case cases[] { { "0.504", true }, { "0.52", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("lfo1T_lpf=") + c.depth);
        const auto render = [&] (const juce::File& input)
        {
            const auto out = file ("out.wav");
            auto arguments = settingsArguments ({ "lp_freq=0.6", "lfo1_speed=0", juce::String ("lfo1T_lpf=") + c.depth });
            arguments.addArray ({ "--input", input.getFullPathName(), "--render", out.getFullPathName() });
            EXPECT_EQ (host (arguments).exitCode, 0);
            return readWav (out);
        };
        const auto shortOutput = render (shortInput);
        const auto longOutput = render (longInput);
        ASSERT_EQ (shortOutput.getNumSamples(), shortSilence + noiseLength);
        ASSERT_EQ (longOutput.getNumSamples(), longSilence + noiseLength);

        if (c.comesToRest)
            EXPECT_TRUE (sameSamples (shortOutput, shortSilence, longOutput, longSilence, noiseLength));
        else // about 8e-4 at this depth and speed
            EXPECT_GT (largestDifference (shortOutput, shortSilence, longOutput, longSilence, noiseLength), 1e-4f);
    }
}

TEST_F (HostTest, SavedProjectSoundsTheSameWhenReopened)
{
    // Four decimals, as the state keeps them; deterministic shapes only (the random ones differ per instance).
    const juce::StringArray settings {
        "hp_freq=0.2",       "hp_mode=0.1111",   "lp_freq=0.6",     "lp_reso=0.3",      "lp_mode=0.3333",
        "filtmode=0.1111",   "lfo1_sync=0.3333", "lfo1_mode=0.375", "lfo1_shape=0.069", "lfo1T_lpf=0.2",
        "lfo1T_lfo2=0.6",    "lfo2_sync=0.1111", "lfo2_shape=0",    "lfo2T_hpf=0.7",    "lfo2T_lpr=0.4",
        "seq1_hpf=0.3",      "seq3_lpf=0.8",     "seq_offs=0.5005",
    };
    const juce::StringArray render { "--signal", "sweep", "--seconds", "3", "--tempo", "100", "--start-beat", "2.5" };
    const auto state = file ("project.bin");

    auto first = settingsArguments (settings);
    first.addArray ({ "--render", file ("first.wav").getFullPathName(), "--save-state", state.getFullPathName() });
    first.addArray (render);
    ASSERT_EQ (host (first).exitCode, 0);

    juce::StringArray reopened { "--load-state", state.getFullPathName(), "--render", file ("reopened.wav").getFullPathName() };
    reopened.addArray (render);
    ASSERT_EQ (host (reopened).exitCode, 0);

    juce::StringArray defaults { "--render", file ("defaults.wav").getFullPathName() };
    defaults.addArray (render);
    ASSERT_EQ (host (defaults).exitCode, 0);

    const auto a = readWav (file ("first.wav")), b = readWav (file ("reopened.wav")), d = readWav (file ("defaults.wav"));
    ASSERT_GT (a.getNumSamples(), 0);
    ASSERT_EQ (b.getNumSamples(), a.getNumSamples());
    ASSERT_EQ (d.getNumSamples(), a.getNumSamples());
    EXPECT_TRUE (sameSamples (a, 0, b, 0, a.getNumSamples()));
    EXPECT_GT (largestDifference (a, 0, d, 0, a.getNumSamples()), 0.05f) << "the settings change nothing audible";
}
