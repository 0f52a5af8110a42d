#pragma once

#include "engine/MainAudioProcessor.h"

/** Parameter settings shared by the real-time tests and the benchmarks. */
namespace EngineSettings
{
    inline void set (juce::AudioParameterFloatVantrel* parameter, float value)
    {
        static_cast<juce::AudioProcessorParameter*> (parameter)->setValue (value);
    }

    inline void setChoice (juce::AudioParameterFloatVantrel* parameter, int index)
    {
        static_cast<juce::AudioProcessorParameter*> (parameter)->setValue ((float) index / (float) (parameter->getNumSteps() - 1));
    }

    /** One LFO on the lowpass cut-off at 24 dB/oct. */
    inline void applyTypical (MainAudioProcessor& p)
    {
        setChoice (p.lpModeParam, 3);
        set (p.lpFreqParam, 0.6f);
        set (p.lfoToLpFreqParam[0], 0.7f);
    }

    /** Everything moves: both LFOs on all four targets and on each other, the sequencer active, 48 dB/oct on
        both sides with resonance, so that the control update runs before every sample. */
    inline void applyWorst (MainAudioProcessor& p)
    {
        setChoice (p.hpModeParam, 4);
        setChoice (p.lpModeParam, 4);
        set (p.hpFreqParam, 0.2f);
        set (p.lpFreqParam, 0.7f);
        set (p.hpResoParam, 0.6f);
        set (p.lpResoParam, 0.7f);

        for (int i = 0; i < MainAudioProcessor::numLfos; ++i)
        {
            const auto n = (size_t) i;
            set (p.lfoSpeedParam[n], 0.6f + 0.1f * (float) i);
            set (p.lfoCurveParam[n], 0.3f);
            for (auto* depth : { p.lfoToHpFreqParam[n], p.lfoToLpFreqParam[n], p.lfoToHpResoParam[n], p.lfoToLpResoParam[n],
                                 p.lfoToLfoParam[n] })
                set (depth, 0.6f);
        }
        setChoice (p.lfoShapeParam[0], 0);
        setChoice (p.lfoSyncTypeParam[0], 2);
        setChoice (p.lfoShapeParam[1], 5);

        for (int j = 0; j < MainAudioProcessor::numSteps; ++j)
        {
            set (p.seqHpParam[(size_t) j], j % 2 == 0 ? 0.6f : 0.45f);
            set (p.seqLpParam[(size_t) j], j % 3 == 0 ? 0.4f : 0.55f);
        }
    }
} // namespace EngineSettings
