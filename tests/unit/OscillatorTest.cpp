#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "engine/LfoState.h"

TEST (TriangleWave, PassesThroughItsCorners)
{
    const struct { float phase, expected; } cases[] = { { 0.0f, -1.0f }, { 0.25f, 0.0f }, { 0.5f, 1.0f }, { 0.75f, 0.0f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (triangleWave (c.phase), c.expected) << "phase " << c.phase;
}

TEST (LfoState, ShapeValuesAtKnownPhases)
{
    const struct { int shape; float phase; float expected; float tolerance; } cases[] = {
        { 0, 0.25f, 1.0f, 1e-6f },     // sine peak
        { 1, 0.5f, 1.0f, 0.0f },       // triangle peak
        { 2, 0.25f, 0.5f, 0.0f },      // saw
        { 3, 0.4999f, -1.0f, 0.0f },   // square, first half
        { 3, 0.5f, 1.0f, 0.0f },       // square, exactly half way
        { 4, 0.0f, -1.0f, 1e-6f },     // three triangles at phase 0
        { 6, 0.0f, 0.2405f, 1e-4f },   // host-locked sixth power
        { 6, 0.94f, -1.0f, 0.0f },     // its cycle start
    };

    for (const auto& c : cases)
    {
        LfoState oscillator;
        oscillator.shape = c.shape;
        oscillator.phase = c.phase;
        EXPECT_NEAR (oscillator.getOutput(), c.expected, c.tolerance) << "shape " << c.shape << " phase " << c.phase;
    }
}

TEST (LfoState, SmoothedShapesSetTheirTargetAndOutputTheGlide)
{
    LfoState walk;
    walk.shape = 5;
    walk.randomValue = 0.7f;
    walk.smoother.current = 0.2f;
    EXPECT_FLOAT_EQ (walk.getOutput(), 0.2f);
    EXPECT_FLOAT_EQ (walk.smoother.target, 0.7f);

    LfoState octaves;
    octaves.shape = 7;
    octaves.smoother.current = 3.0f;
    EXPECT_FLOAT_EQ (octaves.getOutput(), 3.0f); // no curve: the output may leave -1..1
    EXPECT_NEAR (octaves.smoother.target, 4.03f, 0.01f);

    octaves.curveExponent = 2.0f;
    EXPECT_FLOAT_EQ (octaves.getOutput(), 1.0f); // the curve brings it back
}

TEST (LfoState, CurveBandEdges)
{
    // Saw at phase 0.25 gives 0.5; inside the band the curve leaves it alone.
    const float inLow = 0.99f, inHigh = 1.01f;
    const struct { float exponent; bool curved; } cases[] = {
        { inLow, false }, { inHigh, false },
        { std::nextafter (inLow, 0.0f), true }, { std::nextafter (inHigh, 2.0f), true },
        { 2.0f, true }, { 0.5f, true },
    };

    for (const auto& c : cases)
    {
        LfoState oscillator;
        oscillator.shape = 2;
        oscillator.phase = 0.25f;
        oscillator.curveExponent = c.exponent;
        const float out = oscillator.getOutput();
        if (c.curved)
            EXPECT_NE (out, 0.5f) << "exponent " << c.exponent;
        else
            EXPECT_EQ (out, 0.5f) << "exponent " << c.exponent;
    }

    LfoState bent;
    bent.shape = 2;
    bent.phase = 0.25f;
    bent.curveExponent = 2.0f; // toward -1: u = 0.75, v = 0.5625
    EXPECT_FLOAT_EQ (bent.getOutput(), 0.125f);
    bent.curveExponent = 0.5f; // toward +1: v = 1 - 0.25^2
    EXPECT_FLOAT_EQ (bent.getOutput(), 0.875f);
}

TEST (ValueSmoother, StepsWithoutOvershoot)
{
    ValueSmoother s;
    s.current = 0.3f;
    s.target = 0.3f;
    EXPECT_EQ (s.next(), 0.3f);

    s.target = 0.35f;
    s.step = 0.02f;
    EXPECT_FLOAT_EQ (s.next(), 0.32f);
    s.step = 1.0f;
    EXPECT_EQ (s.next(), 0.35f);

    s.target = -1.0f;
    EXPECT_EQ (s.next(), -0.65f);
    EXPECT_EQ (s.next(), -1.0f);
}

TEST (LfoState, ConfigureSetsIncrementsAndSteps)
{
    LfoState oscillator;
    oscillator.configure (4, 48000.0f, 480.0f);
    EXPECT_EQ (oscillator.shape, 4);
    EXPECT_FLOAT_EQ (oscillator.phaseIncrement, 0.01f);
    EXPECT_FLOAT_EQ (oscillator.phaseIncrement2, 0.0128396548763f);
    EXPECT_FLOAT_EQ (oscillator.phaseIncrement3, 0.0082343668762f);
    EXPECT_FLOAT_EQ (oscillator.randomStep, 1.44f);
    EXPECT_FLOAT_EQ (oscillator.smoother.step, 0.01f / 48000.0f);

    // A negative frequency stops the main phase only.
    oscillator.configure (1, 48000.0f, -5.0f);
    EXPECT_EQ (oscillator.phaseIncrement, 0.0f);
    EXPECT_FLOAT_EQ (oscillator.phaseIncrement2, 0.0128396548763f);
}

//==============================================================================
using OscillatorConfig = EngineFixture;

TEST_F (OscillatorConfig, SpeedTempoAndShapeChoices)
{
    // 0.02 x 1000^(speed x multiplier^2) Hz.
    set (processor.lfoSpeedParam[0], 0.5f);
    processor.configureLfo (0, 48000.0f, 1.0f, 0.0f);
    EXPECT_NEAR (processor.lfo[0].phaseIncrement, 0.02 * std::sqrt (1000.0) / 48000.0, 1e-9);
    processor.configureLfo (0, 48000.0f, 1.5f, 0.0f);
    EXPECT_NEAR (processor.lfo[0].phaseIncrement / (0.02 * std::pow (1000.0, 0.5 * 2.25) / 48000.0), 1.0, 1e-5);

    // A tempo frequency overrides speed and multiplier.
    processor.configureLfo (0, 48000.0f, 1.99f, 4.8f);
    EXPECT_FLOAT_EQ (processor.lfo[0].phaseIncrement, 0.0001f);

    // Named shapes 1..5 as chosen; 0 and the unnamed 8..29 are the sine.
    const struct { int index, shape; } cases[] = { { 0, 0 }, { 1, 1 }, { 5, 5 }, { 8, 0 }, { 29, 0 } };
    for (const auto& c : cases)
    {
        setChoice (processor.lfoShapeParam[0], c.index);
        processor.configureLfo (0, 48000.0f, 1.0f, 0.0f);
        EXPECT_EQ (processor.lfo[0].shape, c.shape) << "index " << c.index;
    }
}

TEST_F (OscillatorConfig, HostLockedShapesFollowTheSongPosition)
{
    setChoice (processor.lfoSyncLengthParam[0], 6); // "1 bar": 4 beats
    setChoice (processor.lfoSyncLengthParam[1], 4); // "2 bars": 8 beats

    // No play head: the shape stands still.
    processor.setPlayHead (nullptr);
    setChoice (processor.lfoShapeParam[0], 6);
    processor.configureLfo (0, 48000.0f, 1.0f, 0.0f);
    EXPECT_EQ (processor.lfo[0].shape, 6);
    EXPECT_EQ (processor.lfo[0].phaseIncrement, 0.0f);
    EXPECT_EQ (processor.lfo[0].randomStep, 0.0f);
    EXPECT_FALSE (processor.lfo[0].followsHost);

    // 120 bpm 4/4 at beat 2: half-way through a one-bar cycle, 96000 samples per cycle. The other oscillator is
    // locked too, from its own length.
    processor.setPlayHead (&playHead);
    playHead.setTransport (120.0, 2.0);
    processor.configureLfo (0, 48000.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ (processor.lfo[0].targetPhase, 0.5f);
    EXPECT_TRUE (processor.lfo[0].followsHost);
    EXPECT_FLOAT_EQ (processor.lfo[0].phaseIncrement, 1.0f / 96000.0f);
    EXPECT_FLOAT_EQ (processor.lfo[0].phaseIncrement2, 0.5f / 96000.0f);
    EXPECT_FLOAT_EQ (processor.lfo[0].phaseIncrement3, 2.0f / 96000.0f);
    EXPECT_FLOAT_EQ (processor.lfo[1].targetPhase, 0.25f);
    EXPECT_TRUE (processor.lfo[1].followsHost);
    EXPECT_FLOAT_EQ (processor.lfo[1].phaseIncrement, 1.0f / 192000.0f);

    // Shape 7 stretches the cycle sixteen times; 3/4 shortens the bar. On a cycle boundary the target stays.
    setChoice (processor.lfoShapeParam[0], 7);
    playHead.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 3, 4 });
    playHead.info.setPpqPosition (48.0); // 64 bars of 3/4: exactly one cycle of 16 x 4
    processor.configureLfo (0, 48000.0f, 1.0f, 0.0f);
    EXPECT_EQ (processor.lfo[0].shape, 7);
    EXPECT_FLOAT_EQ (processor.lfo[0].targetPhase, 0.5f);
    EXPECT_FLOAT_EQ (processor.lfo[0].phaseIncrement, 1.0f / (48000.0f * 60.0f * 0.75f * 64.0f / 120.0f));
}

TEST_F (OscillatorConfig, TempoSyncedSyncTypes)
{
    for (int index = 0; index < 10; ++index)
    {
        setChoice (processor.lfoSyncTypeParam[1], index);
        EXPECT_EQ (processor.isLfoTempoSynced (1), index == 3 || index == 4) << "index " << index;
    }
}
