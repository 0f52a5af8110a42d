#include "framework/AudioProcessorVantrel.h"

#include <climits>
#include <cmath>

namespace juce
{

AudioProcessorVantrel::AudioProcessorVantrel (const BusesProperties& layout)
    : AudioProcessor (layout)
{
}

AudioProcessorVantrel::~AudioProcessorVantrel() = default;

void AudioProcessorVantrel::requestUpdate() noexcept
{
    updateRequested.store (true);
    samplesSinceUpdate.store (0);
}

void AudioProcessorVantrel::setSetting (const String& key, const String& value)
{
    settings[key] = value;
}

void AudioProcessorVantrel::prepareToPlay (double, int)
{
    requestUpdate();
}

void AudioProcessorVantrel::releaseResources()
{
}

void AudioProcessorVantrel::processBlock (AudioBuffer<float>& buffer, MidiBuffer&)
{
    ScopedNoDenormals noDenormals;

    // A buffer with fewer channels than the buses promise is never read or written past its end;
    // a buffer without any channel is left alone.
    const int channels = buffer.getNumChannels();
    if (channels <= 0)
        return;

    const int ins = jmin (getTotalNumInputChannels(), channels);
    const int outs = jmin (getTotalNumOutputChannels(), channels);
    const int n = buffer.getNumSamples();

    for (int c = ins; c < outs; ++c)
        buffer.clear (c, 0, n);

    float* left = buffer.getWritePointer (0);
    float* right = channels >= 2 ? buffer.getWritePointer (1) : nullptr;

    for (int i = 0; i < n; ++i)
    {
        // A sample that is not a number counts as silence; otherwise it would stay in the filters for good.
        float l = left[i];
        if (std::isnan (l))
            l = 0.0f;
        l = jlimit (leftInputMin, inputMax, l);
        float r = l;

        if (ins >= 2)
        {
            r = right[i];
            if (std::isnan (r))
                r = 0.0f;
            r = jlimit (rightInputMin, inputMax, r);
        }

        if (samplesSinceUpdate.load (std::memory_order_relaxed) != INT_MAX)
            samplesSinceUpdate.fetch_add (1);

        updateCounter = (updateCounter + 1) & 0xffff;

        if (updateRequested.load() || updateCounter == 0)
        {
            updateRequested.store (false);
            updateControls();
        }

        const StereoSample out = processSample ({ l, r });

        left[i] = out.left;
        if (outs >= 2)
            right[i] = out.right;
    }
}

//==============================================================================
void AudioProcessorVantrel::ensureDefaultProgram()
{
    if (programs.empty())
        programs.emplace_back ("Default", "");
}

int AudioProcessorVantrel::getNumPrograms()
{
    ensureDefaultProgram();
    return (int) programs.size();
}

int AudioProcessorVantrel::getCurrentProgram()
{
    return currentProgram;
}

void AudioProcessorVantrel::setCurrentProgram (int index)
{
    ensureDefaultProgram();

    // Indices outside the list change nothing.
    if (! isPositiveAndBelow (index, (int) programs.size()))
        return;

    currentProgram = index;

    if (updateRequested.load() || getNumPrograms() < 2 || index == lastLoadedProgram)
        return;

    lastLoadedProgram = index;

    const String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <settings " + programs[(size_t) index].second + " />";
    auto element = XmlDocument::parse (text);

    // A program whose text does not parse is not applied, but still asks for an update like any load.
    if (element == nullptr)
    {
        requestUpdate();
        return;
    }

    programData.reset();
    copyXmlToBinary (*element, programData);
    setStateInformation (programData.getData(), (int) programData.getSize());
}

const String AudioProcessorVantrel::getProgramName (int index)
{
    ensureDefaultProgram();
    if (! isPositiveAndBelow (index, (int) programs.size()))
        return {};
    return programs[(size_t) index].first;
}

void AudioProcessorVantrel::changeProgramName (int, const String&)
{
    ensureDefaultProgram();
}

} // namespace juce
