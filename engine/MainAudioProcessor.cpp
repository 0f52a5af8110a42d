/*
 * Builds the processor: stereo buses, the filter objects, the parameters, seeds for each
 * oscillator and initial flag values, plus fixed answers to the host (no MIDI, no tail, one
 * program). processBlock wraps the base class's block driver in two flags, so that hostPosition()
 * reads the play head once per block. The constructor, prepareToPlay and setCurrentProgram each
 * ask for a control update.
 */
#include "engine/MainAudioProcessor.h"

#include "engine/ButterworthCascade.h"
#include "engine/GrungeLadder.h"
#include "engine/PeakingBiquad.h"
#include "editor/MainAudioProcessorEditor.h"

#include <cmath>

juce::AudioProcessor::BusesProperties MainAudioProcessor::makeBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

MainAudioProcessor::MainAudioProcessor()
    : juce::AudioProcessorVantrel (makeBuses())
{
    // Each oscillator gets its own seed from std::random_device, so the random walks differ
    // between the two oscillators and between instances.
    std::random_device device;
    for (auto& oscillator : lfo)
        oscillator.randomEngine.seed (device());

    for (auto& flag : stepOn)
        flag.store (false);
    for (auto& flag : lfoResetRequested)
        flag.store (false);
    for (auto& value : lfoDisplayValue)
        value.store (-1.0f);

    hpButterworth = std::make_unique<ButterworthCascade>();
    lpButterworth = std::make_unique<ButterworthCascade>();
    hpLadder = std::make_unique<GrungeLadder>();
    lpLadder = std::make_unique<GrungeLadder>();
    hpPeak = std::make_unique<PeakingBiquad>();
    lpPeak = std::make_unique<PeakingBiquad>();

    createParameters();

    // The logarithmic span of 20 Hz to 20 kHz; the range is ln 1000 ≈ 6.908.
    logFreqMin = std::log (20.0f);
    logFreqRange = std::log (20000.0f) - std::log (20.0f);

    requestUpdate();
}

// Defaulted here, where the filter types are complete, as unique_ptr requires for types that are
// only forward-declared in the header.
MainAudioProcessor::~MainAudioProcessor() = default;

void MainAudioProcessor::seedRandomEnginesForTesting (unsigned int seed)
{
    // Adding the index gives the two oscillators different but repeatable sequences.
    for (size_t i = 0; i < lfo.size(); ++i)
        lfo[i].randomEngine.seed (seed + (unsigned int) i);
}

const juce::String MainAudioProcessor::getName() const
{
    return "Vantrel Halcyra Filter";
}

void MainAudioProcessor::prepareToPlay (double, int)
{
    requestUpdate();
}

void MainAudioProcessor::releaseResources()
{
}

void MainAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    // Clearing blockPositionRead first makes the first hostPosition() call in this block read the
    // play head. Clearing insideBlock afterwards makes calls outside a block read it afresh.
    blockPositionRead = false;
    insideBlock = true;
    juce::AudioProcessorVantrel::processBlock (buffer, midiMessages);
    insideBlock = false;
}

const HostPosition& MainAudioProcessor::hostPosition() noexcept
{
    // A host hands the plug-in one transport position per block: JUCE's VST3 wrapper takes it from the block's
    // process context and rebuilds the same position at every call within the block (a costly call). So within a
    // block one reading serves every control update, with the very values each would have read.
    if (! insideBlock || ! blockPositionRead)
    {
        blockPosition = HostPosition::read (getPlayHead());
        // Outside a block this stays false, so every call there reads the play head again.
        blockPositionRead = insideBlock;
    }
    return blockPosition;
}

double MainAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool MainAudioProcessor::acceptsMidi() const { return false; }
bool MainAudioProcessor::producesMidi() const { return false; }
bool MainAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* MainAudioProcessor::createEditor()
{
    return new MainAudioProcessorEditor (*this);
}

bool MainAudioProcessor::hasEditor() const { return true; }

int MainAudioProcessor::getNumPrograms() { return 1; }
int MainAudioProcessor::getCurrentProgram() { return 0; }

void MainAudioProcessor::setCurrentProgram (int)
{
    requestUpdate();
}

const juce::String MainAudioProcessor::getProgramName (int)
{
    // VST3 hosts (and the SDK's validator) reject a program list entry without a name.
    return "Default";
}

void MainAudioProcessor::changeProgramName (int, const juce::String&)
{
}

bool MainAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Only mono or stereo output is accepted, and the input must match it; mono in with stereo out
    // is refused.
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The entry point the plug-in wrapper calls to create an instance; the caller takes ownership.
    return new MainAudioProcessor();
}
