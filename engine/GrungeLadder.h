#pragma once

// Placeholder until the filter lands.
struct GrungeLadder
{
    void setup (double, double, unsigned, bool, double) noexcept {}
};
