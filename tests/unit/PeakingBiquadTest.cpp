#include <gtest/gtest.h>

#include "SineResponse.h"
#include "engine/PeakingBiquad.h"

#include <cmath>

namespace
{
double peakGainDb (double rate, double centre, double bandwidth, double frequency)
{
    PeakingBiquad peak;
    peak.updateCoefficients (rate, centre, bandwidth);
    return measureStereoGainDb (peak, rate, frequency);
}
} // namespace

// +20 dB at the centre; half of it (+10 dB) at the band edges, half the bandwidth away on either side.
TEST (PeakingBiquad, MeasuredPeakAndBandwidth)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (double centre : { 100.0, 1000.0, 8000.0 })
            for (double bandwidth : { 0.5, 0.707, 1.25, 2.0 })
            {
                SCOPED_TRACE (std::to_string (rate) + " Hz, centre " + std::to_string (centre) + ", "
                              + std::to_string (bandwidth) + " octaves");
                EXPECT_NEAR (peakGainDb (rate, centre, bandwidth, centre), 20.0, 0.05);
                // The bandwidth form holds well away from Nyquist; high up the band edges drift.
                if (centre > 1000.0)
                    continue;
                const double edge = std::exp2 (bandwidth / 2.0);
                EXPECT_NEAR (peakGainDb (rate, centre, bandwidth, centre * edge), 10.0, 0.1);
                EXPECT_NEAR (peakGainDb (rate, centre, bandwidth, centre / edge), 10.0, 0.1);
            }
}

TEST (PeakingBiquad, PassesUnchangedBeforeFirstUpdate)
{
    PeakingBiquad peak;
    TestNoise noise;
    for (int n = 0; n < 100; ++n)
    {
        const double x = noise.next();
        double l = x, r = 2.0 * x;
        peak.processStereo (l, r);
        ASSERT_EQ (l, x);
        ASSERT_EQ (r, 2.0 * x);
    }
}

// The control update calls this before every sample while the sound moves: equal inputs must not recompute.
TEST (PeakingBiquad, RecomputesOnlyWhenAnInputChanges)
{
    PeakingBiquad peak;
    peak.updateCoefficients (48000.0, 1000.0, 1.0);
    const double computed = peak.b0;

    peak.b0 = 123.0; // a marker that only a recomputation would overwrite
    peak.updateCoefficients (48000.0, 1000.0, 1.0);
    EXPECT_EQ (peak.b0, 123.0);

    struct Change { double rate, frequency, bandwidth; };
    for (const Change& c : { Change { 44100.0, 1000.0, 1.0 }, Change { 48000.0, 1001.0, 1.0 },
                             Change { 48000.0, 1000.0, 1.25 } })
    {
        peak.updateCoefficients (48000.0, 1000.0, 1.0);
        peak.b0 = 123.0;
        peak.updateCoefficients (c.rate, c.frequency, c.bandwidth);
        EXPECT_NE (peak.b0, 123.0);
    }
    peak.updateCoefficients (48000.0, 1000.0, 1.0);
    EXPECT_EQ (peak.b0, computed);
}

// At low sample rates the highpass cut-off can reach or pass Nyquist: the peak stays finite and sits at the
// same place as a centre of 0.498 times the rate.
TEST (PeakingBiquad, CentreAtOrAboveNyquistStaysFinite)
{
    for (double rate : { 22050.0, 32000.0, 40000.0 })
        for (double centre : { 0.4999 * rate, 0.5 * rate, 20000.0, 0.7 * rate })
            for (double bandwidth : { 0.5, 3.0 })
            {
                SCOPED_TRACE (std::to_string (rate) + " Hz, centre " + std::to_string (centre));
                PeakingBiquad peak, limited;
                peak.updateCoefficients (rate, centre, bandwidth);
                limited.updateCoefficients (rate, (double) 0.498f * rate, bandwidth);
                for (double c : { peak.b0, peak.b1, peak.b2, peak.a0, peak.a1, peak.a2 })
                    ASSERT_TRUE (std::isfinite (c));

                TestNoise noise;
                for (int n = 0; n < 4000; ++n)
                {
                    double l1 = noise.next(), r1 = l1, l2 = l1, r2 = l1;
                    peak.processStereo (l1, r1);
                    limited.processStereo (l2, r2);
                    ASSERT_TRUE (std::isfinite (l1));
                    ASSERT_EQ (l1, l2);
                }
            }
}
