#include <gtest/gtest.h>

#include "engine/ExactInputCache.h"

#include <cmath>
#include <limits>

// A kept result comes back only for inputs with the very same bits; any other input is computed afresh.
TEST (ExactInputCache, ReusesAResultOnlyForTheSameBits)
{
    int computations = 0;
    const auto compute = [&computations] (float x, int n) {
        ++computations;
        return 1.0f / x + (float) n;
    };

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct { float x; int n; bool computes; } calls[] = {
        { 2.0f, 1, true },     // the first call
        { 2.0f, 1, false },    // the same again
        { 2.0f, 3, true },     // one input differs
        { 0.0f, 3, true },
        { -0.0f, 3, true },    // equal as numbers, different bits (and another result)
        { -0.0f, 3, false },
        { nan, 3, true },
        { nan, 3, false },     // the same value that is no number
        { -nan, 3, true },     // another one
        { 2.0f, 1, true },     // an older input is not kept
    };

    ExactInputCache<float, float, int> cache;
    for (const auto& c : calls)
    {
        const int before = computations;
        const float result = cache.get (compute, c.x, c.n);
        EXPECT_EQ (computations - before, c.computes ? 1 : 0) << "x " << c.x << ", n " << c.n;
        const float expected = 1.0f / c.x + (float) c.n;
        EXPECT_TRUE (result == expected || (std::isnan (result) && std::isnan (expected)));
    }
}
