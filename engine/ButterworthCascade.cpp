#include "engine/ButterworthCascade.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 6.283185307179586;
// 0.498 as a single-precision constant, applied in double arithmetic.
constexpr double maxCutoffRatio = (double) 0.498f;

// The pole term of section s in a cascade of n sections depends on s and n only: sin ((2 pi s + pi) / (4 n)).
struct SectionSines
{
    SectionSines() noexcept
    {
        for (unsigned n = 1; n <= ButterworthCascade::maxSections; ++n)
            for (unsigned s = 0; s < n; ++s)
                values[n][s] = std::sin (((double) s * twoPi + pi) * (0.25 / (double) n));
    }

    double values[ButterworthCascade::maxSections + 1][ButterworthCascade::maxSections] {};
};

const SectionSines sectionSines;

uint64_t bitsOf (double value) noexcept
{
    uint64_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}
} // namespace

void ButterworthCascade::setup (double sampleRate, double frequency, unsigned order, bool highpass) noexcept
{
    order = std::min (order, maxOrder);

    // The same settings again leave everything as it is: skip the tangent and the divisions.
    if (hasSettings && lastSettings.sampleRate == bitsOf (sampleRate) && lastSettings.frequency == bitsOf (frequency)
        && lastSettings.order == order && lastSettings.highpass == highpass)
        return;
    lastSettings = { bitsOf (sampleRate), bitsOf (frequency), order, highpass };
    hasSettings = true;

    const double fc = std::min (maxCutoffRatio * sampleRate, frequency);

    const uint32_t previousSections = numSections;
    isHighpass = highpass;
    numSections = order / 2;
    hasFirstOrder = (order % 2) != 0;

    b1 = highpass ? -2.0 : 2.0;

    // Inactive sections are all zero: they start so, nothing runs them, and they are cleared when a set-up
    // switches them off. So only the sections that were active until now need clearing.
    for (unsigned s = numSections; s < previousSections; ++s)
    {
        b0[s] = a1[s] = a2[s] = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            w[(size_t) ch][s] = w1[(size_t) ch][s] = w2[(size_t) ch][s] = 0.0;
    }

    const double k = numSections > 0 ? std::tan ((fc / sampleRate) * pi) : 0.0;
    const double k2 = k * k;
    const auto& sines = sectionSines.values[numSections];
    for (unsigned s = 0; s < numSections; ++s)
    {
        const double c = sines[s];
        const double a0 = 2.0 * k * c + k2 + 1.0;
        b0[s] = (highpass ? 1.0 : k2) / a0;
        a1[s] = 2.0 * (1.0 - k2) / a0;
        a2[s] = -(k2 - 2.0 * k * c + 1.0) / a0;
    }

    if (hasFirstOrder)
    {
        const double omega = frequency * twoPi;
        const double d = omega + 2.0 * sampleRate;
        const double g = d != 0.0 ? 1.0 / d : 0.0;
        firstOrderA = (2.0 * sampleRate - omega) * g;
        firstOrderB = g * omega;
    }
}
