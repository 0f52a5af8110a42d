#include "engine/PeakingBiquad.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;
// Below it w0 is less than a quarter turn and cos w0 >= 0.
constexpr double halfPi = 1.5707963267948966;
// 0.498 as a single-precision constant, the same limit as the Butterworth sections.
constexpr double maxCentreRatio = (double) 0.498f;
// ln 2 / 2, rounded to single precision.
constexpr double halfLn2 = 0.3465735912322998;
// 10^(20/40) and its reciprocal: a +20 dB peak.
constexpr double amplitude = 3.1622776601683795;
constexpr double inverseAmplitude = 0.31622776601683794;
// The longest time constant, in seconds, that the guard below lets the peak's slower pole have.
constexpr double longestRingSeconds = 0.1;

/** The largest alpha at which the peak still dies away: the alpha that puts its slower pole at 1 - epsilon.

    Towards Nyquist the bandwidth term grows without bound (w0 / sin w0 under a sinh), and with it alpha. One pole
    pair then splits into a fast pole and a slow one that creeps towards z = -1: from about 0.47 times the rate
    the peak rings for seconds or for ever, and at 0.498 times the rate the coefficients round the pole onto the
    unit circle. Limiting alpha to the value at which the slow pole sits at -(1 - epsilon), with epsilon one over
    the longest ring in samples, keeps both poles inside. Below that alpha nothing changes.

    With D = 1 + alpha / A and delta = pi - w0, the denominator D z^2 + 2 cos(delta) z + (2 - D) has the root
    z = -(1 - epsilon) for D = 2 (1 - cos(delta) (1 - epsilon)) / (epsilon (2 - epsilon)). */
double largestSettlingAlpha (double cosW0, double sampleRate) noexcept
{
    const double epsilon = 1.0 / (longestRingSeconds * sampleRate);
    const double cosDelta = -cosW0;
    const double d = 2.0 * (1.0 - cosDelta * (1.0 - epsilon)) / (epsilon * (2.0 - epsilon));
    return (d - 1.0) / inverseAmplitude;
}

/** A floor under largestSettlingAlpha for every centre up to a quarter of the rate: its value where cos w0 = 0.

    While epsilon < 1 the limit grows with cos w0, so below a quarter of the rate (cos w0 >= 0) it is at least
    this; the rounded arithmetic keeps that order. At rates with epsilon >= 1 there is no such floor. */
double settlingAlphaUpToQuarterRate (double sampleRate) noexcept
{
    if (longestRingSeconds * sampleRate <= 1.0)
        return -1.0;
    return largestSettlingAlpha (0.0, sampleRate);
}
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
    // The guard binds near Nyquist only: up to a quarter of the rate an alpha below its floor there is kept as it
    // is, without working the limit out (at 1 kHz and above that floor is over 300, and the bandwidths the
    // filters use give an alpha of at most 2.5 there).
    const double bandAlpha = sinW0 * std::sinh (halfLn2 * bandwidthOctaves * w0 / sinW0);
    const bool belowGuard = w0 <= halfPi && bandAlpha <= quarterRateSettlingAlpha.get (settlingAlphaUpToQuarterRate, sampleRate);
    const double alpha = belowGuard ? bandAlpha : std::min (bandAlpha, largestSettlingAlpha (cosW0, sampleRate));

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
