#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/**
    A two-channel highpass or lowpass Butterworth filter: up to eight second-order sections in series, followed by
    an optional first-order section for odd orders.

    setup() recomputes the coefficients without clearing the state of the sections that stay active, so the
    cut-off and the order can move while audio runs; sections that a set-up switches off are cleared and start
    from zero when they come back. Before the first set-up the filter passes its input unchanged.
    Audio thread only; nothing here allocates or blocks.
*/
struct ButterworthCascade
{
    static constexpr unsigned maxSections = 8;
    /** The highest order the sections can hold: eight second-order sections plus the first-order one. */
    static constexpr unsigned maxOrder = 2 * maxSections + 1;

    using SectionArray = std::array<double, maxSections>;

    /** Sets the cut-off in Hz and the order (limited to maxOrder). The second-order sections are placed at no
        more than 0.498 times the sample rate; the first-order section of an odd order uses the frequency as given. */
    void setup (double sampleRate, double frequency, unsigned order, bool highpass) noexcept;

    /** Filters one sample of each channel in place. (Defined here, so that the per-sample chain keeps its
        samples in registers; the two channels go through each section side by side.) */
    void processStereo (double& left, double& right) noexcept
    {
        double x[2] = { left, right };

        for (unsigned s = 0; s < numSections; ++s)
            for (size_t ch = 0; ch < 2; ++ch)
            {
                const double ws = x[ch] + a1[s] * w1[ch][s] + a2[s] * w2[ch][s];
                x[ch] = b0[s] * (ws + b1 * w1[ch][s] + w2[ch][s]);
                w[ch][s] = ws;
                w2[ch][s] = w1[ch][s];
                w1[ch][s] = ws;
            }

        if (hasFirstOrder)
            for (size_t ch = 0; ch < 2; ++ch)
            {
                const double lowpass = firstOrderB * (x[ch] + firstOrderX1[ch]) + firstOrderA * firstOrderY[ch];
                firstOrderX1[ch] = x[ch];
                firstOrderY[ch] = lowpass;
                x[ch] = isHighpass ? x[ch] - lowpass : lowpass;
            }

        left = x[0];
        right = x[1];
    }

    //==============================================================================
    bool isHighpass = false;
    uint32_t numSections = 0;
    bool hasFirstOrder = false;
    double b1 = 2.0;
    SectionArray b0 {};
    SectionArray a1 {};
    SectionArray a2 {};
    std::array<SectionArray, 2> w {};
    std::array<SectionArray, 2> w1 {};
    std::array<SectionArray, 2> w2 {};
    double firstOrderB = 0.0;
    double firstOrderA = 0.0;
    std::array<double, 2> firstOrderY {};
    std::array<double, 2> firstOrderX1 {};

private:
    /** The arguments of the last set-up (the order as limited); the two doubles are kept as their bits. */
    struct Settings
    {
        uint64_t sampleRate;
        uint64_t frequency;
        uint32_t order;
        bool highpass;
    };
    Settings lastSettings {};
    bool hasSettings = false;
};
