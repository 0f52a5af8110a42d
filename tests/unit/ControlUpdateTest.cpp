#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "EngineFixture.h"

namespace
{
    std::string stepPattern (const MainAudioProcessor& p)
    {
        std::string s;
        for (const auto& on : p.stepOn)
            s += on.load() ? '1' : '0';
        return s;
    }

    constexpr int oneBar = 6;        // "1 bar" in the sync-length table: 4 beats
    constexpr int squareShape = 3;
    constexpr int tempoSync = 3;
} // namespace

using ControlUpdate = EngineFixture;

TEST_F (ControlUpdate, TakesOnlyPlausibleHostRates)
{
    const struct { double hostRate, expected; } cases[] = {
        { 999.0, 96000.0 }, { 1000.0, 1000.0 }, { 10000000001.0, 1000.0 }, { 10000000000.0, 10000000000.0 },
    };
    for (const auto& c : cases)
    {
        processor.setRateAndBufferSizeDetails (c.hostRate, 512);
        update();
        EXPECT_EQ (processor.sampleRate.load(), c.expected) << "host rate " << c.hostRate;
    }
}

TEST_F (ControlUpdate, WithoutAPositionTheOscillatorsStayAtTheStart)
{
    const struct { bool playHead, position; double ppq; } cases[] = {
        { false, false, 0.0 }, { true, false, 0.0 }, { true, true, 0.0 },
    };
    for (const auto& c : cases)
    {
        processor.setPlayHead (c.playHead ? &playHead : nullptr);
        playHead.hasPosition = c.position;
        playHead.setTransport (120.0, c.ppq);
        for (auto& oscillator : processor.lfo)
        {
            oscillator.phase = oscillator.phase2 = oscillator.phase3 = oscillator.targetPhase = 0.6f;
            oscillator.randomValue = 0.5f;
        }
        update();
        update();
        for (const auto& oscillator : processor.lfo)
        {
            EXPECT_LT (oscillator.phase, 0.001f); // zeroed, then advanced by one increment
            EXPECT_LT (oscillator.phase2, 0.001f);
            EXPECT_EQ (oscillator.randomValue, 0.0f);
        }
        EXPECT_EQ (stepPattern (processor), "1111111111"); // the clock stands at 0.01
    }
}

TEST_F (ControlUpdate, TempoOscillatorAtPositionZero)
{
    // Tempo 90, song position 0: zeroed, then re-locked to frac(0.5 - phase value), running at 90 / 4 / 60 Hz.
    playHead.setTransport (90.0, 0.0);
    setChoice (processor.lfoSyncTypeParam[0], tempoSync);
    setChoice (processor.lfoSyncLengthParam[0], oneBar);
    set (processor.lfoPhaseParam[0], 0.3f);
    update();
    EXPECT_FLOAT_EQ (processor.lfo[0].phaseIncrement, (float) (90.0 / 4.0 / 60.0 / 48000.0));
    update();
    EXPECT_NEAR (processor.lfo[0].phase, 0.2 + 90.0 / 4.0 / 60.0 / 48000.0, 1e-6);

    // A position without tempo counts as 120 bpm; no play head at all leaves the oscillator at its speed.
    playHead.info = {};
    playHead.info.setPpqPosition (1.0);
    update();
    EXPECT_FLOAT_EQ (processor.lfo[0].phaseIncrement, 1.0f / 96000.0f);
    processor.setPlayHead (nullptr);
    update();
    EXPECT_NEAR (processor.lfo[0].phaseIncrement, 0.02 * std::sqrt (1000.0) / 48000.0, 1e-9);
}

TEST_F (ControlUpdate, RunningTransportAdvancesTheOscillators)
{
    playHead.setTransport (120.0, 3.0);
    update();
    const float start = processor.lfo[0].phase;
    for (int i = 0; i < 100; ++i)
        update();
    EXPECT_NEAR (processor.lfo[0].phase - start, 100 * processor.lfo[0].phaseIncrement, 1e-6);
    EXPECT_EQ (processor.lfoDisplayValue[0].load(), processor.lfo[0].getOutput());
}

TEST_F (ControlUpdate, SequencerStepsFollowTheBinaryClock)
{
    // Step 1 toggles every half beat, step j every 2^(j-2) beats; the offset shifts the clock in beats.
    const struct { double ppq; float offsetBeats; const char* steps; } cases[] = {
        { 0.0, 0.0f, "1111111111" },
        { 0.5, 0.0f, "0111111111" },
        { 1.0, 0.0f, "1011111111" },
        { 3.0, 0.0f, "1001111111" },
        { 255.5, 0.0f, "0000000001" },
        { 256.0, 0.0f, "1111111110" },
        { 511.5, 0.0f, "0000000000" },
        { 0.0, 1.0f, "1011111111" },
        { 2.0, -1.0f, "1011111111" },
    };
    for (const auto& c : cases)
    {
        playHead.setTransport (120.0, c.ppq);
        set (processor.seqOffsetParam, (c.offsetBeats + 1024.0f) / 2048.0f);
        update();
        EXPECT_EQ (stepPattern (processor), c.steps) << "ppq " << c.ppq << " offset " << c.offsetBeats;
    }
}

TEST_F (ControlUpdate, StepOffsetsCountOutsideTheDeadBandEvenWhileOff)
{
    playHead.setTransport (120.0, 0.5); // step 1 off, the others on
    set (processor.hpFreqParam, 0.3f);
    settle();

    const struct { int step; float value; bool modulates; float expectedTarget; } cases[] = {
        { 0, 0.5005f, false, 0.3f },
        { 0, 0.502f, true, 0.3f },               // step 1 is off: active but adds nothing
        { 1, 0.6f, true, 0.3f + 0.5f * 0.2f },   // on: 20 x 0.1 x 0.1
    };
    for (const auto& c : cases)
    {
        for (auto* p : processor.seqHpParam)
            set (p, 0.5f);
        set (processor.seqHpParam[(size_t) c.step], c.value);
        update();
        EXPECT_EQ (processor.updateRequested.load(), c.modulates) << "step " << c.step << " value " << c.value;
        EXPECT_NEAR (processor.hpFreqRamp.target, c.expectedTarget, 1e-6f) << "step " << c.step << " value " << c.value;
    }
}

TEST_F (ControlUpdate, SequencerSumIsClampedBeforeTheOscillatorsAdd)
{
    playHead.setTransport (120.0, 0.0); // all steps on; oscillators held at phase 0
    for (auto* p : processor.seqHpParam)
        set (p, 1.0f); // 5 each, 50 in all
    set (processor.hpFreqParam, 0.2f);
    setChoice (processor.lfoShapeParam[0], squareShape); // -1 near phase 0
    set (processor.lfoToHpFreqParam[0], 1.0f);           // depth +1
    set (processor.lfoToHpResoParam[0], 0.25f);          // depth -0.5 on the resonance
    set (processor.hpResoParam, 0.2f);
    update();
    update();
    EXPECT_FLOAT_EQ (processor.hpFreqRamp.target, 0.2f + 0.5f * (2.0f - 1.0f));
    EXPECT_FLOAT_EQ (processor.hpResoRamp.target, 0.2f + 0.5f);
}

TEST_F (ControlUpdate, SyncTypesWobbleTheSpeed)
{
    // After the advance the wobble phase stands at 0.5 (triangle +1) or at 0 (triangle -1).
    const struct { int syncType; float startPhase; double multiplier; float depth; } cases[] = {
        { 0, 0.0f, 1.0, 0.0f },
        { 1, 0.5f, 1.01 * 1.01, 0.01f },
        { 2, 0.5f, 1.12 * 1.12, 0.12f },
        { 2, 1.0f, 0.88 * 0.88, 0.12f },
        { 7, 0.5f, 1.0, 0.0f },  // unnamed: acts as "Time"
    };
    set (processor.lfoSpeedParam[0], 1.0f);
    for (const auto& c : cases)
    {
        setChoice (processor.lfoSyncTypeParam[0], c.syncType);
        update(); // sets the wobble rate
        processor.wobblePhase[0] = c.startPhase >= 1.0f ? 1.0f - processor.wobbleRate[0] * 0.5f
                                                        : c.startPhase - processor.wobbleRate[0];
        update();
        if (c.startPhase >= 1.0f)
            EXPECT_EQ (processor.wobblePhase[0], 0.0f); // restarts at 0, not at the remainder
        EXPECT_EQ (processor.wobbleDepth[0], c.depth) << "sync type " << c.syncType;
        const double expected = 0.02 * std::pow (1000.0, c.multiplier * c.multiplier) / 48000.0;
        EXPECT_NEAR (processor.lfo[0].phaseIncrement / expected, 1.0, 2e-4) << "sync type " << c.syncType;
    }
}

TEST_F (ControlUpdate, TempoReLocksOnlyBeyondTheThreshold)
{
    // Beat 1 of a one-bar cycle with the phase knob centred: target 0.25; the threshold is 0.01 / 4.
    setChoice (processor.lfoSyncTypeParam[0], tempoSync);
    setChoice (processor.lfoSyncLengthParam[0], oneBar);
    setChoice (processor.lfoShapeParam[0], 5);
    const struct { float away; bool relocks; } cases[] = { { 0.0024f, false }, { -0.0024f, false }, { 0.003f, true }, { -0.003f, true } };
    for (const auto& c : cases)
    {
        update();
        auto& oscillator = processor.lfo[0];
        oscillator.phase = oscillator.phase2 = 0.25f + c.away;
        oscillator.randomValue = 0.5f;
        oscillator.phaseIncrement = oscillator.phaseIncrement2 = 0.0f;
        update();
        EXPECT_FLOAT_EQ (oscillator.phase, c.relocks ? 0.25f : 0.25f + c.away) << "away " << c.away;
        EXPECT_FLOAT_EQ (oscillator.phase2, c.relocks ? 0.25f : 0.25f + c.away) << "away " << c.away;
        EXPECT_EQ (std::abs (oscillator.randomValue) < 0.01f, c.relocks) << "away " << c.away; // restarts at 0
    }
}

TEST_F (ControlUpdate, SpeedMultiplierFromTheOtherOscillatorIsClamped)
{
    // LFO 2 shows the value of its smoother (shape 7, no curve); lfo2T_lfo1 moves LFO 1's speed.
    set (processor.lfoSpeedParam[0], 1.0f);
    const struct { float otherOutput, depthValue; double multiplier; } cases[] = {
        { 0.5f, 1.0f, 1.5625 },  // (1 + 0.5 x 1 x 0.5)^2
        { 1.0f, 1.0f, 1.99 },    // 2.25, clamped
        { 2.0f, 0.0f, 0.01 },    // 0, clamped
    };
    for (const auto& c : cases)
    {
        set (processor.lfoToLfoParam[1], c.depthValue);
        processor.lfo[1].shape = 7;
        processor.lfo[1].curveExponent = 1.0f;
        processor.lfo[1].smoother.current = c.otherOutput;
        update();
        const double expected = 0.02 * std::pow (1000.0, c.multiplier * c.multiplier) / 48000.0;
        EXPECT_NEAR (processor.lfo[0].phaseIncrement / expected, 1.0, 1e-4) << "output " << c.otherOutput;
    }

    // Speed modulation alone is not modulation: the update comes to rest.
    EXPECT_LT (settle(), 200000);
}

TEST_F (ControlUpdate, FastOscillatorsStayInsideTheirCycle)
{
    // LFO 2 held at +1 drives LFO 1 at its fastest (about 1.5e10 Hz): increments far above 1 per update.
    set (processor.lfoSpeedParam[0], 1.0f);
    setChoice (processor.lfoShapeParam[0], 4);
    set (processor.lfoToLfoParam[1], 1.0f);
    setChoice (processor.lfoShapeParam[1], squareShape);
    set (processor.lfoSpeedParam[1], 0.0f);
    processor.lfo[1].phase = 0.6f;
    for (int i = 0; i < 50; ++i)
    {
        update();
        for (float p : { processor.lfo[0].phase, processor.lfo[0].phase2, processor.lfo[0].phase3 })
        {
            ASSERT_GE (p, 0.0f);
            ASSERT_LT (p, 1.0f);
        }
    }
    EXPECT_GT (processor.lfo[0].phaseIncrement, 1.0f);

    // Once the modulation stops the oscillator runs on normally.
    set (processor.lfoToLfoParam[1], 0.5f);
    update();
    update();
    EXPECT_GE (processor.lfo[0].getOutput(), -1.0f);
    EXPECT_LE (processor.lfo[0].getOutput(), 1.0f);
}

TEST_F (ControlUpdate, GlidesApproachExponentiallyAfterAOneUpdateDelay)
{
    set (processor.lpFreqParam, 0.8f);
    settle();
    const float start = processor.lpFreqRamp.current;
    EXPECT_NEAR (start, 0.8f, 0.0002f);

    set (processor.lpFreqParam, 0.2f);
    update();
    EXPECT_NEAR (processor.lpFreqRamp.current, start, 1e-6f); // the step still comes from the old, arrived target
    EXPECT_TRUE (processor.updateRequested.load());

    // Then 1 / (48000 x 0.02) of the remaining distance per update: after 960 updates about 1/e is left.
    const float distance = start - 0.2f;
    update();
    EXPECT_NEAR (start - processor.lpFreqRamp.current, distance / 960.0f, 1e-6f);
    for (int i = 1; i < 960; ++i)
        update();
    EXPECT_NEAR ((processor.lpFreqRamp.current - 0.2f) / distance, std::exp (-1.0), 1e-3);

    // With modulation active the time constant is 4 ms.
    set (processor.lfoToLpResoParam[0], 0.75f);
    set (processor.lpFreqParam, 0.9f);
    update();
    const float before = processor.lpFreqRamp.current;
    update();
    EXPECT_NEAR (processor.lpFreqRamp.current - before, (0.9f - before) / 192.0f, 1e-6f);
}

TEST_F (ControlUpdate, RequestsItselfOnlyWhileSomethingMoves)
{
    settle();
    update();
    EXPECT_FALSE (processor.updateRequested.load());

    const struct { juce::AudioParameterFloatVantrel* parameter; float value; } movers[] = {
        { processor.lfoToHpFreqParam[0], 0.52f },
        { processor.lfoToLpFreqParam[1], 0.48f },
        { processor.lfoToHpResoParam[1], 0.6f },
        { processor.lfoToLpResoParam[0], 0.4f },
        { processor.seqLpParam[9], 0.51f },
    };
    for (const auto& m : movers)
    {
        set (m.parameter, m.value);
        for (int i = 0; i < 3; ++i)
        {
            update();
            EXPECT_TRUE (processor.updateRequested.load()) << m.parameter->getParameterID();
        }
        set (m.parameter, 0.5f);
        EXPECT_LT (settle(), 200000) << m.parameter->getParameterID();
    }

    // A depth within 0.01 of the centre is no modulation: the update comes to rest.
    set (processor.lfoToHpFreqParam[0], 0.504f);
    EXPECT_LT (settle(), 200000);
}

TEST_F (ControlUpdate, ResetRequestZeroesOneOscillator)
{
    update(); // sets the increments
    for (auto& oscillator : processor.lfo)
        oscillator.phase = oscillator.phase2 = oscillator.phase3 = 0.4f;
    processor.lfoResetRequested[1].store (true);
    update();
    EXPECT_FALSE (processor.lfoResetRequested[1].load());
    EXPECT_GT (processor.lfo[0].phase, 0.4f);
    EXPECT_LT (processor.lfo[1].phase, 0.001f);
}

TEST_F (ControlUpdate, SlopesAndResonanceGains)
{
    const struct { int index, stages; float bandwidth; } cases[] = {
        { 0, 0, 3.0f }, { 1, 1, 2.0f }, { 2, 2, 1.25f }, { 3, 4, 0.707f }, { 4, 8, 0.5f }, { 5, 0, 3.0f }, { 9, 0, 3.0f },
    };
    for (const auto& c : cases)
    {
        setChoice (processor.hpModeParam, c.index);
        setChoice (processor.lpModeParam, 9 - c.index);
        update();
        EXPECT_EQ (processor.hpStages, c.stages) << "index " << c.index;
        EXPECT_EQ (processor.hpResoBandwidth, c.bandwidth) << "index " << c.index;
    }
    EXPECT_EQ (processor.lpStages, 0); // index 0
    setChoice (processor.lpModeParam, 4);
    update();
    EXPECT_EQ (processor.lpStages, 8);

    set (processor.hpResoParam, 1.0f);
    set (processor.lpResoParam, 0.5f);
    settle();
    EXPECT_NEAR (processor.hpResoGain, 10.0f, 0.02f);
    EXPECT_NEAR (processor.lpResoGain, 10.0f / 64.0f, 0.001f);
}
