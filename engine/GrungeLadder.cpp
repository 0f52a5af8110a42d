#include "engine/GrungeLadder.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;
constexpr double highpassDriveScale = 15.0;
constexpr double lowpassDriveScale = 80.0;
} // namespace

void GrungeLadder::setup (double sampleRate, double frequency, unsigned stages, bool highpass,
                          double resonanceGain) noexcept
{
    numStages = std::min (stages, maxStages);
    isHighpass = highpass;

    const double omega = (frequency * 2.0) * pi;
    const double d = omega + 2.0 * sampleRate;
    const double g = d != 0.0 ? 1.0 / d : 0.0;
    a = (2.0 * sampleRate - omega) * g;
    oneMinusA = 1.0 - a;

    const double gainSquared = resonanceGain * resonanceGain;
    drive = ((highpass ? highpassDriveScale : lowpassDriveScale) * gainSquared) * gainSquared;
}

double GrungeLadder::processChannel (double x, int channel) noexcept
{
    auto& stageState = state[(size_t) channel];

    for (unsigned i = 0; i < numStages; ++i)
    {
        double& s = stageState[i];
        const double z = oneMinusA * x + s * a;
        const double e = std::abs (x - z);

        if (isHighpass)
        {
            s = z;
            const double g = a / (drive * e + 1.0);
            x = x - (g * s + (1.0 - g) * x);
        }
        else
        {
            const double g = oneMinusA / (drive * e + 1.0);
            s = (1.0 - g) * s + x * g;
            x = s;
        }
    }

    return x;
}

void GrungeLadder::processStereo (double& left, double& right) noexcept
{
    left = processChannel (left, 0);
    right = processChannel (right, 1);
}
