#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

/** Measures a filter's gain in dB at one frequency: drives a unit sine through `process` (double -> double),
    lets it settle for half a second, then compares output and input RMS over the next half second. */
template <typename Process>
double measureGainDb (Process&& process, double sampleRate, double frequency)
{
    const double phaseStep = 2.0 * 3.141592653589793 * frequency / sampleRate;
    const auto settle = (size_t) (0.5 * sampleRate);
    const auto window = (size_t) (0.5 * sampleRate);
    double inEnergy = 0.0, outEnergy = 0.0;

    for (size_t n = 0; n < settle + window; ++n)
    {
        const double x = std::sin (phaseStep * (double) n);
        const double y = process (x);
        if (n >= settle)
        {
            inEnergy += x * x;
            outEnergy += y * y;
        }
    }
    return 10.0 * std::log10 (outEnergy / inEnergy);
}

/** measureGainDb() for a stereo filter (anything with processStereo (double&, double&)), on its left channel. */
template <typename StereoFilter>
double measureStereoGainDb (StereoFilter& filter, double sampleRate, double frequency)
{
    return measureGainDb (
        [&] (double x)
        {
            double right = x;
            filter.processStereo (x, right);
            return x;
        },
        sampleRate, frequency);
}

/** A small deterministic noise source in -1..1 (linear congruential), so tests need no random engine. */
struct TestNoise
{
    unsigned state = 12345u;
    double next() noexcept
    {
        state = state * 1664525u + 1013904223u;
        return (double) (state >> 8) / (double) (1u << 23) - 1.0;
    }
};

/** Whether both stereo filters hand 1000 samples of noise (times `scale`, the right channel inverted) back unchanged. */
template <typename StereoFilter>
bool passesUnchanged (StereoFilter& first, StereoFilter& second, double scale = 1.0)
{
    TestNoise noise;
    for (int n = 0; n < 1000; ++n)
    {
        const double x = scale * noise.next();
        double l1 = x, r1 = -x, l2 = x, r2 = -x;
        first.processStereo (l1, r1);
        second.processStereo (l2, r2);
        if (l1 != x || r1 != -x || l2 != x || r2 != -x)
            return false;
    }
    return true;
}
