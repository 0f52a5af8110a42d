/*
 * Turns the play head's optional transport fields into a HostPosition, putting a fallback in place
 * of each field the host leaves out.
 */
#include "engine/HostPosition.h"

HostPosition HostPosition::read (juce::AudioPlayHead* playHead) noexcept
{
    HostPosition result;
    if (playHead == nullptr)
        return result;

    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return result;

    result.valid = true;
    result.bpm = position->getBpm().orFallback (120.0);
    result.ppq = position->getPpqPosition().orFallback (0.0);
    // A default-constructed JUCE TimeSignature is 4/4.
    const auto signature = position->getTimeSignature().orFallback (juce::AudioPlayHead::TimeSignature {});
    result.numerator = signature.numerator;
    result.denominator = signature.denominator;
    return result;
}
