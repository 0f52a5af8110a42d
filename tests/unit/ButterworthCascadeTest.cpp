/*
 * Tests ButterworthCascade with sine measurements and with sample-by-sample comparisons. The cases
 * cover gain at the cut-off, stop-band slope and pass-band flatness across rates, orders and both
 * directions. They also cover pass-through at order zero or with no set-up, the cap on the section
 * cut-off and on the order, impulse decay at extreme cut-offs, and what a repeated set-up keeps,
 * clears or recomputes. Each test builds its own filters, so filter state carries over only where
 * a test calls setup again on the same object.
 */
#include <gtest/gtest.h>

#include "SineResponse.h"
#include "engine/ButterworthCascade.h"

#include <cmath>
#include <vector>

namespace
{
struct CascadeCase
{
    double rate;
    unsigned order;
    bool highpass;
};

// Builds the trace label, for example "48000 Hz, order 4 highpass"; the rate is cut to an int, so
// 44100.0 prints as "44100".
std::string caseName (const CascadeCase& c)
{
    return std::to_string ((int) c.rate) + " Hz, order " + std::to_string (c.order)
         + (c.highpass ? " highpass" : " lowpass");
}

// Each call sets up a new filter, so every measured frequency starts from zeroed state and no
// earlier tone leaks into the reading.
double gainDb (double rate, double cutoff, unsigned order, bool highpass, double frequency)
{
    ButterworthCascade filter;
    filter.setup (rate, cutoff, order, highpass);
    return measureStereoGainDb (filter, rate, frequency);
}
} // namespace

// Response at the cut-off, slope in the stop band and flatness in the pass band, measured with sines.
TEST (ButterworthCascade, MeasuredResponseMatchesOrderAndCutoff)
{
    constexpr double cutoff = 500.0;
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (unsigned order : { 1u, 2u, 4u, 8u })
            for (bool highpass : { true, false })
            {
                const CascadeCase c { rate, order, highpass };
                SCOPED_TRACE (caseName (c));

                // -3.01 dB is 20·log10(1/√2), the half-power point that a Butterworth response has
                // at its cut-off for any order.
                EXPECT_NEAR (gainDb (rate, cutoff, order, highpass, cutoff), -3.01, 0.05);

                // Two and three octaves into the stop band: 6 dB per octave per order.
                const double near = highpass ? cutoff / 4.0 : cutoff * 4.0;
                // At a 500 Hz cut-off the lowpass probes 2000 and 4000 Hz and the highpass probes
                // 125 and 62.5 Hz, one octave apart.
                const double far = highpass ? cutoff / 8.0 : cutoff * 8.0;
                // The difference spans one octave, so order 4 should give about 24 dB, accepted
                // between 22.8 and 26.4 dB.
                const double slope = gainDb (rate, cutoff, order, highpass, near)
                                   - gainDb (rate, cutoff, order, highpass, far);
                EXPECT_GT (slope, 0.95 * 6.0 * order);
                EXPECT_LT (slope, 1.1 * 6.0 * order);

                // Three octaves onto the passing side: 4000 Hz for the highpass, 62.5 Hz for the
                // lowpass.
                const double pass = highpass ? cutoff * 8.0 : cutoff / 8.0;
                EXPECT_NEAR (gainDb (rate, cutoff, order, highpass, pass), 0.0, 0.1);
            }
}

TEST (ButterworthCascade, OrderZeroAndFreshFilterPassUnchanged)
{
    // One filter never has setup called and the other is set up with order 0; passesUnchanged
    // checks the pair.
    ButterworthCascade fresh, orderZero;
    orderZero.setup (48000.0, 1000.0, 0, false);
    EXPECT_TRUE (passesUnchanged (fresh, orderZero));
}

// The second-order sections stop at 0.498 times the rate; the first-order section of an odd order does not.
TEST (ButterworthCascade, CutoffAboveLimitUsesLimitForSectionsOnly)
{
    constexpr double rate = 48000.0;
    // The float literal is widened to double, giving about 23904 Hz at 48 kHz.
    const double limit = (double) 0.498f * rate;

    // Only even orders, so the filter has no first-order section and the output depends only on
    // the capped sections.
    for (unsigned order : { 2u, 8u })
    {
        ButterworthCascade above, atLimit;
        above.setup (rate, 30000.0, order, false);
        atLimit.setup (rate, limit, order, false);
        TestNoise noise;
        for (int n = 0; n < 2000; ++n)
        {
            double l1 = noise.next(), r1 = l1, l2 = l1, r2 = l1;
            above.processStereo (l1, r1);
            atLimit.processStereo (l2, r2);
            // Exact equality: a cut-off of 30 kHz must produce bit-identical output to a cut-off
            // at the limit.
            ASSERT_EQ (l1, l2) << "order " << order;
        }
    }

    // Order 1 is only the first-order section: a cut-off above the limit moves it further up.
    EXPECT_GT (gainDb (rate, 30000.0, 1, false, 20000.0), gainDb (rate, limit, 1, false, 20000.0) + 0.5);
}

// An impulse dies away at the extremes of the cut-off range, for every order the sections can hold.
TEST (ButterworthCascade, StableAtTwentyHertzAndTwentyKilohertz)
{
    for (double rate : { 44100.0, 96000.0 })
        for (double cutoff : { 20.0, 20000.0 })
            for (unsigned order = 1; order <= ButterworthCascade::maxOrder; ++order)
                for (bool highpass : { true, false })
                {
                    SCOPED_TRACE (caseName ({ rate, order, highpass }) + " at " + std::to_string (cutoff));
                    ButterworthCascade filter;
                    filter.setup (rate, cutoff, order, highpass);
                    // Three seconds of samples, 132300 at 44.1 kHz; the energy of the first third
                    // is compared with that of the last third.
                    const auto length = (size_t) (3.0 * rate);
                    double early = 0.0, late = 0.0;
                    for (size_t n = 0; n < length; ++n)
                    {
                        double l = n == 0 ? 1.0 : 0.0, r = l;
                        filter.processStereo (l, r);
                        ASSERT_TRUE (std::isfinite (l));
                        if (n < length / 3)
                            early += l * l;
                        else if (n >= length - length / 3)
                            late += l * l;
                    }
                    // The tail must be at least 120 dB below the start; the 1e-30 term keeps the
                    // bound positive if the early energy were zero.
                    EXPECT_LT (late, 1e-12 * early + 1e-30);
                }
}

TEST (ButterworthCascade, OrderAboveCapacityIsLimitedToSeventeen)
{
    ButterworthCascade limited, seventeen;
    // The order is capped at 17, which is 8 second-order sections plus the first-order one.
    limited.setup (48000.0, 1000.0, 40, true);
    seventeen.setup (48000.0, 1000.0, 17, true);
    EXPECT_EQ (limited.numSections, 8u);
    EXPECT_TRUE (limited.hasFirstOrder);

    TestNoise noise;
    for (int n = 0; n < 2000; ++n)
    {
        double l1 = noise.next(), r1 = l1, l2 = l1, r2 = l1;
        limited.processStereo (l1, r1);
        seventeen.processStereo (l2, r2);
        // Bit-identical output shows that the capped filter behaves exactly like an order-17
        // filter.
        ASSERT_EQ (l1, l2);
    }
}

// A new set-up keeps the history of the sections that stay active and clears the ones it switches off.
TEST (ButterworthCascade, SetupKeepsActiveStateAndClearsDroppedSections)
{
    ButterworthCascade steady, resetUp;
    // Order 17 fills all 8 second-order sections and uses the first-order section.
    steady.setup (48000.0, 2000.0, 17, false);
    resetUp.setup (48000.0, 2000.0, 17, false);

    TestNoise noise;
    std::vector<double> input (4000);
    for (auto& x : input)
        x = noise.next();

    for (size_t n = 0; n < input.size(); ++n)
    {
        // Repeating a set-up with identical settings mid-stream must leave the output
        // bit-identical to the filter that was never reset.
        if (n == 1000)
            resetUp.setup (48000.0, 2000.0, 17, false); // same settings, mid-stream
        // The right channel gets the negated input, so both channels carry signal and state.
        double l1 = input[n], r1 = -input[n], l2 = input[n], r2 = -input[n];
        steady.processStereo (l1, r1);
        resetUp.processStereo (l2, r2);
        ASSERT_EQ (l1, l2);
        ASSERT_EQ (r1, r2);
    }

    // Order 8 needs only 4 second-order sections, so sections 4 to 7 are switched off.
    resetUp.setup (48000.0, 2000.0, 8, false);
    for (int ch = 0; ch < 2; ++ch)
        for (size_t s = 0; s < ButterworthCascade::maxSections; ++s)
        {
            const bool active = s < 4;
            const auto c = (size_t) ch;
            // After 4000 noise samples every active section has non-zero state in all three
            // arrays; each switched-off section must be all zero.
            EXPECT_EQ (resetUp.w[c][s] != 0.0 && resetUp.w1[c][s] != 0.0 && resetUp.w2[c][s] != 0.0, active)
                << "channel " << ch << " section " << s;
            if (! active)
            {
                EXPECT_TRUE (resetUp.w[c][s] == 0.0 && resetUp.w1[c][s] == 0.0 && resetUp.w2[c][s] == 0.0);
            }
        }

    // Back to 8 sections: the cleared ones start from zero, the first four carry on.
    resetUp.setup (48000.0, 2000.0, 16, false);
    // No samples are processed after raising the order again, so sections 4 to 7 still hold the
    // zeros left by the order-8 set-up.
    for (size_t s = 4; s < ButterworthCascade::maxSections; ++s)
        EXPECT_EQ (resetUp.w1[0][s], 0.0);
    // Section 0 stayed active throughout and keeps its history.
    EXPECT_NE (resetUp.w1[0][0], 0.0);
}

// A set-up that differs from the previous one in any single argument gives the coefficients a fresh filter gets.
TEST (ButterworthCascade, SetupAfterAnotherMatchesAFreshSetup)
{
    const CascadeCase base { 48000.0, 8, false };
    // Each row is applied after a base set-up of 48 kHz, 1000 Hz, order 8 lowpass; the last row
    // changes several arguments together.
    const struct { double rate, cutoff; unsigned order; bool highpass; } changes[] = {
        { 48000.0, 1000.0, 8, false },  // the same again
        { 44100.0, 1000.0, 8, false },
        { 48000.0, 1000.0001, 8, false },
        { 48000.0, 1000.0, 4, false },
        { 48000.0, 1000.0, 5, false },
        { 48000.0, 1000.0, 8, true },
        { 48000.0, 30000.0, 3, true },  // above 0.498 x rate
    };

    for (const auto& c : changes)
    {
        ButterworthCascade changed, fresh;
        // Two set-ups in a row must leave exactly the coefficients that a single set-up gives.
        changed.setup (base.rate, 1000.0, base.order, base.highpass);
        changed.setup (c.rate, c.cutoff, c.order, c.highpass);
        fresh.setup (c.rate, c.cutoff, c.order, c.highpass);

        SCOPED_TRACE (caseName ({ c.rate, c.order, c.highpass }) + " at " + std::to_string (c.cutoff));
        EXPECT_EQ (changed.numSections, fresh.numSections);
        EXPECT_EQ (changed.hasFirstOrder, fresh.hasFirstOrder);
        EXPECT_EQ (changed.isHighpass, fresh.isHighpass);
        EXPECT_EQ (changed.b1, fresh.b1);
        EXPECT_EQ (changed.b0, fresh.b0);
        EXPECT_EQ (changed.a1, fresh.a1);
        EXPECT_EQ (changed.a2, fresh.a2);
        // First-order coefficients are compared only when that section is in use, as for orders 5
        // and 3 here.
        if (fresh.hasFirstOrder)
        {
            EXPECT_EQ (changed.firstOrderA, fresh.firstOrderA);
            EXPECT_EQ (changed.firstOrderB, fresh.firstOrderB);
        }
    }
}
