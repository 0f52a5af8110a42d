#pragma once

#include "engine/MainAudioProcessor.h"

/** Test settings of MainAudioProcessor shared by the hardening tests. Values are normalised, set without gestures. */
namespace processor_settings
{
    inline void setIndex (juce::AudioParameterFloatVantrel* parameter, int index)
    {
        parameter->setValueNotifyingHost ((float) index / (float) (parameter->getNumSteps() - 1));
    }

    /** A common use: LFO 1 on the lowpass cut-off, 24 dB/oct on both sides. */
    inline void modulateLowpass (MainAudioProcessor& p)
    {
        p.lpFreqParam->setValueNotifyingHost (0.6f);
        setIndex (p.hpModeParam, 3);
        setIndex (p.lpModeParam, 3);
        p.lfoToLpFreqParam[0]->setValueNotifyingHost (0.75f);
    }

    /** The most work per sample: both LFOs on all four targets and on each other, 48 dB/oct on both sides with
        resonance, glides, the sequencer and its random steps active. */
    inline void modulateEverything (MainAudioProcessor& p)
    {
        p.hpFreqParam->setValueNotifyingHost (0.3f);
        p.lpFreqParam->setValueNotifyingHost (0.7f);
        p.hpResoParam->setValueNotifyingHost (0.8f);
        p.lpResoParam->setValueNotifyingHost (0.9f);
        setIndex (p.hpModeParam, 4);
        setIndex (p.lpModeParam, 4);
        p.inertiaParam->setValueNotifyingHost (0.3f);
        p.randomHpAmountParam->setValueNotifyingHost (0.9f);
        p.randomLpAmountParam->setValueNotifyingHost (0.9f);
        p.seqOffsetParam->setValueNotifyingHost (0.6f);

        for (size_t i = 0; i < (size_t) MainAudioProcessor::numLfos; ++i)
        {
            p.lfoSpeedParam[i]->setValueNotifyingHost (1.0f);
            p.lfoCurveParam[i]->setValueNotifyingHost (0.8f);
            p.lfoToHpFreqParam[i]->setValueNotifyingHost (1.0f);
            p.lfoToLpFreqParam[i]->setValueNotifyingHost (0.0f);
            p.lfoToHpResoParam[i]->setValueNotifyingHost (1.0f);
            p.lfoToLpResoParam[i]->setValueNotifyingHost (1.0f);
            p.lfoToLfoParam[i]->setValueNotifyingHost (1.0f);
        }

        for (size_t s = 0; s < (size_t) MainAudioProcessor::numSteps; ++s)
        {
            p.seqHpParam[s]->setValueNotifyingHost (s % 2 == 0 ? 1.0f : 0.0f);
            p.seqLpParam[s]->setValueNotifyingHost (s % 3 == 0 ? 0.0f : 1.0f);
        }
    }
} // namespace processor_settings
