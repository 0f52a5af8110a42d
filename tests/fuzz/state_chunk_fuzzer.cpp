// Feeds arbitrary bytes to setStateInformation, then saves the result and loads it into a second processor.
// A chunk that is not a loadable "settings" element must change no parameter and no kept attribute; any chunk
// must leave every parameter within 0..1, and the saved result must load back to the same values.
// The chunk reader must read what JUCE's XML reader reads, its depth bounding the tree JUCE's reader builds, and the
// saved chunk must hold the bytes JUCE's writer makes of the same element. Neither of the reader's entry points may
// hang or read past the text on any input.

#include "engine/MainAudioProcessor.h"
#include "framework/StateChunkReader.h"
#include "tests/unit/XmlTreeDepth.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace
{
    using Outcome = juce::StateChunkReader::Outcome;

    struct Fixture
    {
        juce::ScopedJuceInitialiser_GUI juce;
        MainAudioProcessor loader, reader;
        std::vector<float> baseline;

        Fixture()
        {
            // A baseline away from the defaults, so that a change to defaults would also show.
            juce::Random random (11);
            for (int i = 0; i < loader.getParameters().size(); ++i)
                baseline.push_back (random.nextFloat());
        }
    };

    void check (bool condition, const char* what)
    {
        if (! condition)
        {
            std::fprintf (stderr, "state chunk fuzzer: %s\n", what);
            std::abort();
        }
    }

    /** A chunk loads when the chunk reader reads a settings element from it. */
    bool isLoadable (const uint8_t* data, size_t size)
    {
        const auto read = juce::StateChunkReader::read (data, (int) size);
        return read.outcome == Outcome::element && read.tagName.equalsIgnoreCase ("settings");
    }

    bool sameResult (const juce::StateChunkReader::Result& a, const juce::StateChunkReader::Result& b)
    {
        if (a.outcome != b.outcome || a.depth != b.depth || a.tagName != b.tagName || a.attributes.size() != b.attributes.size())
            return false;
        for (size_t i = 0; i < a.attributes.size(); ++i)
            if (a.attributes[i].name != b.attributes[i].name || a.attributes[i].value != b.attributes[i].value)
                return false;
        return true;
    }

    /** The chunk reader against JUCE's reader, on text that JUCE's reader can be given. */
    void compareWithJucesReader (const uint8_t* data, size_t size)
    {
        // JUCE's reader overruns or never returns on text the chunk reader refuses as unreadable: it is not run on it.
        const auto read = juce::StateChunkReader::read (data, (int) size);
        if (read.outcome == Outcome::unreadableText)
            return;

        // Read without a depth limit, the text gives the same result as with it unless it nests deeper.
        const auto unlimited = juce::StateChunkReader::read (data, (int) size, std::numeric_limits<int>::max());
        if (read.outcome == Outcome::tooDeep)
            check (unlimited.depth > juce::StateChunkReader::maxDepth, "a chunk refused as too deep is not");
        else
            check (sameResult (read, unlimited), "the depth limit changes the result of a chunk within it");

        // JUCE's reader expands an entity that names itself until the stack overflows, and reads past the end of a
        // reference cut off by an entity's text: the chunk reader refuses both, and JUCE's is not run on them.
        if (unlimited.outcome == Outcome::declaresEntities || unlimited.outcome == Outcome::referenceCutOff)
            return;

        const auto element = juce::AudioProcessor::getXmlFromBinary (data, (int) size);
        check ((element != nullptr) == (unlimited.outcome == Outcome::element),
               "JUCE's reader and the chunk reader disagree on whether there is an element");
        if (element == nullptr)
            return;

        // (The inputs are a few KB at most: JUCE's recursion over them stays far within the stack.)
        check (xmlTreeDepth (*element) <= unlimited.depth, "the depth of JUCE's tree exceeds the chunk reader's depth");
        check (element->getTagName() == unlimited.tagName, "JUCE's reader reads another tag name");
        check (element->getNumAttributes() == (int) unlimited.attributes.size(), "JUCE's reader reads another number of attributes");
        for (int i = 0; i < element->getNumAttributes(); ++i)
        {
            check (element->getAttributeName (i) == unlimited.attributes[(size_t) i].name, "JUCE's reader reads another attribute name");
            check (element->getAttributeValue (i).toStdString() == unlimited.attributes[(size_t) i].value.toStdString(),
                   "JUCE's reader reads another attribute value");
        }
    }

    /** The chunk JUCE's writer makes of the element a save builds from the processor's parameters and settings. */
    juce::MemoryBlock writtenByJuce (juce::AudioProcessorVantrel& processor)
    {
        juce::XmlElement element ("settings");
        for (auto* parameter : processor.getParameters())
        {
            if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            {
                char text[64];
                std::snprintf (text, sizeof (text), "%.4f", (double) parameter->getValue());
                element.setAttribute (withID->paramID, text);
            }
        }
        for (const auto& [key, value] : processor.settings)
            element.setAttribute (key, value);

        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (element, chunk);
        return chunk;
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Fixture fixture;
    auto& loader = fixture.loader;
    const auto& parameters = loader.getParameters();

    compareWithJucesReader (data, size);

    // Any text may be given to the reader's other entry point: here the whole input, without a chunk's header.
    if (size > 0)
        juce::StateChunkReader::readText (juce::String (juce::CharPointer_UTF8 (reinterpret_cast<const char*> (data)),
                                                        juce::CharPointer_UTF8 (reinterpret_cast<const char*> (data) + size)));

    for (int i = 0; i < parameters.size(); ++i)
        parameters[i]->setValue (fixture.baseline[(size_t) i]);
    loader.settings = { { "kept", "before" } };

    loader.setStateInformation (data, (int) size);

    if (! isLoadable (data, size))
    {
        for (int i = 0; i < parameters.size(); ++i)
            check (juce::exactlyEqual (parameters[i]->getValue(), fixture.baseline[(size_t) i]),
                   "a chunk that is not a settings element changed a parameter");
        check (loader.settings.size() == 1 && loader.settings.begin()->second == "before",
               "a chunk that is not a settings element changed the kept attributes");
    }

    for (auto* parameter : parameters)
    {
        const float value = parameter->getValue();
        check (value >= 0.0f && value <= 1.0f, "a loaded value lies outside 0..1");
    }

    juce::MemoryBlock saved;
    loader.getStateInformation (saved);
    check (isLoadable (static_cast<const uint8_t*> (saved.getData()), saved.getSize()), "the saved chunk does not load");
    check (saved == writtenByJuce (loader), "the saved chunk differs from what JUCE's writer makes of the element");

    // The chunk keeps four decimals: a value comes back within half a step of the fourth decimal, plus the float
    // rounding on either side (0.50005f is 0.500050008 and is saved as "0.5001").
    const float tolerance = 0.00005f + std::numeric_limits<float>::epsilon();
    fixture.reader.setStateInformation (saved.getData(), (int) saved.getSize());
    const auto& readBack = fixture.reader.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
        check (std::abs (readBack[i]->getValue() - parameters[i]->getValue()) <= tolerance,
               "a saved value did not load back");

    return 0;
}
