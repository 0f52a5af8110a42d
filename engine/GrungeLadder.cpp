/*
 * Derives the ladder's stage count, mode, pole coefficient and drive from its settings; the inline
 * per-sample code in the header reads these fields.
 */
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

    // Bilinear one-pole coefficient a = (2fs - ω) / (2fs + ω). At 48000 Hz and 1000 Hz, ω ≈ 6283.2
    // and a ≈ 0.877. A zero denominator gives a = 0.
    const double omega = (frequency * 2.0) * pi;
    const double d = omega + 2.0 * sampleRate;
    const double g = d != 0.0 ? 1.0 / d : 0.0;
    a = (2.0 * sampleRate - omega) * g;
    oneMinusA = 1.0 - a;

    // The drive is the scale times the gain to the fourth power: a lowpass at gain 0.5 gets 80 ×
    // 0.0625 = 5.
    const double gainSquared = resonanceGain * resonanceGain;
    drive = ((highpass ? highpassDriveScale : lowpassDriveScale) * gainSquared) * gainSquared;
}
