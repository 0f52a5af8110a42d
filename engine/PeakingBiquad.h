#pragma once

#include <array>
#include <cstddef>

#include "engine/ExactInputCache.h"

/**
    A two-channel peaking equaliser with a fixed boost of +20 dB (the Audio EQ Cookbook's peaking biquad, with
    the bandwidth given in octaves), used for the resonance peaks.

    updateCoefficients() recomputes only when one of its three inputs differs from the last call, since the control
    update may call it before every sample. Until the first call the filter passes its input unchanged.
    Audio thread only; nothing here allocates or blocks.
*/
struct PeakingBiquad
{
    /** Sets the centre frequency in Hz and the bandwidth in octaves. A centre at or above 0.498 times the sample
        rate is placed at 0.498 times the rate, so that the coefficients stay finite up to and past Nyquist; near
        Nyquist, where the bandwidth term would make the peak ring for seconds or for ever, the bandwidth is
        limited so that the peak dies away within a tenth of a second (its time constant). */
    void updateCoefficients (double sampleRate, double frequency, double bandwidthOctaves) noexcept;

    /** Filters one sample of each channel in place (direct form I). (Defined here, so that the per-sample
        chain keeps its samples in registers.) */
    void processStereo (double& left, double& right) noexcept
    {
        if (! valid)
            return;

        for (int ch = 0; ch < 2; ++ch)
        {
            double& sample = ch == 0 ? left : right;
            auto& h = history[(size_t) ch];
            const double x = sample;
            // n x b0 x + n x b1 x1 + ... with n = 1 / a0, each product n x coefficient taken once per set-up.
            const double y = nb0 * x + nb1 * h[0] + nb2 * h[1] - na1 * h[2] - na2 * h[3];
            h[1] = h[0];
            h[0] = x;
            h[3] = h[2];
            h[2] = y;
            sample = y;
        }
    }

    //==============================================================================
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a0 = 0.0, a1 = 0.0, a2 = 0.0;
    /** Per channel (left, then right): x1, x2, y1, y2. */
    std::array<std::array<double, 4>, 2> history {};
    double cachedSampleRate = -1.0;
    double cachedFrequency = -1.0;
    double cachedBandwidth = -1.0;
    bool valid = false;

private:
    /** The coefficients times 1 / a0, as processStereo() uses them; set with the coefficients. */
    double nb0 = 0.0, nb1 = 0.0, nb2 = 0.0, na1 = 0.0, na2 = 0.0;
    /** By sample rate: the least alpha the near-Nyquist guard allows at any centre up to a quarter of the rate. */
    ExactInputCache<double, double> quarterRateSettlingAlpha;
};
