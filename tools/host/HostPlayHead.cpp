/*
 * Gives a plug-in a steady transport: the song position is derived on each query from the samples
 * counted so far by advance, so no time is stored beyond that sample count.
 */
#include "HostPlayHead.h"

#include <cmath>

HostPlayHead::HostPlayHead (double sampleRate, double bpm, int numerator, int denominator, double firstBeat,
                            bool hasPosition)
    : rate (sampleRate), tempo (bpm), startBeat (firstBeat), timeSigNumerator (numerator),
      timeSigDenominator (denominator), positionKnown (hasPosition)
{
}

juce::Optional<juce::AudioPlayHead::PositionInfo> HostPlayHead::getPosition() const
{
    if (! positionKnown)
        return {};

    // Beats elapsed are seconds times beats per second, added to the start beat; at 48000 Hz and
    // 120 bpm, 24000 samples give 0.5 s and so startBeat + 1.
    const double beat = startBeat + (double) samples / rate * tempo / 60.0;
    // A bar measured in quarter notes: 6/8 gives 6 * 4 / 8 = 3 beats per bar, so beat 7.5 falls in
    // bar 2, which starts at beat 6.
    const double beatsPerBar = timeSigNumerator * 4.0 / timeSigDenominator;
    const double bar = std::floor (beat / beatsPerBar);

    PositionInfo info;
    info.setBpm (tempo);
    info.setTimeSignature (TimeSignature { timeSigNumerator, timeSigDenominator });
    info.setPpqPosition (beat);
    info.setPpqPositionOfLastBarStart (bar * beatsPerBar);
    info.setBarCount ((juce::int64) bar);
    info.setTimeInSamples (samples);
    info.setTimeInSeconds ((double) samples / rate);
    info.setIsPlaying (true);
    return info;
}

void HostPlayHead::advance (int numSamples) noexcept
{
    samples += numSamples;
}
