#pragma once

/** How a juce::AudioParameterFloatVantrel shows its value as text; held as a 32-bit signed integer. */
enum ParameterKind : int
{
    plain = 0,
    wholeNumber = 1,
    percent = 2,
    cubic = 3,
    gain10Db = 4,
    gain18Db = 5,
    frequency = 6,
    logarithmic = 7,
    scaled15 = 8,
    octaves = 9,
    choice = 10,
    bipolar = 11,
    ratio = 12,
    duration = 13
};
