#pragma once

#include <array>
#include <cstddef>
#include <cmath>
#include <cstdint>

/**
    The filter of the "Grunge Ladder" character: up to eight nonlinear one-pole stages per channel, highpass or
    lowpass, sharing one pole.

    Each stage weights the difference between its input and its linear one-pole response by
    1 / (drive * |difference| + 1): a lowpass stage follows large, fast moves more slowly than small ones, and a
    highpass stage's output saturates. The drive grows with the fourth power of the resonance gain.
    setup() leaves the stage state alone, also of stages it switches off. Audio thread only; nothing here
    allocates or blocks.
*/
struct GrungeLadder
{
    static constexpr unsigned maxStages = 8;

    /** Sets the stage count (limited to maxStages), the mode, the pole for `frequency` Hz (used as given, without
        prewarping) and the drive from the resonance gain. */
    void setup (double sampleRate, double frequency, unsigned stages, bool highpass, double resonanceGain) noexcept;

    /** Runs one sample of each channel through the active stages, in place. (Defined here, so that the
        per-sample chain keeps its samples in registers; the two channels go through each stage side by side, so
        that their divisions overlap.) */
    void processStereo (double& left, double& right) noexcept
    {
        double x[2] = { left, right };

        for (unsigned i = 0; i < numStages; ++i)
            for (size_t ch = 0; ch < 2; ++ch)
                x[ch] = processStage (x[ch], state[ch][i]);

        left = x[0];
        right = x[1];
    }

    //==============================================================================
    bool isHighpass = false;
    uint32_t numStages = 0;
    double a = 0.0;
    double oneMinusA = 0.0;
    double drive = 1.0;
    std::array<std::array<double, maxStages>, 2> state {};

private:
    /** One stage of one channel: input x, state s; returns the stage's output. */
    double processStage (double x, double& s) const noexcept
    {
        const double z = oneMinusA * x + s * a;
        const double e = std::abs (x - z);

        if (isHighpass)
        {
            s = z;
            const double g = a / (drive * e + 1.0);
            return x - (g * s + (1.0 - g) * x);
        }

        const double g = oneMinusA / (drive * e + 1.0);
        s = (1.0 - g) * s + x * g;
        return s;
    }
};
