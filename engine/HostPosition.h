#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/**
    The host's transport as the control update reads it: tempo, song position in quarter notes and time signature.

    Without a play head, or when the play head gives no position, `valid` is false and tempo and song position are
    0. A position without a tempo counts as 120 bpm, without a song position as 0, without a time signature as 4/4.
*/
struct HostPosition
{
    bool valid = false;
    double bpm = 0.0;
    double ppq = 0.0;
    int numerator = 4;
    int denominator = 4;

    /** Reads the play head (which may be null). Allocates nothing. */
    static HostPosition read (juce::AudioPlayHead* playHead) noexcept;
};
