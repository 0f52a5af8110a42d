// The host state chunk of AudioProcessorVantrel: one XML "settings" element in JUCE's binary XML format.
//
// Attributes, in this order: one per parameter ID in registration order ("%.4f" of the normalised value), then
// the settings map in ascending key order: the six descriptive keys (date_modified, daw, plugin, pluginversion,
// samplerate, username) and any attribute kept from the last load.
//
// The chunk is read with StateChunkReader and written with StateChunkWriter, which give the results of JUCE's
// getXmlFromBinary() and copyXmlToBinary() in time that grows linearly with the chunk's size (a project may carry
// any number of kept attributes, of any length, and every save writes them again). The reader refuses text nested
// deeper than the format could need, and text that would take JUCE's reader past its end or into an endless loop.

#include "framework/AudioProcessorVantrel.h"
#include "framework/StateChunkReader.h"
#include "framework/StateChunkWriter.h"
#include "platform/Platform.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace juce
{

namespace
{
    /** "%.4f" of a value, always with a decimal point whatever the host's locale. */
    String formatValue (double value)
    {
        char text[64] = {};
        const auto result = std::to_chars (text, text + sizeof (text) - 1, value, std::chars_format::fixed, 4);
        *result.ptr = 0;
        return String (text);
    }

    /** A loaded value as a parameter value: narrowed to float, then limited to 0..1, anything not a number giving 0.
        Limiting before the narrowing gives the same result and keeps huge values out of the float conversion. */
    float toNormalisedValue (double value) noexcept
    {
        if (! (value > 0.0))
            return 0.0f;
        if (value > 1.0)
            return 1.0f;
        return (float) value;
    }

    /** The first eight bytes of a name's UTF-8 as a big-endian number. String compares names code point by code
        point, which for UTF-8 is the order of its bytes: names compare as these numbers do, unless these are equal. */
    uint64 leadingBytes (const String& name) noexcept
    {
        uint64 leading = 0;
        const char* text = name.toRawUTF8();
        for (int i = 0; i < 8; ++i)
        {
            leading <<= 8;
            if (*text != 0)
                leading |= (uint8) *text++;
        }
        return leading;
    }

    /** An attribute's place in ascending order of names (as String compares them), then of document order. Sorting
        by these keeps the names' texts out of most comparisons, which matters for a chunk of many attributes. */
    struct SortKey
    {
        uint64 leading;
        const String* name;
        size_t index;

        bool operator< (const SortKey& other) const noexcept
        {
            if (leading != other.leading)
                return leading < other.leading;
            if (const int order = name->compare (*other.name); order != 0)
                return order < 0;
            return index < other.index;
        }
    };

    /** The whole-number part of a sample rate in decimal; "0" for a rate that is no finite number. */
    String sampleRateText (double rate)
    {
        if (! std::isfinite (rate) || std::abs (rate) >= 9.0e18)
            return "0";
        return String ((long long) rate);
    }
} // namespace

std::string AudioProcessorVantrel::dawFromHostPath (const String& path)
{
    const std::string text = path.replace ("\\", "/").toStdString();

    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t slash = text.find ('/', start);
        if (slash == std::string::npos)
        {
            pieces.push_back (text.substr (start));
            break;
        }
        pieces.push_back (text.substr (start, slash - start));
        start = slash + 1;
    }

    const int n = (int) pieces.size();
    const int first = std::max (std::min (n / 2, n - 1), 1);

    std::string daw;
    for (int i = first; i < n; ++i)
    {
        if (i > first)
            daw += '/';
        daw += pieces[(size_t) i];
    }
    return daw;
}

void AudioProcessorVantrel::getStateInformation (MemoryBlock& destData)
{
    StateChunkWriter element ("settings");

    setSetting ("plugin", "Vantrel Halcyra Filter");
    setSetting ("pluginversion", String (pluginVersionNumber));
    setSetting ("date_modified", String (vantrel::platform::utcTimestamp()));
    setSetting ("daw", String::fromUTF8 (dawFromHostPath (String::fromUTF8 (vantrel::platform::hostExecutablePath().c_str())).c_str()));
    setSetting ("samplerate", sampleRateText (getSampleRate()));
    setSetting ("username", String::fromUTF8 (vantrel::platform::currentUserName().c_str()));

    for (auto* parameter : getParameters())
    {
        if (auto* withID = dynamic_cast<AudioProcessorParameterWithID*> (parameter))
        {
            element.setAttribute (withID->paramID, formatValue ((double) parameter->getValue()));
            settings.erase (withID->paramID);
        }
    }

    for (const auto& [key, value] : settings)
        element.setAttribute (key, value);

    element.writeTo (destData);
}

void AudioProcessorVantrel::setStateInformation (const void* data, int sizeInBytes)
{
    // The tag compares without regard to case, as hasTagName() does, but without its debug assertion.
    if (auto chunk = StateChunkReader::read (data, sizeInBytes);
        chunk.outcome == StateChunkReader::Outcome::element && chunk.tagName.equalsIgnoreCase ("settings"))
    {
        // The attributes in ascending order of names, and in document order among equal names.
        auto& attributes = chunk.attributes;
        std::vector<SortKey> byName;
        byName.reserve (attributes.size());
        for (size_t i = 0; i < attributes.size(); ++i)
            byName.push_back ({ leadingBytes (attributes[i].name), &attributes[i].name, i });
        std::sort (byName.begin(), byName.end());

        // A parameter takes its value from the first attribute named exactly as its ID, if there is one.
        for (auto* parameter : getParameters())
        {
            if (auto* withID = dynamic_cast<AudioProcessorParameterWithID*> (parameter))
            {
                const SortKey key { leadingBytes (withID->paramID), &withID->paramID, 0 };
                const auto first = std::lower_bound (byName.begin(), byName.end(), key);
                if (first != byName.end() && *first->name == withID->paramID)
                    parameter->setValue (toNormalisedValue (
                        vantrel::platform::readDecimal (attributes[first->index].value.toStdString())));
            }
        }

        // Every non-empty attribute, a later one of the same name overwriting an earlier one. Taken in ascending order
        // of names, each goes behind the map's last key without a search.
        settings.clear();
        for (const auto& key : byName)
        {
            auto& attribute = attributes[key.index];
            if (attribute.name.isNotEmpty() && attribute.value.isNotEmpty())
                settings.insert_or_assign (settings.end(), std::move (attribute.name), std::move (attribute.value));
        }
    }

    requestUpdate();
}

} // namespace juce
