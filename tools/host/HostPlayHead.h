#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    The transport that the host shows a plug-in: a fixed tempo and time signature, a song position that starts at a
    chosen beat and advances with the rendered audio, the transport playing. With `hasPosition` false it answers
    that there is no position.
*/
class HostPlayHead : public juce::AudioPlayHead
{
public:
    HostPlayHead (double sampleRate, double bpm, int numerator, int denominator, double startBeat, bool hasPosition);

    juce::Optional<PositionInfo> getPosition() const override;

    /** Moves the song position on by the length of a block that has been processed. */
    void advance (int numSamples) noexcept;

private:
    double rate, tempo, startBeat;
    int timeSigNumerator, timeSigDenominator;
    juce::int64 samples = 0;
    bool positionKnown;
};
