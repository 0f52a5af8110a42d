#include "engine/LfoState.h"

// Placeholder until the oscillators land.
float triangleWave (float phase) noexcept
{
    const double p = phase;
    return (float) (p >= 0.5 ? 4.0 * (0.75 - p) : 4.0 * p - 1.0);
}

float LfoState::getOutput() noexcept { return triangleWave (phase); }
void LfoState::configure (int newShape, float, float) noexcept { shape = newShape; }
