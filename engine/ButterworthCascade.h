#pragma once

// Placeholder until the filter lands.
struct ButterworthCascade
{
    void setup (double, double, unsigned, bool) noexcept {}
};
