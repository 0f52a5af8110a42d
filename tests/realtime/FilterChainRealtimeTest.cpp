/*
 * Checks the counting guard itself, then drives the processor's filters directly. Each filter
 * set-up and processSample runs under one guard, across every filter mode index, several stage
 * counts and a cut-off sweep.
 */
#include <gtest/gtest.h>

#include "RealtimeGuard.h"
#include "engine/ButterworthCascade.h"
#include "engine/GrungeLadder.h"
#include "engine/MainAudioProcessor.h"
#include "engine/PeakingBiquad.h"

#include <cmath>
#include <mutex>
#include <vector>

// A vector of 100 ints must allocate and a std::mutex lock goes through pthread_mutex_lock, so
// seeing at least one of each shows the replacements are in use.
TEST (RealtimeGuard, SeesAllocationsAndLocks)
{
    std::mutex mutex;
    RealtimeGuard guard;
    {
        std::vector<int> values (100);
        std::lock_guard<std::mutex> lock (mutex);
        values[0] = 1;
    }
    EXPECT_GE (guard.allocations(), 1u);
    EXPECT_GE (guard.locks(), 1u);
}

// The per-sample chain and the filters' set-ups allocate nothing and lock nothing, in every character, with the
// parameters moving under them.
TEST (FilterChainRealtime, ProcessSampleAndSetupsNeitherAllocateNorLock)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    MainAudioProcessor p;
    auto* character = static_cast<juce::AudioProcessorParameter*> (p.filterModeParam);
    auto* cutoff = static_cast<juce::AudioProcessorParameter*> (p.hpFreqParam);

    // One guard covers the whole sweep, so a single allocation anywhere makes the totals non-zero.
    RealtimeGuard guard;
    for (int mode = 0; mode < 10; ++mode)
    {
        // Maps indices 0 to 9 onto normalised 0 to 1; for example, mode 3 becomes 0.333.
        character->setValue ((float) mode / 9.0f);
        for (int stages : { 0, 1, 2, 4, 8 })
        {
            p.hpStages = p.lpStages = stages;
            p.hpResoGain = p.lpResoGain = 2.0f;
            for (int n = 0; n < 256; ++n)
            {
                // For n from 0 to 255 the highpass runs from 200 Hz to 2750 Hz, and the lowpass,
                // at four times that, runs from 800 Hz to 11000 Hz.
                const double frequency = 200.0 + 10.0 * n;
                p.hpButterworth->setup (48000.0, frequency, (unsigned) stages, true);
                p.lpButterworth->setup (48000.0, 4.0 * frequency, (unsigned) stages, false);
                p.hpPeak->updateCoefficients (48000.0, frequency, 0.5);
                p.lpPeak->updateCoefficients (48000.0, 3.6 * frequency, 0.5);
                p.hpLadder->setup (48000.0, frequency, (unsigned) stages, true, 2.0);
                p.lpLadder->setup (48000.0, 4.0 * frequency, (unsigned) stages, false, 2.0);
                // The cut-off parameter moves at the same time as the set-ups, from 0 to 255/256.
                cutoff->setValue ((float) n / 256.0f);
                const float x = (float) std::sin (0.05 * n);
                p.processSample ({ x, -x });
            }
        }
    }
    EXPECT_EQ (guard.allocations(), 0u);
    EXPECT_EQ (guard.locks(), 0u);
}
