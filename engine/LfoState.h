#pragma once

#include <random>

#include "engine/ExactInputCache.h"
#include "engine/MersenneTwister.h"
#include "engine/ValueSmoother.h"

/** The shared triangle: -1 at phase 0, 0 at 0.25, +1 at 0.5, 0 at 0.75 (computed in double precision). */
float triangleWave (float phase) noexcept;

/**
    The state of one low-frequency oscillator.

    Shapes: 0 sine, 1 triangle, 2 saw, 3 square, 4 "Random tri" (mean of three triangles at three phases),
    5 "Brownian" (a random walk through the smoother), and two host-locked shapes without a name that the host
    alone reaches: 6 (a triangle of the phase's sixth power) and 7 (eight octave-spaced saws, squared). The control
    update advances the phases; getOutput() reads the present value through the output curve.
*/
struct LfoState
{
    int shape = 1;
    float targetPhase = 0.0f;
    float phase = 0.0f;
    float phase2 = 0.0f;
    float phase3 = 0.0f;
    float phaseIncrement = 0.0f;
    float phaseIncrement2 = 0.0f;
    float phaseIncrement3 = 0.0f;
    float randomValue = 0.0f;
    float randomStep = 0.01f;
    float curveExponent = 1.0f;
    bool followsHost = false;
    ValueSmoother smoother;
    MersenneTwister randomEngine;
    std::uniform_real_distribution<double> randomDistribution { -1.0, 1.0 };

    /** The present output, through the output curve. Writes the smoother's target for shapes 5 and 7. */
    float getOutput() noexcept;

    /** Sets the shape, the phase increments for `frequency` Hz at one update per sample, the random-walk step and
        the smoother step. A negative frequency stops the main phase. */
    void configure (int newShape, float sampleRate, float frequency) noexcept;

private:
    // The costly parts of getOutput(), which the control update asks for twice per update: the sine of shape 0,
    // the smoother target of shape 7 (both from the phase) and the output curve (from the raw value and exponent).
    ExactInputCache<float, float> sineCache;
    ExactInputCache<float, float> octaveSawsCache;
    ExactInputCache<float, float, float> curveCache;

    // What configure() derives from the rate alone: the smoother's step and the sample period.
    ExactInputCache<float, float> smootherStepCache;
    ExactInputCache<double, float> periodCache;

    static float smootherStepFor (float sampleRate) noexcept;
    static double periodFor (float sampleRate) noexcept;
    static float sineOfPhase (float phase) noexcept;
    static float octaveSaws (float phase) noexcept;
    static float curved (float value, float exponent) noexcept;
};
