#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A play head whose position the test sets: `hasPosition` false makes it report none. */
struct FakePlayHead : juce::AudioPlayHead
{
    bool hasPosition = true;
    juce::AudioPlayHead::PositionInfo info;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};
        return info;
    }

    /** A running transport at `bpm` in 4/4 at song position `ppq`. */
    void setTransport (double bpm, double ppq)
    {
        info.setIsPlaying (true);
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature {});
    }
};
