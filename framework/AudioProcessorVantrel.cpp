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
    // Whoever sees the request count or the flag also sees what was written before the request (the new
    // parameter values); the sample count is zeroed after the flag, as the editor reads them. The count and the
    // flag are sequentially consistent: see the end of an update in processBlock.
    updateRequestCount.fetch_add (1);
    updateRequested.store (true);
    samplesSinceUpdate.store (0, std::memory_order_release);
}

void AudioProcessorVantrel::requestNextUpdate() noexcept
{
    nextUpdateRequested = true;
    updateRequested.store (true, std::memory_order_release);
    samplesSinceUpdate.store (0, std::memory_order_release);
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

    // Samples processed since the last update request that samplesSinceUpdate does not show yet. They are added
    // once, at the end of the block, with one atomic read-modify-write (see addUncountedSamples). Every request
    // zeroes the count after raising the flag, so a request seen here covers the samples before it.
    int uncounted = 0;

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

        updateCounter = (updateCounter + 1) & 0xffff;

        const bool requested = updateRequested.load (std::memory_order_acquire);
        if (requested || updateCounter == 0)
        {
            // The flag stays up while the update runs; an update that asks for the next one leaves it up (the
            // usual case while anything moves, with no fence on the way). Otherwise it is cleared after the
            // update, and raised again if a request came from outside after the count was read here: such a
            // request may have been made after the update read the values it brings. Both the clear and the
            // second reading are sequentially consistent, as are the requester's count and flag, so either that
            // reading sees the request or the request's flag comes after the clear.
            const uint32_t requestsBefore = updateRequestCount.load (std::memory_order_acquire);
            if (requested)
                uncounted = 0;
            nextUpdateRequested = false;
            updateControls();
            if (! nextUpdateRequested)
            {
                updateRequested.exchange (false);
                if (updateRequestCount.load() != requestsBefore)
                    updateRequested.store (true);
            }
        }

        ++uncounted;

        const StereoSample out = processSample ({ l, r });

        left[i] = out.left;
        if (outs >= 2)
            right[i] = out.right;
    }

    addUncountedSamples (uncounted);
}

void AudioProcessorVantrel::addUncountedSamples (int uncounted) noexcept
{
    // A request still pending came after the block's samples were counted here (it was raised by the last
    // sample's hooks, or meanwhile by another thread) and has zeroed the count after them: they are dropped.
    if (uncounted == 0 || updateRequested.load())
        return;

    // One read-modify-write. Only this thread adds to the count; any other change is a request's zeroing, which
    // came after these samples, so when the count changed under us they are dropped rather than written over it.
    int count = samplesSinceUpdate.load (std::memory_order_relaxed);
    const int total = count > INT_MAX - uncounted ? INT_MAX : count + uncounted;
    samplesSinceUpdate.compare_exchange_strong (count, total);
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
