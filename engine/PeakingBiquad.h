#pragma once

// Placeholder until the filter lands.
struct PeakingBiquad
{
    void updateCoefficients (double, double, double) noexcept {}
};
