// The control-rate update: runs before a sample whenever an update is due, and requests itself again for the next
// sample while anything modulates or a glide has not arrived.

#include "engine/ButterworthCascade.h"
#include "engine/GrungeLadder.h"
#include "engine/HostPosition.h"
#include "engine/MainAudioProcessor.h"
#include "engine/PeakingBiquad.h"

#include <algorithm>
#include <cmath>

namespace
{
    template <typename T>
    T fraction (T x) noexcept { return x - std::floor (x); }

    struct Slope
    {
        int stages;
        float bandwidth;
    };

    // By slope choice: "bypass", "6 dB/oct", "12 dB/oct", "24 dB/oct", "48 dB/oct"; other indices bypass.
    Slope slopeForIndex (int index) noexcept
    {
        switch (index)
        {
            case 1:  return { 1, 2.0f };
            case 2:  return { 2, 1.25f };
            case 3:  return { 4, 0.707f };
            case 4:  return { 8, 0.5f };
            default: return { 0, 3.0f };
        }
    }

    enum SyncType { timeSync = 0, wobblySync = 1, drunkSync = 2, tempoSync = 3 };

    // An oscillator's phase wraps to its fractional part: a speed-modulated increment can reach 1 or more.
    void wrapPhase (float& p) noexcept
    {
        if (p >= 1.0f)
            p -= std::floor (p);
    }

    float resonanceGain (float r) noexcept
    {
        const float r3 = r * r * r;
        return 10.0f * (r3 * r3);
    }

    // The wobble's phase step per update: exp (...) Hz at the working rate; 0 unless "Wobbly" or "Drunk".
    float wobbleRateFor (int syncType, float k, float speed, double rate) noexcept
    {
        if (syncType == wobblySync)
            return (float) ((double) std::exp ((k + 0.2297f) * speed * 5.7037826f - 4.6051702f) / rate);
        if (syncType == drunkSync)
            return (float) ((double) std::exp ((k + 0.3297f) * speed * 5.857933f - 4.6051702f) / rate);
        return 0.0f;
    }

    // The output curve's exponent from the curve knob: 1 at its centre, e^1.7 at 0 and e^-1.7 at 1.
    float curveExponentFor (float curveValue) noexcept
    {
        const float curve = 2.0f * curveValue - 1.0f;
        return 1.0f / std::exp ((float) (1.7 * (double) curve));
    }

    // The ten steps at a clock reading: which are on, and the sums of the offsets of those that are (each side
    // limited to +-2). A step whose two offsets lie within 0.001 of the centre adds nothing; any other makes the
    // sequencer active, also while it is off.
    MainAudioProcessor::SequencerResult runSequencer (double clock, const MainAudioProcessor::StepOffsets& offsets) noexcept
    {
        MainAudioProcessor::SequencerResult result;
        double scale = 1.0;

        for (size_t j = 0; j < result.on.size(); ++j)
        {
            const bool on = fraction (clock * scale) < 0.5;
            result.on[j] = on;
            scale *= 0.5;

            const float a = offsets[2 * j] - 0.5f;
            const float b = offsets[2 * j + 1] - 0.5f;
            if (std::abs (a) > 0.001f || std::abs (b) > 0.001f)
            {
                result.active = true;
                if (on)
                {
                    result.hpFreqSum += 20.0f * std::abs (a) * a;
                    result.lpFreqSum += 20.0f * std::abs (b) * b;
                }
            }
        }

        result.hpFreqSum = std::clamp (result.hpFreqSum, -2.0f, 2.0f);
        result.lpFreqSum = std::clamp (result.lpFreqSum, -2.0f, 2.0f);
        return result;
    }

    // A glide's position (0..1) as a cut-off in Hz: 20 x 1000^position.
    float cutoffFor (float logRange, float position, float logMin) noexcept
    {
        return std::exp (logRange * position + logMin);
    }
} // namespace

void MainAudioProcessor::readParameters (uint32_t changes) noexcept
{
    auto& r = readings;

    for (size_t i = 0; i < (size_t) numLfos; ++i)
    {
        auto& o = r.lfo[i];
        o.speed = lfoSpeedParam[i]->get();
        o.syncType = lfoSyncTypeParam[i]->getChoiceIndex();
        o.syncLength = syncLengthBeats[(size_t) lfoSyncLengthParam[i]->getChoiceIndex()];
        o.phase = lfoPhaseParam[i]->get();
        o.shape = lfoShapeParam[i]->getChoiceIndex();
        o.curveExponent = curveExponentFor (lfoCurveParam[i]->get());
        o.wobbleDepth = o.syncType == wobblySync ? 0.01f : (o.syncType == drunkSync ? 0.12f : 0.0f);

        const juce::AudioParameterFloatVantrel* depthParams[] = { lfoToHpFreqParam[i], lfoToLpFreqParam[i],
                                                                  lfoToHpResoParam[i], lfoToLpResoParam[i] };
        o.modulates = false;
        for (size_t d = 0; d < o.depths.size(); ++d)
        {
            o.depths[d] = 2.0f * depthParams[d]->get() - 1.0f;
            if (std::abs (o.depths[d]) > 0.01f)
                o.modulates = true;
        }

        o.speedDepth = 2.0f * lfoToLfoParam[1 - i]->get() - 1.0f;
        o.speedModulated = std::abs (o.speedDepth) > 0.01f;
    }

    r.hpFreq = hpFreqParam->get();
    r.lpFreq = lpFreqParam->get();
    r.hpReso = hpResoParam->get();
    r.lpReso = lpResoParam->get();

    const auto hpSlope = slopeForIndex (hpModeParam->getChoiceIndex());
    const auto lpSlope = slopeForIndex (lpModeParam->getChoiceIndex());
    r.hpStages = hpSlope.stages;
    r.hpResoBandwidth = hpSlope.bandwidth;
    r.lpStages = lpSlope.stages;
    r.lpResoBandwidth = lpSlope.bandwidth;

    r.filterMode = filterModeParam->getChoiceIndex();

    r.sequencerOffset = seqOffsetParam->minValue + (seqOffsetParam->maxValue - seqOffsetParam->minValue) * seqOffsetParam->get();
    for (size_t j = 0; j < (size_t) numSteps; ++j)
    {
        r.stepOffsets[2 * j] = seqHpParam[j]->get();
        r.stepOffsets[2 * j + 1] = seqLpParam[j]->get();
    }
    sequencerKept.valid = false;

    r.changeCount = changes;
    r.valid = true;
}

const MainAudioProcessor::SequencerResult& MainAudioProcessor::sequencerAt (double clock) noexcept
{
    if (! sequencerKept.valid || ! sameBits (clock, sequencerKept.clock))
    {
        sequencerKept.clock = clock;
        sequencerKept.result = runSequencer (clock, readings.stepOffsets);
        sequencerKept.valid = true;

        // Only this thread writes the flags: they are stored when they may have changed.
        for (size_t j = 0; j < (size_t) numSteps; ++j)
            stepOn[j].store (sequencerKept.result.on[j], std::memory_order_relaxed);
    }
    return sequencerKept.result;
}

void MainAudioProcessor::updateControls()
{
    // 1. Working rate.
    // Only this thread writes the rate; it is stored when it changes.
    const double hostRate = getSampleRate();
    if (hostRate > 999.0 && hostRate < 10000000001.0 && hostRate != sampleRate.load (std::memory_order_relaxed))
        sampleRate.store (hostRate, std::memory_order_release);
    const double rate = sampleRate.load (std::memory_order_relaxed);

    // 2. Host position (one reading per block: see hostPosition). Without a usable position the oscillators stay
    //    at the start of their cycle.
    const auto& position = hostPosition();
    const double bpm = position.bpm;
    const double ppq = position.ppq;
    if (! position.valid || ppq == 0.0)
        for (int i = 0; i < numLfos; ++i)
            resetLfoPhase (i);

    // 3. Reset requests from the editor.
    for (int i = 0; i < numLfos; ++i)
        if (lfoResetRequested[(size_t) i].load (std::memory_order_acquire) && lfoResetRequested[(size_t) i].exchange (false))
            resetLfoPhase (i);

    // The parameter values, choice indices and what follows from them alone (see parameterReadings).
    const auto& p = parameterReadings();

    // 4. Oscillator set-up: wobble, tempo re-lock, curve.
    for (size_t i = 0; i < (size_t) numLfos; ++i)
    {
        auto& oscillator = lfo[i];
        const auto& values = p.lfo[i];
        const float k = 0.001f * (i == 0 ? 55.0f : 54.0f);

        wobbleDepth[i] = values.wobbleDepth;
        wobbleRate[i] = wobbleRateCache[i].get (wobbleRateFor, values.syncType, k, values.speed, rate);

        if (values.syncType == tempoSync)
        {
            const float target = (float) fraction (ppq / (double) values.syncLength + 0.5 - (double) values.phase);
            float distance = fraction (oscillator.phase - target);
            if (distance >= 0.5f)
                distance = 1.0f - distance;

            if (distance >= 0.01f / values.syncLength)
            {
                oscillator.targetPhase = target;
                oscillator.phase = target;
                oscillator.phase2 = target;
                oscillator.phase3 = target;
                oscillator.randomValue = 0.0f;
            }
        }

        oscillator.curveExponent = values.curveExponent;
    }

    // 5. Slopes.
    hpStages = p.hpStages;
    hpResoBandwidth = p.hpResoBandwidth;
    lpStages = p.lpStages;
    lpResoBandwidth = p.lpResoBandwidth;

    // 6. Sequencer: step j is bit j of a binary clock counting half beats from the song position plus the offset
    //    (the step flags are published by sequencerAt).
    const double clock = ppq + 0.01 + (double) p.sequencerOffset;
    const auto& sequencer = sequencerAt (clock);

    bool modulationActive = sequencer.active;
    float hpFreqSum = sequencer.hpFreqSum, lpFreqSum = sequencer.lpFreqSum, hpResoSum = 0.0f, lpResoSum = 0.0f;

    // 7. Oscillator advance, modulation sums and configuration.
    for (size_t i = 0; i < (size_t) numLfos; ++i)
    {
        auto& oscillator = lfo[i];
        const auto& values = p.lfo[i];

        wobblePhase[i] += wobbleRate[i];
        if (wobblePhase[i] >= 1.0f)
            wobblePhase[i] = 0.0f;

        oscillator.smoother.next();

        oscillator.phase += oscillator.phaseIncrement;
        oscillator.phase2 += oscillator.phaseIncrement2;
        oscillator.phase3 += oscillator.phaseIncrement3;

        if (oscillator.shape == 5)
        {
            const double u = oscillator.randomDistribution (oscillator.randomEngine);
            const float walked = (float) ((double) oscillator.randomValue + (double) oscillator.randomStep * u);
            oscillator.randomValue = std::clamp (walked, -1.0f, 1.0f);
            oscillator.targetPhase += oscillator.phaseIncrement;
        }

        if (oscillator.followsHost && (oscillator.shape == 6 || oscillator.shape == 7))
        {
            // Closes on the host's phase while less than half a cycle away, otherwise runs on toward the wrap.
            float d = std::abs (oscillator.targetPhase - oscillator.phase);
            if (d >= 0.5f)
                d = -d;

            if (oscillator.phase < oscillator.targetPhase)
            {
                oscillator.phase += d * oscillator.phaseIncrement;
                if (oscillator.phase > oscillator.targetPhase)
                    oscillator.phase = oscillator.targetPhase;
            }
            else if (oscillator.phase > oscillator.targetPhase)
            {
                oscillator.phase -= d * oscillator.phaseIncrement;
                if (oscillator.phase < oscillator.targetPhase)
                    oscillator.phase = oscillator.targetPhase;
            }
        }

        wrapPhase (oscillator.phase);
        wrapPhase (oscillator.phase2);
        wrapPhase (oscillator.phase3);
        wrapPhase (oscillator.targetPhase);

        const float out = oscillator.getOutput();
        lfoDisplayValue[i].store (out, std::memory_order_relaxed);

        if (values.modulates)
            modulationActive = true;
        hpFreqSum += values.depths[0] * out;
        lpFreqSum += values.depths[1] * out;
        hpResoSum += values.depths[2] * out;
        lpResoSum += values.depths[3] * out;

        const size_t other = 1 - i;
        float speedMultiplier = 1.0f;
        if (values.speedModulated)
        {
            const float factor = 1.0f + 0.5f * values.speedDepth * lfo[other].getOutput();
            speedMultiplier = factor * factor;
        }

        if (wobbleDepth[i] != 0.0f)
        {
            const double w = wobblePhase[i];
            const double tri = w < 0.5 ? 4.0 * w - 1.0 : 4.0 * (0.75 - w);
            const double factor = 1.0 + tri * (double) wobbleDepth[i];
            speedMultiplier = (float) ((double) speedMultiplier * factor * factor);
        }

        speedMultiplier = std::clamp (speedMultiplier, 0.01f, 1.99f);

        float tempoHz = 0.0f;
        if (values.syncType == tempoSync)
        {
            tempoHz = (float) (bpm / (double) values.syncLength / 60.0);
            speedMultiplier = 1.0f;
        }

        if (! isLfoConfigured ((int) i, (float) rate, speedMultiplier, tempoHz))
            configureLfo ((int) i, (float) rate, speedMultiplier, tempoHz);
    }

    // 8. Glides: each closes 1 / (rate x T) of the distance to its previous target per update.
    const float glideTime = modulationActive ? 0.004f : 0.02f;
    const float glideSamples = (float) rate * glideTime;
    for (auto* ramp : { &hpFreqRamp, &lpFreqRamp, &hpResoRamp, &lpResoRamp })
        ramp->step = std::abs (ramp->target - ramp->current) / glideSamples;

    hpFreqRamp.target = std::clamp (p.hpFreq + 0.5f * hpFreqSum, 0.0f, 1.0f);
    lpFreqRamp.target = std::clamp (p.lpFreq + 0.5f * lpFreqSum, 0.0f, 1.0f);
    hpResoRamp.target = std::clamp (p.hpReso + hpResoSum, 0.0f, 1.0f);
    lpResoRamp.target = std::clamp (p.lpReso + lpResoSum, 0.0f, 1.0f);

    const float hpFrequency = hpFrequencyCache.get (cutoffFor, logFreqRange, hpFreqRamp.next(), logFreqMin);
    const float lpFrequency = lpFrequencyCache.get (cutoffFor, logFreqRange, lpFreqRamp.next(), logFreqMin);
    hpResoGain = resonanceGain (hpResoRamp.next());
    lpResoGain = resonanceGain (lpResoRamp.next());

    // 9. Filter set-up for the chosen character.
    if (p.filterMode == 1)
    {
        hpLadder->setup (rate, (double) hpFrequency, (unsigned) hpStages, true, (double) hpResoGain);
        lpLadder->setup (rate, (double) lpFrequency, (unsigned) lpStages, false, (double) lpResoGain);
    }
    else
    {
        hpButterworth->setup (rate, (double) hpFrequency, (unsigned) hpStages, true);
        lpButterworth->setup (rate, (double) lpFrequency, (unsigned) lpStages, false);
        if ((double) hpResoGain > 1e-7)
            hpPeak->updateCoefficients (rate, (double) hpFrequency, (double) hpResoBandwidth);
        if ((double) lpResoGain > 1e-7)
            lpPeak->updateCoefficients (rate, 0.9 * (double) lpFrequency, (double) lpResoBandwidth);
    }

    // 10. Run again next sample while anything moves.
    const auto gliding = [this] { return std::abs (hpFreqRamp.target - hpFreqRamp.current) > 0.0002f
                                         || std::abs (lpFreqRamp.target - lpFreqRamp.current) > 0.0002f
                                         || std::abs (hpResoRamp.target - hpResoRamp.current) > 0.0003f
                                         || std::abs (lpResoRamp.target - lpResoRamp.current) > 0.0003f; };
    if (modulationActive || gliding())
        requestNextUpdate();
}
