/*
 * Checks that RecordingProcessor's processBlock takes no heap allocation and no counted lock, for
 * four channel layouts, while onUpdate requests another update each time.
 */
#include <gtest/gtest.h>

#include "RealtimeGuard.h"
#include "tests/unit/RecordingProcessor.h"

TEST (BlockDriverRealtime, ProcessBlockNeitherAllocatesNorLocks)
{
    for (auto [ins, outs] : { std::pair { 1, 1 }, { 1, 2 }, { 0, 2 }, { 2, 2 } })
    {
        SCOPED_TRACE (std::to_string (ins) + " in, " + std::to_string (outs) + " out");
        RecordingProcessor p (ins, outs);
        p.onUpdate = [&] { p.requestUpdate(); }; // the update runs before every sample
        // The buffer has as many channels as the larger side, so the {0, 2} layout still gets two.
        juce::AudioBuffer<float> buffer (std::max (ins, outs), 2048);
        buffer.clear();
        juce::MidiBuffer midi;

        RealtimeGuard guard;
        p.processBlock (buffer, midi);
        EXPECT_EQ (guard.allocations(), 0u);
        EXPECT_EQ (guard.locks(), 0u);
        EXPECT_EQ (p.updateSamples.size(), 2048u);
    }
}
