#pragma once

#include "framework/AudioProcessorVantrel.h"

#include <functional>
#include <vector>

/**
    A juce::AudioProcessorVantrel for the framework's tests. It records at which sample each control update runs
    and which input pair every sample receives, returns a recognisable output pair (2 * left, 2 * right + 1), and
    runs optional callbacks inside both hooks, for example to raise a request from there.

    The recording vectors are reserved up front, so that processing up to their capacity allocates nothing.
*/
class RecordingProcessor : public juce::AudioProcessorVantrel
{
public:
    explicit RecordingProcessor (int numInputs = 2, int numOutputs = 2)
        : AudioProcessorVantrel (layout (numInputs, numOutputs))
    {
        updateSamples.reserve (4096);
        inputs.reserve (recordedInputCapacity);
    }

    static constexpr size_t recordedInputCapacity = 1 << 20;

    /** The sample index (counted from construction) of every updateControls() call, in order. */
    std::vector<long long> updateSamples;
    /** Every input pair processSample() received, in order (up to recordedInputCapacity). */
    std::vector<StereoSample> inputs;
    long long samplesProcessed = 0;

    std::function<void()> onUpdate;
    std::function<void()> onSample;

    static StereoSample outputFor (StereoSample in) noexcept { return { 2.0f * in.left, 2.0f * in.right + 1.0f }; }

    void updateControls() override
    {
        updateSamples.push_back (samplesProcessed);
        if (onUpdate)
            onUpdate();
    }

    StereoSample processSample (StereoSample input) override
    {
        if (inputs.size() < recordedInputCapacity)
            inputs.push_back (input);
        if (onSample)
            onSample();
        ++samplesProcessed;
        return outputFor (input);
    }

    const juce::String getName() const override { return "Recording"; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

private:
    static BusesProperties layout (int numInputs, int numOutputs)
    {
        BusesProperties buses;
        if (numInputs > 0)
            buses = buses.withInput ("Input", juce::AudioChannelSet::canonicalChannelSet (numInputs), true);
        if (numOutputs > 0)
            buses = buses.withOutput ("Output", juce::AudioChannelSet::canonicalChannelSet (numOutputs), true);
        return buses;
    }
};
