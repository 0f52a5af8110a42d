#include <gtest/gtest.h>

#include "SineResponse.h"
#include "engine/GrungeLadder.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace
{
double ladderGainDb (double rate, double cutoff, unsigned stages, bool highpass, double gain, double frequency)
{
    GrungeLadder ladder;
    ladder.setup (rate, cutoff, stages, highpass, gain);
    return measureStereoGainDb (ladder, rate, frequency);
}

/** Magnitude in dB of the one-pole lowpass y = (1 - a) x + a y[n-1] at `frequency`. */
double onePoleGainDb (double a, double rate, double frequency)
{
    const auto z = std::polar (1.0, -2.0 * 3.141592653589793 * frequency / rate);
    return 20.0 * std::log10 ((1.0 - a) / std::abs (1.0 - a * z));
}
} // namespace

TEST (GrungeLadder, ZeroStagesPassUnchanged)
{
    GrungeLadder fresh, zero;
    zero.setup (48000.0, 1000.0, 0, false, 10.0);
    EXPECT_TRUE (passesUnchanged (fresh, zero, 5.0));
}

// Without resonance the lowpass ladder is n identical one-pole lowpasses: n times the one-pole's response.
TEST (GrungeLadder, WithoutDriveLowpassIsOnePoleCascade)
{
    constexpr double cutoff = 1000.0;
    for (double rate : { 44100.0, 96000.0 })
    {
        GrungeLadder probe;
        probe.setup (rate, cutoff, 1, false, 0.0);
        ASSERT_EQ (probe.drive, 0.0);

        for (unsigned stages : { 1u, 2u, 4u, 8u })
            for (double frequency : { 100.0, 1000.0, 4000.0 })
            {
                SCOPED_TRACE (std::to_string (rate) + " Hz, " + std::to_string (stages) + " stages at "
                              + std::to_string (frequency));
                EXPECT_NEAR (ladderGainDb (rate, cutoff, stages, false, 0.0, frequency),
                             (double) stages * onePoleGainDb (probe.a, rate, frequency), 0.01 * stages);
            }
    }
}

// The drive slows the lowpass for large moves only: a large step is followed more slowly than a tiny one.
TEST (GrungeLadder, DriveSlowsLargeMovesOfTheLowpass)
{
    auto riseAfter = [] (double resonanceGain, double stepSize)
    {
        GrungeLadder ladder;
        ladder.setup (48000.0, 1000.0, 4, false, resonanceGain);
        double l = 0.0;
        for (int n = 0; n < 200; ++n)
        {
            l = stepSize;
            double r = stepSize;
            ladder.processStereo (l, r);
        }
        return l / stepSize;
    };

    EXPECT_NEAR (riseAfter (1.0, 1e-9), riseAfter (0.0, 1.0), 1e-3);
    EXPECT_LT (riseAfter (1.0, 1.0), 0.5 * riseAfter (1.0, 1e-9));
    EXPECT_LT (riseAfter (10.0, 1.0), riseAfter (1.0, 1.0));
}

// The highpass output is the weighted difference g (x - z): it never exceeds 1 / drive, however loud the input,
// and stays small while the input follows the one-pole response.
TEST (GrungeLadder, HighpassOutputSaturatesAndRejectsLowFrequencies)
{
    GrungeLadder ladder;
    ladder.setup (48000.0, 1000.0, 1, true, 10.0);
    ASSERT_EQ (ladder.drive, 150000.0);
    TestNoise noise;
    double largest = 0.0;
    for (int n = 0; n < 48000; ++n)
    {
        double l = 20.0 * noise.next(), r = l;
        ladder.processStereo (l, r);
        largest = std::max (largest, std::abs (l));
    }
    EXPECT_LE (largest, 1.0 / ladder.drive);

    // Without drive it is a highpass: a tone a decade below the cut-off is far quieter than one a decade above.
    EXPECT_LT (ladderGainDb (48000.0, 1000.0, 1, true, 0.0, 100.0),
               ladderGainDb (48000.0, 1000.0, 1, true, 0.0, 10000.0) - 15.0);
}

// For every cut-off and resonance gain the control update can produce, loud noise stays finite and within the
// bound of the stages' one-pole responses (a negative pole, for cut-offs above rate / pi, lifts the top octave).
TEST (GrungeLadder, StaysBoundedOverControlRange)
{
    constexpr double inputPeak = 20.0;
    for (double rate : { 22050.0, 44100.0, 96000.0 })
        for (double cutoff : { 20.0, 200.0, 2000.0, 20000.0 })
            for (double gain : { 0.0, 0.3, 1.0, 3.0, 10.0 })
                for (bool highpass : { true, false })
                {
                    SCOPED_TRACE (std::to_string (rate) + " Hz, cut-off " + std::to_string (cutoff) + ", gain "
                                  + std::to_string (gain) + (highpass ? " highpass" : " lowpass"));
                    GrungeLadder ladder;
                    ladder.setup (rate, cutoff, 8, highpass, gain);
                    ASSERT_GT (ladder.a, -1.0);
                    ASSERT_LT (ladder.a, 1.0);

                    const double a = ladder.a;
                    const double lowpassBound = std::max (1.0, (1.0 - a) / (1.0 + a));
                    const double stageBound = highpass ? std::abs (a) * (1.0 + lowpassBound) : lowpassBound;
                    const double bound = inputPeak * std::pow (stageBound, 8.0) * (1.0 + 1e-9);

                    TestNoise noise;
                    for (int n = 0; n < 20000; ++n)
                    {
                        double l = inputPeak * noise.next();
                        double r = n % 2 == 0 ? inputPeak : -inputPeak;
                        ladder.processStereo (l, r);
                        ASSERT_TRUE (std::isfinite (l) && std::isfinite (r));
                        ASSERT_LE (std::abs (l), bound);
                        ASSERT_LE (std::abs (r), bound);
                    }
                }
}

TEST (GrungeLadder, SetupLimitsStagesAndKeepsState)
{
    GrungeLadder ladder;
    ladder.setup (48000.0, 1000.0, 12, false, 0.0);
    EXPECT_EQ (ladder.numStages, GrungeLadder::maxStages);

    TestNoise noise;
    for (int n = 0; n < 500; ++n)
    {
        double l = noise.next(), r = l;
        ladder.processStereo (l, r);
    }
    const auto before = ladder.state;
    ladder.setup (48000.0, 3000.0, 2, true, 5.0);
    EXPECT_EQ (ladder.state, before);
}
