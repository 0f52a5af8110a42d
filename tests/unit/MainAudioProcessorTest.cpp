/*
 * Checks the audio processor's fixed answers to the host, its bus-layout rule, and the side
 * effects of program and prepare calls. It also checks the initial values of its internal fields,
 * the seeding of its oscillators, and creation and deletion through the plugin factory. Most tests
 * read fields of the processor directly, not only through the AudioProcessor interface.
 */
#include <gtest/gtest.h>

#include "engine/MainAudioProcessor.h"

#include <cmath>
#include <functional>
#include <memory>

// The plugin's factory function is declared here so the lifetime test can build the processor as a
// JUCE plugin wrapper does.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
struct MainAudioProcessorTest : ::testing::Test
{
    // Declared before the processor, so JUCE is initialised before the processor is constructed
    // and shut down only after it is destroyed.
    juce::ScopedJuceInitialiser_GUI juceInit;
    MainAudioProcessor processor;
};

using Set = juce::AudioChannelSet;
} // namespace

TEST_F (MainAudioProcessorTest, AnswersJucesQuestions)
{
    EXPECT_EQ (processor.getName(), "Vantrel Halcyra Filter");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.hasEditor());

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    for (const bool isInput : { true, false })
    {
        const auto* bus = processor.getBus (isInput, 0);
        EXPECT_EQ (bus->getName(), isInput ? "Input" : "Output");
        EXPECT_EQ (bus->getCurrentLayout(), Set::stereo());
        EXPECT_TRUE (bus->isEnabled());
        EXPECT_TRUE (bus->isEnabledByDefault());
    }
}

TEST_F (MainAudioProcessorTest, AcceptsOnlyMonoAndStereoWithInputEqualToOutput)
{
    struct Case { Set in; Set out; bool hasOutputBus; bool accepted; };
    // Only mono to mono and stereo to stereo are accepted. A disabled bus on either side, surround
    // layouts, mismatched widths and a missing output bus are all refused. The out value of the
    // last case is unused, since no output bus is added.
    const Case cases[] {
        { Set::mono(), Set::mono(), true, true },
        { Set::stereo(), Set::stereo(), true, true },
        { Set::mono(), Set::stereo(), true, false },
        { Set::stereo(), Set::mono(), true, false },
        { Set::create5point1(), Set::create5point1(), true, false },
        { Set::stereo(), Set::create5point1(), true, false },
        { Set::disabled(), Set::stereo(), true, false },
        { Set::disabled(), Set::mono(), true, false },
        { Set::stereo(), Set::disabled(), true, false },
        { Set::stereo(), {}, false, false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        if (c.hasOutputBus)
            layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << (c.hasOutputBus ? c.out.getDescription() : juce::String ("no bus"));
    }
}

TEST_F (MainAudioProcessorTest, ProgramAndPrepareCallsOnlyRequestAnUpdate)
{
    const std::pair<const char*, std::function<void()>> calls[] {
        { "setCurrentProgram (0)", [&] { processor.setCurrentProgram (0); } },
        { "setCurrentProgram (-1)", [&] { processor.setCurrentProgram (-1); } },
        { "setCurrentProgram (7)", [&] { processor.setCurrentProgram (7); } },
        { "prepareToPlay", [&] { processor.prepareToPlay (44100.0, 256); } },
    };
    for (const auto& [name, call] : calls)
    {
        // Each call starts from a cleared flag and a nonzero sample count, so the checks can only
        // pass if the call itself set them.
        processor.updateRequested = false;
        processor.samplesSinceUpdate = 1234;
        call();
        EXPECT_TRUE (processor.updateRequested.load()) << name;
        EXPECT_EQ (processor.samplesSinceUpdate.load(), 0) << name;
        // Out-of-range program indices are ignored: there is one program, and it stays 0.
        EXPECT_EQ (processor.getCurrentProgram(), 0) << name;
        EXPECT_EQ (processor.getProgramName (0), "Default") << name;
        // The stored rate reads 96000 afterwards, even though prepareToPlay was given 44100.
        EXPECT_EQ (processor.sampleRate.load(), 96000.0) << name;
    }

    processor.changeProgramName (0, "Renamed");
    // Renaming is ignored, and the only program keeps its name "Default".
    EXPECT_EQ (processor.getProgramName (0), "Default");
}

TEST_F (MainAudioProcessorTest, InitialFieldValues)
{
    // A new processor starts with an update already requested, so its state is refreshed before it
    // first processes audio.
    EXPECT_TRUE (processor.updateRequested.load());
    EXPECT_EQ (processor.samplesSinceUpdate.load(), 0);

    EXPECT_NE (processor.hpButterworth, nullptr);
    EXPECT_NE (processor.lpButterworth, nullptr);
    EXPECT_NE (processor.hpLadder, nullptr);
    EXPECT_NE (processor.lpLadder, nullptr);
    EXPECT_NE (processor.hpPeak, nullptr);
    EXPECT_NE (processor.lpPeak, nullptr);

    EXPECT_EQ (processor.linkOffset, -100.0f);
    for (const auto& flag : processor.stepOn)
        EXPECT_FALSE (flag.load());
    for (const auto* ramp : { &processor.hpFreqRamp, &processor.lpFreqRamp, &processor.hpResoRamp, &processor.lpResoRamp })
    {
        EXPECT_EQ (ramp->target, 0.0f);
        EXPECT_EQ (ramp->current, 0.0f);
    }
    for (size_t i = 0; i < MainAudioProcessor::numLfos; ++i)
    {
        EXPECT_EQ (processor.wobblePhase[i], 0.0f);
        EXPECT_EQ (processor.wobbleRate[i], 0.0f);
        EXPECT_EQ (processor.wobbleDepth[i], 0.0f);
        EXPECT_FALSE (processor.lfoResetRequested[i].load());
        // A display value of −1 is the starting value for every oscillator, below any phase it
        // could show.
        EXPECT_EQ (processor.lfoDisplayValue[i].load(), -1.0f);
    }
    EXPECT_EQ (processor.hpStages, 0);
    EXPECT_EQ (processor.lpStages, 0);
    EXPECT_EQ (processor.hpResoBandwidth, 1.0f);
    EXPECT_EQ (processor.lpResoBandwidth, 1.0f);
    EXPECT_EQ (processor.hpResoGain, 0.0f);
    EXPECT_EQ (processor.lpResoGain, 0.0f);

    // ln 20 and ln 20000 - ln 20 in single precision: the range is one unit in the last place below ln 1000.
    EXPECT_EQ (processor.logFreqMin, 0x1.7f7428p+1f);
    EXPECT_EQ (processor.logFreqRange, 0x1.ba18a8p+2f);
    EXPECT_EQ (processor.logFreqRange, std::nextafter ((float) std::log (1000.0), 0.0f));
}

TEST_F (MainAudioProcessorTest, EveryOscillatorHasItsOwnRandomSeed)
{
    MainAudioProcessor other;
    // Each call draws the first value from an engine, so the test compares the first output of
    // three engines. Equal seeds would make two of them match.
    const auto first = processor.lfo[0].randomEngine();
    const auto second = processor.lfo[1].randomEngine();
    const auto otherFirst = other.lfo[0].randomEngine();
    EXPECT_NE (first, second);
    EXPECT_NE (first, otherFirst);
    EXPECT_NE (second, otherFirst);
}

// Run under valgrind by CTest (vantrel_processor_leak_check): construction and deletion free everything.
TEST (MainAudioProcessorLifetime, ConstructAndDeleteThroughTheFactory)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    // The round is repeated three times, so a leak or a double free that depends on earlier
    // instances shows up under the memory checker.
    for (int i = 0; i < 3; ++i)
    {
        // Deleting through the base-class pointer relies on AudioProcessor's virtual destructor to
        // run the full processor destructor.
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        ASSERT_NE (dynamic_cast<MainAudioProcessor*> (processor.get()), nullptr);
        // The processor must expose 55 parameters.
        EXPECT_EQ (processor->getParameters().size(), 55);
    }
}
