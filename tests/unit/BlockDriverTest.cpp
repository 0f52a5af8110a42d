/*
 * Tests the per-sample block driver through RecordingProcessor, which records the sample indices
 * where updates ran (`updateSamples`), the clamped inputs it saw (`inputs`) and a running
 * `samplesProcessed` count, and calls the `onUpdate` and `onSample` hooks from inside the driver.
 * Each test builds a fresh processor, feeds it blocks through `process` or `processSilence`, then
 * checks those records together with the `updateRequested` flag and the `samplesSinceUpdate`
 * count. A new processor starts with a request pending, so its first sample runs an update; later
 * updates come from `requestUpdate`, from `requestNextUpdate` inside an update, or from a counter
 * that wraps every 65536 samples. Further tests cover input clamping, channel layouts,
 * floating-point mode handling on SSE targets and the default program list.
 */
#include <gtest/gtest.h>

#include "RecordingProcessor.h"

#include <climits>
#include <cmath>
#include <limits>
#include <set>

#if defined(__SSE__) || defined(__x86_64__)
 #include <xmmintrin.h>
 // Defined only on SSE or x86-64 targets; elsewhere the floating-point mode test below is not
 // compiled.
 #define VANTREL_HAS_MXCSR 1
#endif

namespace
{
    // Each call gets its own empty MidiBuffer, so the driver never sees MIDI events here.
    void process (RecordingProcessor& processor, juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    // Stereo buffer of zeros; numSamples 0 gives an empty block, which the driver must treat as no
    // work.
    void processSilence (RecordingProcessor& processor, int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();
        process (processor, buffer);
    }

    using Samples = std::vector<long long>;

    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
} // namespace

TEST (BlockDriver, UpdatesRunAtTheFirstSampleAndAfterRequestsFromEitherHook)
{
    struct Case
    {
        const char* name;
        std::set<long long> requestInUpdateAt, requestInSampleAt;
        Samples expected;
        // Samples whose update asks for the next one itself (requestNextUpdate); a requestUpdate() from inside
        // an update stands for a request from another thread while the update runs.
        std::set<long long> nextInUpdateAt {};
    };

    // Worked cases: in "process requests" the sample hook asks at sample 3, so the next update
    // runs before sample 4. In "both in one update" the update at 2 calls requestUpdate and
    // requestNextUpdate, yet only one more update runs, at 3. In "request while the last asked-for
    // update runs" the update at 3 was asked for by the one at 2, and its own requestUpdate adds
    // one at 4.
    const Case cases[] = {
        { "nothing requests", {}, {}, { 0 } },
        { "update re-requests once", { 0 }, {}, { 0, 1 } },
        { "process requests", {}, { 3 }, { 0, 4 } },
        { "update keeps re-requesting", { 0, 1, 2, 3, 4, 5, 6, 7 }, {}, { 0, 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "request at the last sample", {}, { 7 }, { 0, 8 } },
        { "update asks for the next one", {}, {}, { 0, 1, 2, 3 }, { 0, 1, 2 } },
        { "update asks for the next one up to the block's end", {}, {}, { 0, 1, 2, 3, 4, 5, 6, 7, 8 },
          { 0, 1, 2, 3, 4, 5, 6, 7 } },
        { "request while the last asked-for update runs", { 3 }, {}, { 0, 1, 2, 3, 4 }, { 0, 1, 2 } },
        { "both in one update, then nothing", { 2 }, {}, { 0, 1, 2, 3 }, { 0, 1, 2 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RecordingProcessor p;
        // Hooks capture `c` and `p` by reference and read samplesProcessed as the index of the
        // sample being handled, counted from construction.
        p.onUpdate = [&]
        {
            if (c.requestInUpdateAt.count (p.samplesProcessed) != 0)
                p.requestUpdate();
            if (c.nextInUpdateAt.count (p.samplesProcessed) != 0)
                p.requestNextUpdate();
        };
        p.onSample = [&] { if (c.requestInSampleAt.count (p.samplesProcessed) != 0) p.requestUpdate(); };

        processSilence (p, 8);
        // The one-sample block is sample 8, so any update listed at 8 proves the carried-over
        // request ran there.
        processSilence (p, 1); // a request from the block's last sample carries over to the next block

        EXPECT_EQ (p.updateSamples, c.expected);
        EXPECT_FALSE (p.updateRequested.load()) << "the flag is down once nothing asks for another update";
    }
}

// The wrap puts periodic updates at indices 65535 + k * 65536, whatever requests ran just before,
// and whatever the block boundaries are.
TEST (BlockDriver, CounterWrapRunsAnUpdateEvery65536SamplesAcrossBlocks)
{
    RecordingProcessor p;
    p.onSample = [&] { if (p.samplesProcessed == 65533) p.requestUpdate(); };

    for (int size : { 1000, 64000 })
        processSilence (p, size);

    // The first two blocks hold 1000 + 64000 = 65000 samples, so the pending request runs at index
    // 65000, the next block's first sample.
    p.requestUpdate(); // from another thread between blocks: runs at sample 65000

    for (int size : { 535, 1, 1, 30000, 35545 })
        processSilence (p, size);

    // 65535 is the 65536th sample, right after the requested update at 65534; 131071 falls inside a block.
    EXPECT_EQ (p.updateSamples, (Samples { 0, 65000, 65534, 65535, 131071 }));
    // 65000 + 535 + 1 + 1 + 30000 + 35545 = 131082 samples in all; the blocks split at 65535 and
    // 65536, while 131071 lies inside the last block.
    EXPECT_EQ (p.samplesProcessed, 131082);
}

// A buffer with no channels counts as empty even with 64 samples; neither kind may consume the
// initial request.
TEST (BlockDriver, EmptyBlockOrBufferRunsNothingAndKeepsTheRequestPending)
{
    RecordingProcessor p;

    juce::AudioBuffer<float> noSamples (2, 0);
    process (p, noSamples);
    juce::AudioBuffer<float> noChannels (0, 64);
    process (p, noChannels);

    EXPECT_TRUE (p.updateSamples.empty());
    EXPECT_EQ (p.samplesProcessed, 0);
    EXPECT_TRUE (p.updateRequested.load());
    EXPECT_EQ (p.samplesSinceUpdate.load(), 0);
    EXPECT_EQ (p.updateCounter, 0);

    processSilence (p, 1);
    EXPECT_EQ (p.updateSamples, (Samples { 0 }));
}

TEST (BlockDriver, HugeBlockIsProcessedWhole)
{
    // Beyond the next wrap: the last periodic update is at 589823, since 589823 + 65536 = 655359
    // exceeds n.
    constexpr int n = 600000;
    RecordingProcessor p;
    juce::AudioBuffer<float> buffer (2, n);
    for (int i = 0; i < n; ++i)
    {
        // Channel 0 spans -5 to 4.9 and channel 1 spans -3 to 3, inside the clamp ranges, so
        // outputFor of the raw input is the exact expected output.
        buffer.setSample (0, i, (float) (i % 100) * 0.1f - 5.0f);
        buffer.setSample (1, i, (float) (i % 7) - 3.0f);
    }
    const juce::AudioBuffer<float> input (buffer);

    process (p, buffer);

    ASSERT_EQ (p.samplesProcessed, n);
    EXPECT_EQ (p.updateSamples, (Samples { 0, 65535, 131071, 196607, 262143, 327679, 393215, 458751, 524287, 589823 }));

    int mismatches = 0;
    for (int i = 0; i < n; ++i)
    {
        const auto expected = RecordingProcessor::outputFor ({ input.getSample (0, i), input.getSample (1, i) });
        if (buffer.getSample (0, i) != expected.left || buffer.getSample (1, i) != expected.right)
            ++mismatches;
    }
    EXPECT_EQ (mismatches, 0);
}

TEST (BlockDriver, ClampsInputsAsymmetricallyAndTakesNaNAsSilence)
{
    struct Case
    {
        float left, right, expectedLeft, expectedRight;
    };

    // Left is clamped to [-30, 20] and right to [-20, 20]; infinities clamp like any large value,
    // and NaN becomes 0.
    const Case cases[] = {
        { 25.0f, -25.0f, 20.0f, -20.0f },
        { -25.0f, 25.0f, -25.0f, 20.0f },
        { -35.0f, 0.5f, -30.0f, 0.5f },
        { -30.0f, -20.0f, -30.0f, -20.0f },
        { 20.0f, 20.0f, 20.0f, 20.0f },
        { 1.0e-3f, -19.99f, 1.0e-3f, -19.99f },
        { notANumber, notANumber, 0.0f, 0.0f },
        { infinity, -infinity, 20.0f, -20.0f },
        { -infinity, infinity, -30.0f, 20.0f },
    };
    constexpr int n = (int) std::size (cases);

    RecordingProcessor p;
    juce::AudioBuffer<float> buffer (2, n);
    for (int i = 0; i < n; ++i)
    {
        buffer.setSample (0, i, cases[i].left);
        buffer.setSample (1, i, cases[i].right);
    }

    process (p, buffer);

    ASSERT_EQ (p.inputs.size(), (size_t) n);
    for (int i = 0; i < n; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (p.inputs[(size_t) i].left, cases[i].expectedLeft);
        EXPECT_EQ (p.inputs[(size_t) i].right, cases[i].expectedRight);
    }
}

TEST (BlockDriver, ChannelLayouts)
{
    // Channel 0 holds 3, channel 1 holds -4 before the block; outputs are (2 * left, 2 * right + 1).
    struct Case
    {
        const char* name;
        int ins, outs, bufferChannels;
        StereoSample expectedInput;
        float expected0, expected1; // expected1 is read only when the buffer has a second channel
    };

    // Traced: "0 in, 2 out" feeds zeros, so the outputs are 2 * 0 = 0 and 2 * 0 + 1 = 1; with one
    // output channel, channel 1 keeps its -4.
    const Case cases[] = {
        { "1 in, 1 out: right is a copy, channel 1 untouched", 1, 1, 2, { 3.0f, 3.0f }, 6.0f, -4.0f },
        { "1 in, 2 out: channel 1 cleared, then written", 1, 2, 2, { 3.0f, 3.0f }, 6.0f, 7.0f },
        { "0 in, 2 out: both cleared first", 0, 2, 2, { 0.0f, 0.0f }, 0.0f, 1.0f },
        { "2 in, 2 out", 2, 2, 2, { 3.0f, -4.0f }, 6.0f, -7.0f },
        { "2 in, 2 out with a mono buffer", 2, 2, 1, { 3.0f, 3.0f }, 6.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RecordingProcessor p (c.ins, c.outs);
        ASSERT_EQ (p.getTotalNumInputChannels(), c.ins);
        ASSERT_EQ (p.getTotalNumOutputChannels(), c.outs);

        juce::AudioBuffer<float> buffer (c.bufferChannels, 3);
        buffer.clear();
        for (int i = 0; i < 3; ++i)
        {
            buffer.setSample (0, i, 3.0f);
            if (c.bufferChannels > 1)
                buffer.setSample (1, i, -4.0f);
        }

        process (p, buffer);

        ASSERT_EQ (p.inputs.size(), 3u);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ (p.inputs[(size_t) i].left, c.expectedInput.left);
            EXPECT_EQ (p.inputs[(size_t) i].right, c.expectedInput.right);
            EXPECT_EQ (buffer.getSample (0, i), c.expected0);
            if (c.bufferChannels > 1)
                EXPECT_EQ (buffer.getSample (1, i), c.expected1);
        }
    }
}

TEST (BlockDriver, SamplesSinceUpdateCountsFromTheLastRequestAndSaturates)
{
    RecordingProcessor p;
    processSilence (p, 5);
    EXPECT_EQ (p.samplesSinceUpdate.load(), 5);

    p.requestUpdate();
    EXPECT_TRUE (p.updateRequested.load());
    EXPECT_EQ (p.samplesSinceUpdate.load(), 0);
    processSilence (p, 3);
    EXPECT_EQ (p.samplesSinceUpdate.load(), 3);

    // INT_MAX - 2 plus five samples would overflow, so the count must stop at INT_MAX.
    p.samplesSinceUpdate = INT_MAX - 2;
    processSilence (p, 5);
    EXPECT_EQ (p.samplesSinceUpdate.load(), INT_MAX);
}

// After each block the count holds the samples processed since the last request, also when the hooks made the
// request (a request at a block's last sample leaves 0), across blocks, and when the update re-requests itself.
TEST (BlockDriver, SamplesSinceUpdateFollowsRequestsFromTheHooks)
{
    // Traced: a request at sample 3 resets the count, and samples 4 to 9 then give 6, since the
    // requesting sample itself is not counted; a request at 10 leaves 11 to 19, which gives 9; a
    // request at 3 followed by a second block of ten gives 6 + 10 = 16.
    const struct
    {
        const char* name;
        long long requestAtSample;  // processSample requests at this sample (counted from construction); -1: never
        bool updateRequestsItself;
        std::vector<int> blocks;
        int expected;
    } cases[] = {
        { "no request after the first update", -1, false, { 10 }, 10 },
        { "request at sample 3 of 10", 3, false, { 10 }, 6 },
        { "request at the block's last sample", 9, false, { 10 }, 0 },
        { "request at the next block's first sample", 10, false, { 10, 10 }, 9 },
        { "request, then a block without one", 3, false, { 10, 10 }, 16 },
        { "the update requests itself every sample", -1, true, { 10, 7 }, 0 },
    };

    for (const auto& c : cases)
    {
        RecordingProcessor p;
        p.onSample = [&p, &c] { if (p.samplesProcessed == c.requestAtSample) p.requestUpdate(); };
        p.onUpdate = [&p, &c] { if (c.updateRequestsItself) p.requestUpdate(); };
        for (int n : c.blocks)
            processSilence (p, n);
        EXPECT_EQ (p.samplesSinceUpdate.load(), c.expected) << c.name;
    }
}

TEST (BlockDriver, PrepareToPlayRequestsAnUpdateAndStoresNoRate)
{
    RecordingProcessor p;
    processSilence (p, 10);
    ASSERT_FALSE (p.updateRequested.load());

    p.prepareToPlay (44100.0, 512);
    EXPECT_TRUE (p.updateRequested.load());
    // The rate passed to prepareToPlay is not stored: sampleRate keeps 96000.
    EXPECT_EQ (p.sampleRate.load(), 96000.0);

    processSilence (p, 1);
    // After 10 samples the request from prepareToPlay runs at index 10, the next sample processed.
    EXPECT_EQ (p.updateSamples, (Samples { 0, 10 }));
}

#if VANTREL_HAS_MXCSR
TEST (BlockDriver, FlushesDenormalsDuringTheBlockAndRestoresTheModeAfterwards)
{
    // Worked values: 0x4000 selects round-up in the rounding field (0x6000), which the hook later
    // sets to toward-zero.
    constexpr unsigned int flushBits = 0x8040; // flush-to-zero and denormals-are-zero
    constexpr unsigned int roundUp = 0x4000;
    const unsigned int original = _mm_getcsr();

    for (int numSamples : { 0, 16 })
    {
        SCOPED_TRACE (numSamples);
        RecordingProcessor p;
        unsigned int seenInUpdate = 0, seenInSample = 0;
        // The first sample's hooks see the block's mode; then the sample hook leaves it changed: flushing off and
        // rounding toward zero.
        p.onUpdate = [&] { seenInUpdate = _mm_getcsr(); };
        p.onSample = [&]
        {
            if (p.samplesProcessed == 0)
                seenInSample = _mm_getcsr();
            _mm_setcsr ((_mm_getcsr() & ~flushBits) | 0x6000u);
        };

        // Clears both flush bits and the rounding field, then sets round-up, so a mode left over
        // from the block cannot be mistaken for the caller's.
        const unsigned int before = (original & ~flushBits & ~0x6000u) | roundUp;
        _mm_setcsr (before);
        processSilence (p, numSamples);
        const unsigned int after = _mm_getcsr();
        _mm_setcsr (original);

        // Holds also for the empty block and despite the hook's change: the driver must restore
        // the caller's mode on exit.
        EXPECT_EQ (after, before);
        if (numSamples > 0)
        {
            EXPECT_EQ (seenInUpdate & flushBits, flushBits);
            EXPECT_EQ (seenInSample & flushBits, flushBits);
        }
    }
}
#endif

// Indices outside the single program read as an empty name; renaming is ignored, and
// setCurrentProgram never loads a program or requests an update.
TEST (ProgramList, BaseListHoldsOneDefaultProgram)
{
    RecordingProcessor p;
    processSilence (p, 1);

    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getProgramName (0), "Default");
    EXPECT_EQ (p.getProgramName (1), "");
    EXPECT_EQ (p.getProgramName (-1), "");

    p.changeProgramName (0, "Renamed");
    EXPECT_EQ (p.getProgramName (0), "Default");

    p.setCurrentProgram (0); // records the index only: a single program is never applied
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.lastLoadedProgram, -1);
    EXPECT_FALSE (p.updateRequested.load());

    p.setCurrentProgram (3); // outside the list: nothing changes
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_FALSE (p.updateRequested.load());
}
