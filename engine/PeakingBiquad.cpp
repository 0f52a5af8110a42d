#include "engine/PeakingBiquad.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;
// 0.498 as a single-precision constant, the same limit as the Butterworth sections.
constexpr double maxCentreRatio = (double) 0.498f;
// ln 2 / 2, rounded to single precision.
constexpr double halfLn2 = 0.3465735912322998;
// 10^(20/40) and its reciprocal: a +20 dB peak.
constexpr double amplitude = 3.1622776601683795;
constexpr double inverseAmplitude = 0.31622776601683794;
} // namespace

void PeakingBiquad::updateCoefficients (double sampleRate, double frequency, double bandwidthOctaves) noexcept
{
    if (valid && sampleRate == cachedSampleRate && frequency == cachedFrequency
        && bandwidthOctaves == cachedBandwidth)
        return;

    cachedSampleRate = sampleRate;
    cachedFrequency = frequency;
    cachedBandwidth = bandwidthOctaves;
    valid = true;

    // At Nyquist sin w0 would be 0 (and the bandwidth term infinite); keep the centre just below it.
    const double centre = std::min (frequency, maxCentreRatio * sampleRate);

    const double w0 = centre * twoPi / sampleRate;
    const double sinW0 = std::sin (w0);
    const double cosW0 = std::cos (w0);
    const double alpha = sinW0 * std::sinh (halfLn2 * bandwidthOctaves * w0 / sinW0);

    b0 = 1.0 + alpha * amplitude;
    b1 = -2.0 * cosW0;
    b2 = 1.0 - alpha * amplitude;
    a0 = 1.0 + alpha * inverseAmplitude;
    a1 = -2.0 * cosW0;
    a2 = 1.0 - alpha * inverseAmplitude;

    const double n = 1.0 / a0;
    nb0 = n * b0;
    nb1 = n * b1;
    nb2 = n * b2;
    na1 = n * a1;
    na2 = n * a2;
}
