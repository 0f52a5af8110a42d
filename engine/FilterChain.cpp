#include "engine/MainAudioProcessor.h"

#include "engine/ButterworthCascade.h"
#include "engine/GrungeLadder.h"
#include "engine/PeakingBiquad.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int butterworthCharacter = 0;
constexpr int grungeLadderCharacter = 1;
constexpr float minResonanceGain = 1e-7f;
constexpr double halfPi = 1.5707963267948966;

/** Adds the peak's boost to the channel through a sine clipper, so that it moves the channel by at most +-1. */
void addPeak (PeakingBiquad& peak, double gain, double& left, double& right) noexcept
{
    double peakLeft = left;
    double peakRight = right;
    peak.processStereo (peakLeft, peakRight);
    left += std::sin (std::clamp ((peakLeft - left) * gain, -halfPi, halfPi));
    right += std::sin (std::clamp ((peakRight - right) * gain, -halfPi, halfPi));
}
} // namespace

StereoSample MainAudioProcessor::processSample (StereoSample input)
{
    // One watched parameter per sample; the ones behind a change are looked at on the next sample. None of the
    // four can have moved while no parameter value was written since they were last all found unchanged.
    const uint32_t changes = getParameterChangeCount();
    if (! watchedUnchanged || changes != watchedChangeCount)
    {
        if (hpFreqParam->hasChanged() || lpFreqParam->hasChanged() || hpResoParam->hasChanged()
            || lpResoParam->hasChanged())
        {
            requestUpdate();
            watchedUnchanged = false;
        }
        else
        {
            watchedChangeCount = changes;
            watchedUnchanged = true;
        }
    }

    double left = (double) input.left;
    double right = (double) input.right;

    const int character = parameterReadings().filterMode;

    if (character == grungeLadderCharacter)
    {
        hpLadder->processStereo (left, right);
        lpLadder->processStereo (left, right);
    }
    else if (character == butterworthCharacter)
    {
        hpButterworth->processStereo (left, right);

        if (hpResoGain > minResonanceGain && hpStages >= 1)
            addPeak (*hpPeak, (double) hpResoGain, left, right);

        if (lpResoGain > minResonanceGain && lpStages >= 1)
            addPeak (*lpPeak, (double) lpResoGain, left, right);

        lpButterworth->processStereo (left, right);
    }

    return { (float) left, (float) right };
}
