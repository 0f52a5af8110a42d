#include <gtest/gtest.h>

#include "SineResponse.h"
#include "engine/ButterworthCascade.h"
#include "engine/GrungeLadder.h"
#include "engine/MainAudioProcessor.h"
#include "engine/PeakingBiquad.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

void setNormalised (juce::AudioParameterFloatVantrel* parameter, float value)
{
    static_cast<juce::AudioProcessorParameter*> (parameter)->setValue (value);
}

void setCharacter (MainAudioProcessor& p, int index)
{
    setNormalised (p.filterModeParam, (float) index / (float) (p.filterModeParam->getNumSteps() - 1));
    ASSERT_EQ (p.filterModeParam->getChoiceIndex(), index);
}

/** Sets up every filter of both characters the way a control update would, with both resonances up. */
void setUpBothCharacters (MainAudioProcessor& p, int stages, float resoGain)
{
    p.hpStages = p.lpStages = stages;
    p.hpResoGain = p.lpResoGain = resoGain;
    p.hpButterworth->setup (rate, 300.0, (unsigned) stages, true);
    p.lpButterworth->setup (rate, 3000.0, (unsigned) stages, false);
    p.hpPeak->updateCoefficients (rate, 300.0, 0.5);
    p.lpPeak->updateCoefficients (rate, 0.9 * 3000.0, 0.5);
    p.hpLadder->setup (rate, 300.0, (unsigned) stages, true, resoGain);
    p.lpLadder->setup (rate, 3000.0, (unsigned) stages, false, resoGain);
}

/** The Butterworth character built from standalone filters, in the order of the chain. */
struct ReferenceChain
{
    ButterworthCascade hp, lp;
    PeakingBiquad hpPeak, lpPeak;
    double hpGain = 0.0, lpGain = 0.0;

    static void addClipped (PeakingBiquad& peak, double gain, double& l, double& r)
    {
        double pl = l, pr = r;
        peak.processStereo (pl, pr);
        l += std::sin (std::clamp ((pl - l) * gain, -1.5707963267948966, 1.5707963267948966));
        r += std::sin (std::clamp ((pr - r) * gain, -1.5707963267948966, 1.5707963267948966));
    }

    StereoSample process (StereoSample in)
    {
        double l = in.left, r = in.right;
        hp.processStereo (l, r);
        addClipped (hpPeak, hpGain, l, r);
        addClipped (lpPeak, lpGain, l, r);
        lp.processStereo (l, r);
        return { (float) l, (float) r };
    }
};

struct FilterChain : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    MainAudioProcessor processor;
};
} // namespace

// The unnamed characters 2 to 9 filter nothing; in the Butterworth character a side with 0 stages adds no peak,
// whatever its resonance.
TEST_F (FilterChain, PassThroughCharactersAndBypassedSides)
{
    struct Case { int character; int stages; };
    std::vector<Case> cases;
    for (int character = 2; character <= 9; ++character)
        cases.push_back ({ character, 8 });
    cases.push_back ({ 0, 0 });

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("character " + std::to_string (c.character) + ", stages " + std::to_string (c.stages));
        MainAudioProcessor p;
        setUpBothCharacters (p, c.stages, 10.0f);
        setCharacter (p, c.character);
        TestNoise noise;
        for (int n = 0; n < 2000; ++n)
        {
            const StereoSample in { (float) (3.0 * noise.next()), (float) noise.next() };
            const StereoSample out = p.processSample (in);
            ASSERT_EQ (out.left, in.left);
            ASSERT_EQ (out.right, in.right);
        }
    }
}

// The lowpass peak works on the signal that leaves the highpass peak stage, and each peak moves a channel by at
// most 1 however loud the input.
TEST_F (FilterChain, PeaksRunInSeriesThroughTheClipper)
{
    auto& p = processor;
    setCharacter (p, 0);
    p.hpStages = p.lpStages = 1;
    p.hpResoGain = 10.0f;
    p.lpResoGain = 4.0f;
    p.hpButterworth->setup (rate, 20.0, 1, true);
    p.lpButterworth->setup (rate, 20000.0, 1, false);
    p.hpPeak->updateCoefficients (rate, 1000.0, 0.5);
    p.lpPeak->updateCoefficients (rate, 1000.0, 0.5);

    ReferenceChain ref;
    ref.hp.setup (rate, 20.0, 1, true);
    ref.lp.setup (rate, 20000.0, 1, false);
    ref.hpPeak.updateCoefficients (rate, 1000.0, 0.5);
    ref.lpPeak.updateCoefficients (rate, 1000.0, 0.5);
    ref.hpGain = 10.0;
    ref.lpGain = 4.0;

    // Alone, the highpass peak stage: cascade output plus at most 1.
    ButterworthCascade hpOnly;
    hpOnly.setup (rate, 20.0, 1, true);
    PeakingBiquad hpPeakOnly;
    hpPeakOnly.updateCoefficients (rate, 1000.0, 0.5);
    double largestAdded = 0.0;

    for (int n = 0; n < 4800; ++n)
    {
        const double x = 15.0 * std::sin (2.0 * 3.141592653589793 * 1000.0 * n / rate);
        const StereoSample in { (float) x, (float) (-0.01 * x) };
        const StereoSample out = p.processSample (in);
        const StereoSample expected = ref.process (in);
        ASSERT_EQ (out.left, expected.left);
        ASSERT_EQ (out.right, expected.right);

        double l = in.left, r = in.right;
        hpOnly.processStereo (l, r);
        const double cascadeOut = l;
        ReferenceChain::addClipped (hpPeakOnly, 10.0, l, r);
        largestAdded = std::max (largestAdded, std::abs (l - cascadeOut));
    }
    EXPECT_LE (largestAdded, 1.0 + 1e-12);
    EXPECT_GT (largestAdded, 0.999); // the clipper is reached: (PL - L) x g is far beyond pi / 2
}

// Filter state is never cleared by a re-set-up or by switching the character away and back.
TEST_F (FilterChain, StateSurvivesSetupsAndCharacterSwitches)
{
    MainAudioProcessor switched, steady;
    for (auto* p : { &switched, &steady })
    {
        setUpBothCharacters (*p, 8, 0.5f);
        setCharacter (*p, 0);
    }

    TestNoise noise;
    auto sample = [&noise] { return StereoSample { (float) noise.next(), (float) noise.next() }; };

    for (int n = 0; n < 1000; ++n)
    {
        const auto in = sample();
        switched.processSample (in);
        steady.processSample (in);
    }

    // The switched processor spends a while in the ladder character and in an unnamed one, and is set up again.
    setCharacter (switched, 1);
    for (int n = 0; n < 500; ++n)
        switched.processSample (sample());
    setCharacter (switched, 5);
    for (int n = 0; n < 10; ++n)
        switched.processSample (sample());
    setUpBothCharacters (switched, 8, 0.5f);
    setCharacter (switched, 0);

    for (int n = 0; n < 1000; ++n)
    {
        const auto in = sample();
        const auto a = switched.processSample (in);
        const auto b = steady.processSample (in);
        ASSERT_EQ (a.left, b.left);
        ASSERT_EQ (a.right, b.right);
    }

    // The ladders resume as well: one that ran 500 samples before the Butterworth interlude carries on from there.
    GrungeLadder hpRef, lpRef;
    hpRef.setup (rate, 300.0, 8, true, 0.5);
    lpRef.setup (rate, 3000.0, 8, false, 0.5);
    MainAudioProcessor ladderProcessor;
    setUpBothCharacters (ladderProcessor, 8, 0.5f);
    setCharacter (ladderProcessor, 1);
    for (int n = 0; n < 1500; ++n)
    {
        const auto in = sample();
        if (n == 500)
            setCharacter (ladderProcessor, 0);
        if (n == 1000)
            setCharacter (ladderProcessor, 1);
        const auto out = ladderProcessor.processSample (in);
        if (n >= 500 && n < 1000)
            continue;
        double l = in.left, r = in.right;
        hpRef.processStereo (l, r);
        lpRef.processStereo (l, r);
        ASSERT_EQ (out.left, (float) l);
        ASSERT_EQ (out.right, (float) r);
    }
}

// Each sample looks at the watched parameters in the order hp_freq, lp_freq, hp_reso, lp_reso and records only
// the first that changed, raising the update request for it.
TEST_F (FilterChain, ChangeWatchRecordsOneParameterPerSample)
{
    auto& p = processor;
    const std::vector<juce::AudioParameterFloatVantrel*> watched { p.hpFreqParam, p.lpFreqParam, p.hpResoParam,
                                                                   p.lpResoParam };
    auto recorded = [&]
    {
        std::vector<bool> result;
        for (auto* parameter : watched)
            result.push_back (parameter->lastCheckedValue == parameter->get());
        return result;
    };
    auto runOneSample = [&]
    {
        p.updateRequested = false;
        p.processSample ({});
        return p.updateRequested.load();
    };

    // A fresh processor has checked nothing yet: one more parameter is recorded at each of four samples.
    for (size_t k = 0; k < watched.size(); ++k)
    {
        EXPECT_TRUE (runOneSample()) << "sample " << k;
        const auto flags = recorded();
        for (size_t j = 0; j < watched.size(); ++j)
            EXPECT_EQ (flags[j], j <= k) << "sample " << k << ", parameter " << j;
    }
    EXPECT_FALSE (runOneSample());

    // Unwatched parameters raise nothing; two watched changes are taken one per sample, in order.
    setNormalised (p.hpModeParam, 1.0f);
    EXPECT_FALSE (runOneSample());

    setNormalised (p.lpResoParam, 0.9f);
    setNormalised (p.hpFreqParam, 0.1f);
    EXPECT_TRUE (runOneSample());
    EXPECT_EQ (recorded(), (std::vector<bool> { true, true, true, false }));
    EXPECT_TRUE (runOneSample());
    EXPECT_EQ (recorded(), (std::vector<bool> { true, true, true, true }));
    EXPECT_FALSE (runOneSample());
}

// A resonance at the top of the band, at rates where the cut-off reaches Nyquist: after the input stops the output
// falls below -120 dBFS within 5 seconds and stays finite (the peak used to ring there for minutes or for ever).
TEST (FilterChainSettling, ResonanceAtTheTopOfTheBandDiesAway)
{
    struct Case { double rate; float hpFreq, hpReso, lpFreq, lpReso; int hpSlope, lpSlope; };
    const Case cases[] = {
        { 22050.0, 1.0f, 1.0f, 1.0f, 0.0f, 2, 2 },   // the highpass peak at 0.498 x rate, the rest as it starts
        { 22050.0, 1.0f, 1.0f, 1.0f, 1.0f, 2, 2 },   // both peaks
        { 8000.0, 0.98f, 1.0f, 1.0f, 1.0f, 1, 0 },   // 6 dB/oct, about 0.47 x rate
        { 11025.0, 0.0f, 1.0f, 1.0f, 1.0f, 0, 1 },   // the lowpass peak at 0.498 x rate
        { 32000.0, 0.99f, 1.0f, 0.97f, 1.0f, 4, 4 }, // 48 dB/oct both sides
    };

    juce::ScopedJuceInitialiser_GUI juceInit;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.rate) + " Hz, highpass " + std::to_string (c.hpFreq) + ", lowpass "
                      + std::to_string (c.lpFreq));
        MainAudioProcessor p;
        p.setRateAndBufferSizeDetails (c.rate, 512);
        p.prepareToPlay (c.rate, 512);
        setNormalised (p.hpFreqParam, c.hpFreq);
        setNormalised (p.lpFreqParam, c.lpFreq);
        setNormalised (p.hpResoParam, c.hpReso);
        setNormalised (p.lpResoParam, c.lpReso);
        setNormalised (p.hpModeParam, (float) c.hpSlope / 9.0f);
        setNormalised (p.lpModeParam, (float) c.lpSlope / 9.0f);

        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        // A second of a sine sweeping up from 20 Hz to 0.45 x rate, then silence.
        const int total = (int) (6.0 * c.rate), silenceFrom = (int) c.rate, checkFrom = total - (int) (0.1 * c.rate);
        double phase = 0.0;
        float loudestAtTheEnd = 0.0f;
        for (int start = 0; start < total; start += 512)
        {
            for (int i = 0; i < 512; ++i)
            {
                const double t = (double) (start + i) / c.rate;
                phase += 6.283185307179586 * 20.0 * std::pow (0.45 * c.rate / 20.0, t) / c.rate;
                const float x = start + i < silenceFrom ? (float) (0.5 * std::sin (phase)) : 0.0f;
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }
            p.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                {
                    const float y = buffer.getSample (ch, i);
                    ASSERT_TRUE (std::isfinite (y)) << "sample " << start + i;
                    if (start + i >= checkFrom)
                        loudestAtTheEnd = std::max (loudestAtTheEnd, std::abs (y));
                }
        }
        EXPECT_LT (loudestAtTheEnd, 1.0e-6f);
    }
}
