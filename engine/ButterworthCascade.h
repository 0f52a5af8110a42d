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
        samples in registers.) */
    void processStereo (double& left, double& right) noexcept
    {
        left = processChannel (left, 0);
        right = processChannel (right, 1);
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
    double processChannel (double x, int channel) noexcept
    {
        auto& wc = w[(size_t) channel];
        auto& w1c = w1[(size_t) channel];
        auto& w2c = w2[(size_t) channel];

        for (unsigned s = 0; s < numSections; ++s)
        {
            wc[s] = x + a1[s] * w1c[s] + a2[s] * w2c[s];
            x = b0[s] * (wc[s] + b1 * w1c[s] + w2c[s]);
            w2c[s] = w1c[s];
            w1c[s] = wc[s];
        }

        if (hasFirstOrder)
        {
            auto& y = firstOrderY[(size_t) channel];
            auto& x1 = firstOrderX1[(size_t) channel];
            const double lowpass = firstOrderB * (x + x1) + firstOrderA * y;
            x1 = x;
            y = lowpass;
            x = isHighpass ? x - lowpass : lowpass;
        }

        return x;
    }

    /** The arguments of the last set-up (the order as limited); the two doubles are kept as their bits. */
    struct Settings
    {
        uint64_t sampleRate;
        uint64_t frequency;
        uint32_t order;
        bool highpass;

        bool operator== (const Settings& other) const noexcept
        {
            return sampleRate == other.sampleRate && frequency == other.frequency && order == other.order
                   && highpass == other.highpass;
        }
    };
    Settings lastSettings {};
    bool hasSettings = false;
};
