#include <gtest/gtest.h>

#include "engine/MersenneTwister.h"

#include <random>

// The sequence is the standard library's MT19937 for the same seed, through several refills, and so is what the
// random walk draws from it through the uniform distribution it uses.
TEST (MersenneTwister, GivesTheStandardSequence)
{
    for (const uint32_t seed : { 0u, 1u, 2u, 5489u, 0x80000000u, 0xffffffffu, 2463534242u })
    {
        MersenneTwister ours (seed);
        std::mt19937 standard (seed);
        for (int i = 0; i < 5 * 624 + 7; ++i)
            ASSERT_EQ (ours(), (uint32_t) standard()) << "seed " << seed << ", number " << i;

        ours.seed (seed + 1);
        standard.seed (seed + 1);
        std::uniform_real_distribution<double> walk (-1.0, 1.0);
        for (int i = 0; i < 3 * 624; ++i)
            ASSERT_EQ (walk (ours), walk (standard)) << "seed " << seed + 1 << ", draw " << i;
    }
}

// The standard's own check: the 10000th number of a default-constructed engine.
TEST (MersenneTwister, TenThousandthNumberOfTheDefaultSeed)
{
    MersenneTwister engine;
    for (int i = 1; i < 10000; ++i)
        engine();
    EXPECT_EQ (engine(), 4123659995u);
}
