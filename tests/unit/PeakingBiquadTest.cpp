#include <gtest/gtest.h>

#include "SineResponse.h"
#include "engine/PeakingBiquad.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

namespace
{
/** The larger magnitude of the two poles of the peak's normalised denominator. */
double largestPoleMagnitude (const PeakingBiquad& peak)
{
    const double p = peak.a1 / peak.a0, q = peak.a2 / peak.a0;
    const double discriminant = p * p - 4.0 * q;
    if (discriminant < 0.0)
        return std::sqrt (q); // a complex pair: |z|^2 is the product of the poles
    const double root = std::sqrt (discriminant);
    return std::max (std::abs ((-p + root) / 2.0), std::abs ((-p - root) / 2.0));
}

/** Every centre the control update can ask for: the cut-off 20 x 1000^v Hz (single precision, as the glides
    compute it) for the highpass peak, 0.9 times it for the lowpass peak. */
std::vector<double> everyCentre()
{
    const float logMin = std::log (20.0f), logRange = std::log (20000.0f) - std::log (20.0f);
    std::vector<double> centres;
    for (int k = 0; k <= 200; ++k)
    {
        const auto cutoff = (double) std::exp (logRange * (float) k / 200.0f + logMin);
        centres.push_back (cutoff);
        centres.push_back (0.9 * cutoff);
    }
    return centres;
}
} // namespace

// Near Nyquist the bandwidth term makes alpha huge and one pole creeps onto z = -1: at 0.498 times the rate the
// coefficients put it there exactly, and from about 0.47 times the rate the peak rings for seconds. At every rate
// and centre the poles must lie inside the unit circle, far enough for a ring to fall by 180 dB within 5 s.
TEST (PeakingBiquad, PolesLieInsideTheUnitCircleAtEveryRateAndCentre)
{
    for (double rate : { 8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 40000.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
        for (double bandwidth : { 2.0, 1.25, 0.707, 0.5 })
            for (double centre : everyCentre())
            {
                PeakingBiquad peak;
                peak.updateCoefficients (rate, centre, bandwidth);
                const double r = largestPoleMagnitude (peak);
                ASSERT_LT (r, 1.0) << rate << " Hz, centre " << centre << ", " << bandwidth << " octaves";
                ASSERT_LT (5.0 * rate * std::log (r), std::log (1e-9))
                    << rate << " Hz, centre " << centre << ", " << bandwidth << " octaves: pole at " << r;
            }
}

// Where the peak already dies away (every centre the control update can reach at 44.1 kHz and above), the
// coefficients are those of the cookbook's formula, bit for bit.
TEST (PeakingBiquad, KeepsTheCookbookCoefficientsWhereThePeakDiesAway)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 384000.0 })
        for (double bandwidth : { 2.0, 1.25, 0.707, 0.5 })
            for (double centre : everyCentre())
            {
                PeakingBiquad peak;
                peak.updateCoefficients (rate, centre, bandwidth);
                const double w0 = centre * 6.283185307179586 / rate;
                const double alpha = std::sin (w0) * std::sinh (0.3465735912322998 * bandwidth * w0 / std::sin (w0));
                ASSERT_EQ (peak.b0, 1.0 + alpha * 3.1622776601683795) << rate << " Hz, centre " << centre;
                ASSERT_EQ (peak.a0, 1.0 + alpha * 0.31622776601683794) << rate << " Hz, centre " << centre;
                ASSERT_EQ (peak.a2, 1.0 - alpha * 0.31622776601683794) << rate << " Hz, centre " << centre;
            }
}
