// Feeds arbitrary normalised values (NaN, infinities and huge numbers included) to the value text of every
// parameter of the processor, and of a parameter of each display kind with arbitrary display ranges and units.
// Every text must stay within its 49 bytes, and no text the host gets for a parameter of the processor reads
// "nan" or "inf". The bytes from 13 on are also read back as typed text: a value read must lie in 0..1.
//
// Input: byte 0 picks the parameter, bytes 1-4 are the value; for a parameter of a display kind bytes 5-8 and
// 9-12 are the display minimum and maximum and the rest stands for the unit.

#include "engine/MainAudioProcessor.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    constexpr int numKinds = 15; // the display kinds and one unknown kind

    float readFloat (const uint8_t* data, size_t size, size_t offset)
    {
        float value = 0.0f;
        if (offset + sizeof (value) <= size)
            std::memcpy (&value, data + offset, sizeof (value));
        return value;
    }

    void checkText (const std::string& text)
    {
        if (text.size() > 49)
        {
            std::fprintf (stderr, "value text fuzzer: %zu bytes: %s\n", text.size(), text.c_str());
            std::abort();
        }
    }

    void checkHostText (const juce::String& text)
    {
        if (text.containsIgnoreCase ("nan") || text.containsIgnoreCase ("inf"))
        {
            std::fprintf (stderr, "value text fuzzer: host text %s\n", text.toRawUTF8());
            std::abort();
        }
    }

    void checkTypedText (const juce::AudioParameterFloatVantrel& parameter, const std::string& typed)
    {
        const auto read = parameter.getValueFromText (typed);
        if (read.has_value() && ! (*read >= 0.0f && *read <= 1.0f))
        {
            std::fprintf (stderr, "value text fuzzer: '%s' read as %g\n", typed.c_str(), (double) *read);
            std::abort();
        }
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static juce::ScopedJuceInitialiser_GUI juce;
    static MainAudioProcessor processor;

    if (size < 5)
        return 0;

    const auto& parameters = processor.getParameters();
    const int pick = data[0] % (parameters.size() + numKinds);
    const float value = readFloat (data, size, 1);

    const size_t unitOffset = std::min (size, (size_t) 13);
    const std::string typed ((const char*) data + unitOffset, size - unitOffset);

    if (pick < parameters.size())
    {
        if (auto* parameter = dynamic_cast<juce::AudioParameterFloatVantrel*> (parameters[pick]))
        {
            checkText (parameter->getTextForValue (value));
            checkTypedText (*parameter, typed);
        }
        checkHostText (parameters[pick]->getText (value, 1024));
        return 0;
    }

    const int kind = pick - parameters.size() == numKinds - 1 ? 99 : pick - parameters.size();
    // Units are the product's own texts, always valid UTF-8: bytes from 0x80 on stand for characters of two and
    // three bytes.
    juce::String unitText;
    for (size_t i = unitOffset; i < size; ++i)
        if (data[i] != 0)
            unitText += (juce::juce_wchar) (data[i] < 0x80 ? data[i] : 0x100 + data[i] * 7);
    const std::string unit = unitText.toStdString();
    juce::AudioParameterFloatVantrel parameter ("fuzz", "Fuzz", readFloat (data, size, 5), readFloat (data, size, 9),
                                                0.5f, kind, unit);
    checkText (parameter.getTextForValue (value));
    checkTypedText (parameter, typed);
    static_cast<juce::AudioProcessorParameter&> (parameter).getText (value, 1024);
    return 0;
}
