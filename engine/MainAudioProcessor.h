#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/ExactInputCache.h"
#include "engine/HostPosition.h"
#include "engine/LfoState.h"
#include "engine/ValueSmoother.h"
#include "framework/AudioParameterFloatVantrel.h"
#include "framework/AudioProcessorVantrel.h"

struct ButterworthCascade;
struct GrungeLadder;
struct PeakingBiquad;

/**
    The plug-in's processor: a highpass and a lowpass stage in series, in the "Butterworth" or "Grunge Ladder"
    character, moved by two LFOs, the ten-step sequencer ("Frequencer") and four glides.

    The block driver of juce::AudioProcessorVantrel calls updateControls() (ControlUpdate.cpp) when an update is due
    and processSample() (FilterChain.cpp) for every sample. The 55 parameters are created in ParameterTable.cpp.
*/
class MainAudioProcessor : public juce::AudioProcessorVantrel
{
public:
    MainAudioProcessor();
    ~MainAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    using juce::AudioProcessorVantrel::processBlock;
    /** The base class's block driver; the control updates of one block share one reading of the host position. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;

    /** The control update: host position, oscillators, sequencer, glides and filter set-up. Audio thread. */
    void updateControls() override;
    /** Watches the four main parameters, then runs the filter chain of the chosen character. Audio thread. */
    StereoSample processSample (StereoSample input) override;

    //==============================================================================
    /** Whether the oscillator's sync type shows the length knob (sync-type index 3 "Tempo" or 4). Any thread. */
    bool isLfoTempoSynced (int lfoIndex) const;
    /** Sets the oscillator's phases and random-walk value to 0. Audio thread. */
    void resetLfoPhase (int lfoIndex);
    /** Locks both oscillators to the host's song position (shapes 6 and 7). Audio thread. */
    void syncLfosToHost (float sampleRate, float lengthFactor);
    /** Configures oscillator lfoIndex from its speed and shape parameters. Audio thread. */
    void configureLfo (int lfoIndex, float sampleRate, float speedMultiplier, float tempoHz);

    /** Test hook: seeds both oscillators' random engines deterministically. The product never calls it. */
    void seedRandomEnginesForTesting (unsigned int seed);

    //==============================================================================
    static constexpr int numLfos = 2;
    static constexpr int numSteps = 10;

    juce::AudioParameterFloatVantrel* hpFreqParam = nullptr;
    juce::AudioParameterFloatVantrel* hpResoParam = nullptr;
    juce::AudioParameterFloatVantrel* hpModeParam = nullptr;
    juce::AudioParameterFloatVantrel* lpFreqParam = nullptr;
    juce::AudioParameterFloatVantrel* lpResoParam = nullptr;
    juce::AudioParameterFloatVantrel* lpModeParam = nullptr;
    juce::AudioParameterBool* linkParam = nullptr;
    juce::AudioParameterFloatVantrel* inertiaParam = nullptr;
    std::array<juce::AudioParameterFloatVantrel*, numLfos> lfoSpeedParam {};
    std::array<juce::AudioParameterFloatVantrel*, numLfos> lfoSyncLengthParam {};
    std::array<juce::AudioParameterFloatVantrel*, numLfos> lfoPhaseParam {};
    std::array<juce::AudioParameterFloatVantrel*, numLfos> lfoShapeParam {};
    std::array<juce::AudioParameterFloatVantrel*, numLfos> lfoCurveParam {};
    std::array<juce::AudioParameterFloatVantrel*, numLfos> lfoSyncTypeParam {};
    std::array<juce::AudioParameterFloatVantrel*, numLfos> lfoToHpFreqParam {};
    std::array<juce::AudioParameterFloatVantrel*, numLfos> lfoToLpFreqParam {};
    std::array<juce::AudioParameterFloatVantrel*, numLfos> lfoToHpResoParam {};
    std::array<juce::AudioParameterFloatVantrel*, numLfos> lfoToLpResoParam {};
    std::array<juce::AudioParameterFloatVantrel*, numLfos> lfoToLfoParam {};
    juce::AudioParameterFloatVantrel* filterModeParam = nullptr;
    juce::AudioParameterFloatVantrel* seqOffsetParam = nullptr;
    juce::AudioParameterFloatVantrel* seqUnitParam = nullptr;
    std::array<juce::AudioParameterFloatVantrel*, numSteps> seqHpParam {};
    std::array<juce::AudioParameterFloatVantrel*, numSteps> seqLpParam {};
    juce::AudioParameterFloatVantrel* randomHpAmountParam = nullptr;
    juce::AudioParameterFloatVantrel* randomLpAmountParam = nullptr;

    std::unique_ptr<ButterworthCascade> hpButterworth, lpButterworth;
    std::unique_ptr<GrungeLadder> hpLadder, lpLadder;
    std::unique_ptr<PeakingBiquad> hpPeak, lpPeak;

    std::array<LfoState, numLfos> lfo;
    std::vector<float> syncLengthBeats;
    std::vector<std::string> syncLengthNames;
    float linkOffset = -100.0f;
    std::array<std::atomic<bool>, numSteps> stepOn {};
    /** The sequencer's result for one clock reading: the step flags, the two cut-off sums and whether any step
        offset is away from the centre. */
    struct SequencerResult
    {
        std::array<bool, numSteps> on {};
        float hpFreqSum = 0.0f;
        float lpFreqSum = 0.0f;
        bool active = false;
    };
    /** The step offsets' values: the highpass then the lowpass offset of step 1, then of step 2, and so on. */
    using StepOffsets = std::array<float, 2 * numSteps>;
    /** The sequencer's last result with the clock (song position plus offset) it came from, compared by its bits;
        the step offsets it came from are those of the parameter readings, which mark it stale when they change
        (see sequencerAt). */
    struct KeptSequencer
    {
        double clock = 0.0;
        SequencerResult result;
        bool valid = false;
    };
    KeptSequencer sequencerKept;

    /** What the audio thread takes from the parameter values alone: the values themselves, the choice indices and
        what follows from them without the host or the rate. Read afresh only after a parameter's value was
        written (see parameterReadings). */
    struct ParameterReadings
    {
        /** Per oscillator. */
        struct Oscillator
        {
            float speed = 0.0f;
            int syncType = 0;
            /** The tempo length of the length choice, in quarter-note beats. */
            float syncLength = 0.0f;
            float phase = 0.0f;
            int shape = 0;
            float curveExponent = 1.0f;
            float wobbleDepth = 0.0f;
            /** The depths 2 x value - 1 onto the highpass cut-off, the lowpass cut-off, the highpass resonance and
                the lowpass resonance, and whether any of them counts as modulation. */
            std::array<float, 4> depths {};
            bool modulates = false;
            /** The other oscillator's depth onto this one's speed, and whether it is away from the centre. */
            float speedDepth = 0.0f;
            bool speedModulated = false;
        };

        std::array<Oscillator, numLfos> lfo {};
        float hpFreq = 0.0f, lpFreq = 0.0f, hpReso = 0.0f, lpReso = 0.0f;
        int hpStages = 0, lpStages = 0;
        float hpResoBandwidth = 1.0f, lpResoBandwidth = 1.0f;
        int filterMode = 0;
        /** The sequencer's clock offset in beats (the display value of seq_offs) and the step offsets. */
        float sequencerOffset = 0.0f;
        StepOffsets stepOffsets {};

        /** The parameter change count these readings were taken at (see getParameterChangeCount). */
        uint32_t changeCount = 0;
        bool valid = false;
    };

    /** The parameter readings, taken afresh when a parameter's value was written since they were last taken.
        Audio thread (and callers outside a block, such as tests). */
    const ParameterReadings& parameterReadings() noexcept
    {
        const uint32_t changes = getParameterChangeCount();
        if (! readings.valid || changes != readings.changeCount)
            readParameters (changes);
        return readings;
    }
    ValueSmoother hpFreqRamp, lpFreqRamp, hpResoRamp, lpResoRamp;
    /** The cut-offs in Hz from the cut-off glides' positions (and the two logarithms that map them). */
    ExactInputCache<float, float, float, float> hpFrequencyCache, lpFrequencyCache;
    std::array<float, numLfos> wobblePhase {};
    int hpStages = 0;
    int lpStages = 0;
    float hpResoBandwidth = 1.0f;
    float lpResoBandwidth = 1.0f;
    std::array<float, numLfos> wobbleRate {};
    /** wobbleRate from the sync type, the oscillator's constant, its speed and the working rate. */
    std::array<ExactInputCache<float, int, float, float, double>, numLfos> wobbleRateCache;
    /** Each free-running oscillator's frequency in Hz from its speed value and speed multiplier. */
    std::array<ExactInputCache<float, float, float>, numLfos> lfoFrequencyCache;
    /** The arguments and the speed reading of each oscillator's last configuration; not valid after the host
        lock has set the increments (see configureLfo and syncLfosToHost). */
    struct KeptConfiguration
    {
        float rate = 0.0f;
        float speedMultiplier = 0.0f;
        float tempoHz = 0.0f;
        float speed = 0.0f;
        bool valid = false;
    };
    std::array<KeptConfiguration, numLfos> configurationKept {};
    std::array<float, numLfos> wobbleDepth {};
    float logFreqRange = 0.0f;
    float logFreqMin = 0.0f;
    float hpResoGain = 0.0f;
    float lpResoGain = 0.0f;
    std::array<std::atomic<bool>, numLfos> lfoResetRequested {};
    std::array<std::atomic<float>, numLfos> lfoDisplayValue {};

private:
    static BusesProperties makeBuses();

    ParameterReadings readings;
    /** Takes the parameter readings at the change count `changes`. */
    void readParameters (uint32_t changes) noexcept;

    /** Whether configureLfo with these arguments would leave oscillator lfoIndex as it is: the same arguments and
        speed reading (by their bits) as its last configuration, its shape the one asked for, and no host lock
        since. For the control update, which has taken the parameter readings already. */
    bool isLfoConfigured (int lfoIndex, float rate, float speedMultiplier, float tempoHz) const noexcept
    {
        const auto i = (size_t) lfoIndex;
        const auto& kept = configurationKept[i];
        const auto& values = readings.lfo[i];
        return kept.valid && sameBits (kept.speedMultiplier, speedMultiplier) && sameBits (kept.speed, values.speed)
               && sameBits (kept.tempoHz, tempoHz) && sameBits (kept.rate, rate) && lfo[i].shape == values.shape;
    }

    /** The parameter change count at which processSample last found its four watched values unchanged. */
    uint32_t watchedChangeCount = 0;
    bool watchedUnchanged = false;

    /** The sequencer at a clock reading (song position plus offset, in beats), from the step offsets of the
        parameter readings: computed afresh, and its step flags published, only when the clock has other bits than
        last time or the readings were taken afresh. Audio thread. */
    const SequencerResult& sequencerAt (double clock) noexcept;

    /** The host position for a control update: read from the play head once per block inside processBlock, and
        afresh at every call outside a block. Audio thread. */
    const HostPosition& hostPosition() noexcept;

    HostPosition blockPosition;
    bool insideBlock = false;
    bool blockPositionRead = false;

    /** Creates and registers the 55 parameters in host order (ParameterTable.cpp). */
    void createParameters();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainAudioProcessor)
};
