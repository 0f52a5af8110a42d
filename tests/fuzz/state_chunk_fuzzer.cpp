// Feeds arbitrary bytes to setStateInformation, then saves the result and loads it into a second processor.
// A chunk that is not a loadable "settings" element must change no parameter and no kept attribute; any chunk
// must leave every parameter within 0..1, and the saved result must load back to the same values.

#include "engine/MainAudioProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace
{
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

    /** A chunk loads when its text is readable (JUCE's reader overruns or hangs on some text that is not) and holds
        a settings element. */
    bool isLoadable (const uint8_t* data, size_t size)
    {
        if (! juce::AudioProcessorVantrel::hasReadableText (data, (int) size))
            return false;
        auto element = juce::AudioProcessor::getXmlFromBinary (data, (int) size);
        return element != nullptr && element->getTagName().equalsIgnoreCase ("settings");
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Fixture fixture;
    auto& loader = fixture.loader;
    const auto& parameters = loader.getParameters();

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
