/*
 * Computes each oscillator shape's raw value from its phases, bends it through the output curve,
 * and derives the phase increments and smoother step from the rate. The sine, octave saws, curve
 * and rate-only terms go through ExactInputCache, so repeated inputs reuse the previous result.
 */
#include "engine/LfoState.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Weights of the eight saws of shape 7: 1 / ln (2k) for k = 1, 2, 4, ..., 128, each logarithm in single precision.
    const float sawLogs[8] = { std::log (2.0f),  std::log (4.0f),  std::log (8.0f),   std::log (16.0f),
                               std::log (32.0f), std::log (64.0f), std::log (128.0f), std::log (256.0f) };

    // Wraps into [0, 1) for finite x, for example fraction (-0.25) = 0.75.
    double fraction (double x) noexcept { return x - std::floor (x); }
} // namespace

float triangleWave (float phase) noexcept
{
    const double p = phase;
    return (float) (p >= 0.5 ? 4.0 * (0.75 - p) : 4.0 * p - 1.0);
}

float LfoState::getOutput() noexcept
{
    const float p = phase;
    float y = 0.0f;

    switch (shape)
    {
        case 0:
            y = sineCache.get (sineOfPhase, p);
            break;

        case 1:
            y = triangleWave (p);
            break;

        case 2:
            // Falls from 1 at phase 0 to -1 at phase 1.
            y = 1.0f - 2.0f * p;
            break;

        case 3:
            y = p < 0.5f ? -1.0f : 1.0f;
            break;

        case 4:
        {
            const float sum = triangleWave (phase2) + triangleWave (p) + triangleWave (phase3);
            // The mean of three triangles stays within [-1, 1].
            y = (float) ((double) sum * 0.333333333);
            break;
        }

        case 5:
            // Shape 5 returns the smoother's present value, not the random value itself, so the
            // output trails the walk.
            smoother.target = randomValue;
            y = smoother.current;
            break;

        case 6:
        {
            // A triangle of the sixth power of the phase: a quick rise from -1 at 0.94, then a long fall.
            const double shifted = p >= 0.94f ? (double) p - 0.94 : (double) p + 0.06;
            // Example: at p = 0.94, shifted is 0, so r = 1 and t = 1, giving 4 × (0.75 - 1) = -1.
            const double r = 1.0 - shifted;
            const double r3 = r * r * r;
            const double t = r3 * r3;
            y = (float) (t >= 0.5 ? 4.0 * (0.75 - t) : 4.0 * t - 1.0);
            break;
        }

        case 7:
            smoother.target = octaveSawsCache.get (octaveSaws, p);
            y = smoother.current;
            break;

        default:
            break;
    }

    const float c = curveExponent;
    // Exponents within 0.99 to 1.01 count as a straight line and skip pow and the curve cache.
    if ((double) c > 0.99 && (double) c < 1.01)
        return y;

    return curveCache.get (curved, y, c);
}

float LfoState::sineOfPhase (float p) noexcept
{
    // The product is formed in double, then cast to float, so the float overload of sin runs.
    return std::sin ((float) ((double) (2.0f * p) * 3.141592653589793));
}

float LfoState::octaveSaws (float p) noexcept
{
    // Phase 0 maps to q = 0.9999, and q falls as p rises. Each term is a saw at k times that rate,
    // weighted by 1 / ln (2k).
    const double shifted = p >= 0.9999f ? (double) p - 0.9999 : (double) p + 0.0001;
    const double q = 1.0 - shifted;
    double sum = 0.0;
    double k = 1.0;
    for (const float weightLog : sawLogs)
    {
        sum += fraction (k * q) / (double) weightLog;
        k *= 2.0;
    }
    return (float) ((sum * sum - 1.9) * 0.3);
}

float LfoState::smootherStepFor (float sampleRate) noexcept
{
    // At 48000 Hz the step is about 2.08e-7 per update.
    return 0.01f / sampleRate;
}

double LfoState::periodFor (float sampleRate) noexcept
{
    return 1.0 / (double) sampleRate;
}

float LfoState::curved (float y, float c) noexcept
{
    // Maps y from [-1, 1] onto [0, 1]. Example: y = 0 with c = 2 gives u = 0.5 and v = 0.25, so
    // the result is -0.5. With c = 0.5, v = 1 - 0.5² = 0.75, so the result is 0.5.
    const float u = (float) std::clamp (((double) y + 1.0) * 0.5, 0.0, 1.0);
    const float v = c > 1.0f ? std::pow (u, c) : 1.0f - std::pow (1.0f - u, 1.0f / c);
    return 2.0f * v - 1.0f;
}

void LfoState::configure (int newShape, float sampleRate, float frequency) noexcept
{
    shape = newShape;
    // The random step and the smoother step are set before the negative-frequency return, so they
    // follow the frequency even when the phase stops.
    randomStep = (float) ((double) frequency * 0.003);
    smoother.step = smootherStepCache.get (smootherStepFor, sampleRate);

    if (frequency < 0.0f)
    {
        // Only the main increment is zeroed; phaseIncrement2 and phaseIncrement3 keep their
        // previous values.
        phaseIncrement = 0.0f;
        return;
    }

    const double period = periodCache.get (periodFor, sampleRate);
    // Example: 2 Hz at 48000 Hz gives about 4.17e-5 per sample. The other two phases advance by
    // about 5.35e-5 and 3.43e-5.
    phaseIncrement = frequency / sampleRate;
    phaseIncrement2 = (float) ((double) frequency * 1.28396548763 * period);
    phaseIncrement3 = (float) ((double) frequency * 0.82343668762 * period);
}
