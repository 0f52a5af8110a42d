// The processor's side of the two LFOs: configuration from the parameters, the host lock of shapes 6 and 7,
// the phase reset and the tempo-sync test the editor asks.

#include "engine/HostPosition.h"
#include "engine/MainAudioProcessor.h"

#include <cmath>

namespace
{
    // A free-running oscillator's frequency: 0.02 x 1000^(speed x multiplier^2) Hz; there is no upper limit.
    float freeFrequency (float speed, float speedMultiplier) noexcept
    {
        return std::exp (speed * speedMultiplier * speedMultiplier * 6.9077554f - 3.912023f);
    }
} // namespace

bool MainAudioProcessor::isLfoTempoSynced (int lfoIndex) const
{
    const int syncType = lfoSyncTypeParam[(size_t) lfoIndex]->getChoiceIndex();
    return syncType == 3 || syncType == 4;
}

void MainAudioProcessor::resetLfoPhase (int lfoIndex)
{
    auto& oscillator = lfo[(size_t) lfoIndex];
    oscillator.targetPhase = 0.0f;
    oscillator.phase = 0.0f;
    oscillator.phase2 = 0.0f;
    oscillator.phase3 = 0.0f;
    oscillator.randomValue = 0.0f;
}

void MainAudioProcessor::syncLfosToHost (float rate, float lengthFactor)
{
    const auto& position = hostPosition();
    if (! position.valid)
        return;

    // The increments set here are not those of the oscillators' own configuration.
    for (auto& kept : configurationKept)
        kept.valid = false;

    const float meter = (float) position.numerator / (float) position.denominator;
    const double bars = position.ppq / (double) meter;
    const float bpm = (float) position.bpm;

    for (size_t i = 0; i < lfo.size(); ++i)
    {
        auto& oscillator = lfo[i];
        const float length = lengthFactor * parameterReadings().lfo[i].syncLength;

        const double cycles = bars / (double) length;
        const double inCycle = cycles - std::floor (cycles);
        if (inCycle > 0.0 && inCycle < 1.0)
        {
            oscillator.targetPhase = (float) inCycle;
            oscillator.followsHost = true;
        }

        const float samplesPerCycle = rate * 60.0f * meter * length / bpm;
        const float increment = samplesPerCycle == 0.0f ? 0.0f : (float) (1.0 / (double) samplesPerCycle);
        oscillator.phaseIncrement = increment;
        oscillator.phaseIncrement2 = increment * 0.5f;
        oscillator.phaseIncrement3 = increment * 2.0f;
    }
}

void MainAudioProcessor::configureLfo (int lfoIndex, float rate, float speedMultiplier, float tempoHz)
{
    const auto i = (size_t) lfoIndex;
    auto& oscillator = lfo[i];

    const auto& values = parameterReadings().lfo[i];

    float frequency = tempoHz;
    if (tempoHz == 0.0f)
        frequency = lfoFrequencyCache[i].get (freeFrequency, values.speed, speedMultiplier);

    const int shapeIndex = values.shape;

    // Kept before the host lock below, which marks it stale; the host-locked shapes are configured afresh every
    // time (see isLfoConfigured).
    configurationKept[i] = { rate, speedMultiplier, tempoHz, values.speed, shapeIndex != 6 && shapeIndex != 7 };

    switch (shapeIndex)
    {
        case 1: case 2: case 3: case 4: case 5:
            oscillator.configure (shapeIndex, rate, frequency);
            break;

        case 6:
            oscillator.configure (6, rate, 0.0f);
            syncLfosToHost (rate, 1.0f);
            break;

        case 7:
            oscillator.configure (7, rate, 0.0f);
            syncLfosToHost (rate, 16.0f);
            break;

        default:
            oscillator.configure (0, rate, frequency);
            break;
    }
}
