#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/StereoSample.h"

namespace juce
{

/**
    A processor that turns the host's block calls into a per-sample interface for its subclass.

    processBlock() walks each block sample by sample: it clamps the input pair, runs the control-rate hook
    updateControls() whenever an update was requested (requestUpdate()) or the 16-bit sample counter wraps, and
    runs processSample() for every sample with denormals flushed to zero. The class also owns the host state
    chunk (an XML "settings" element holding every parameter's normalised value plus a few descriptive
    attributes) and a default program list.
*/
class AudioProcessorVantrel : public AudioProcessor
{
public:
    /** Hands the bus layout to juce::AudioProcessor. The first processed sample runs an update. */
    explicit AudioProcessorVantrel (const BusesProperties& layout);
    ~AudioProcessorVantrel() override;

    //==============================================================================
    /** Raises the update request: the next sample the driver processes runs updateControls().
        Callable from any thread (the request count, then the flag, then the sample count). */
    void requestUpdate() noexcept;

    /** How many times a parameter's value has been written (every parameter that counts its changes here, see
        AudioParameterFloatVantrel::countChangesIn). Whatever depends on parameter values alone stays as it is
        while this count stays put. Any thread: an acquire load, so that a caller that sees a count also sees the
        values written before it. */
    uint32_t getParameterChangeCount() const noexcept { return parameterChangeCount.load (std::memory_order_acquire); }

    /** settings[key] := value (the descriptive and kept attributes of the state chunk). */
    void setSetting (const String& key, const String& value);

    /** Adds the program ("Default", "") when the program list is empty. */
    void ensureDefaultProgram();

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    using AudioProcessor::processBlock;
    /** The block driver: see the class description. The MIDI buffer is neither read nor changed. */
    void processBlock (AudioBuffer<float>& buffer, MidiBuffer& midiMessages) override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const String getProgramName (int index) override;
    void changeProgramName (int index, const String& newName) override;

    /** Writes the state chunk: a binary XML "settings" element (see HostStateChunk.cpp). */
    void getStateInformation (MemoryBlock& destData) override;
    /** Loads a state chunk by parameter ID; a chunk that cannot be read changes nothing. Always requests an update.
        A chunk that StateChunkReader refuses (elements nested deeper than StateChunkReader::maxDepth, a document
        type that declares entities, text that is not well-formed UTF-8 or otherwise unreadable) counts as one that
        cannot be read. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    /** The control-rate update. Runs on the audio thread before the processSample() of a sample, when an update
        was requested or the sample counter wrapped to 0. It may call requestNextUpdate() to run again next sample. */
    virtual void updateControls() = 0;

    /** From updateControls() only: the next sample runs updateControls() again. The same request as
        requestUpdate() (the flag raised, the sample count zeroed), without raising the request count, which
        only requests from outside the update need (see processBlock). */
    void requestNextUpdate() noexcept;

    /** Turns one clamped input pair into one output pair; runs once for every sample of every block. */
    virtual StereoSample processSample (StereoSample input) = 0;

    //==============================================================================
    /** The "daw" attribute: the second half of the pieces of a host path, joined with "/" (see the .cpp). */
    static std::string dawFromHostPath (const String& path);

    /** Input clamp limits of the driver (left, right). */
    static constexpr float leftInputMin = -30.0f;
    static constexpr float rightInputMin = -20.0f;
    static constexpr float inputMax = 20.0f;

    /** The version number written into every state chunk. */
    static constexpr int pluginVersionNumber = 235;

    //==============================================================================
    std::atomic<double> sampleRate { 96000.0 };
    int updateCounter = 0;
    std::atomic<bool> updateRequested { true };
    /** Samples processed since the last update request (at most 2147483647): zeroed by every request, and
        brought up to date by the driver at the end of each block. */
    std::atomic<int> samplesSinceUpdate { 0 };
    /** Raised by one by every requestUpdate(), before the flag. */
    std::atomic<uint32_t> updateRequestCount { 0 };
    /** Whether the running update has called requestNextUpdate(). Audio thread. */
    bool nextUpdateRequested = false;
    /** Raised by one after every write of a parameter value (see getParameterChangeCount). */
    std::atomic<uint32_t> parameterChangeCount { 0 };
    std::map<String, String> settings;
    std::vector<std::pair<String, String>> programs;
    int currentProgram = 0;
    int lastLoadedProgram = -1;
    MemoryBlock programData { 65536, true };

private:
    /** Adds the samples a block processed since the last update request to samplesSinceUpdate (at most
        2147483647), unless a request has zeroed the count after them. Audio thread. */
    void addUncountedSamples (int uncounted) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorVantrel)
};

} // namespace juce
