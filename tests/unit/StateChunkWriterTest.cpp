/*
 * Checks that juce::StateChunkWriter produces byte for byte what
 * juce::AudioProcessor::copyXmlToBinary produces when both get the same sequence of setAttribute
 * calls. writtenByJuce builds a juce::XmlElement and lets JUCE serialise it, while writtenHere
 * sends the same calls to StateChunkWriter and writes into a block that already holds other bytes.
 * The test compares the two for an element with no attributes, one with a single attribute, and
 * one full of awkward names and values.
 */
#include <gtest/gtest.h>

#include "framework/StateChunkWriter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
    using Calls = std::vector<std::pair<juce::String, juce::String>>;

    std::string bytesOf (const juce::MemoryBlock& block)
    {
        return std::string (static_cast<const char*> (block.getData()), block.getSize());
    }

    std::string writtenByJuce (const Calls& calls)
    {
        juce::XmlElement element ("settings");
        for (const auto& [name, value] : calls)
            element.setAttribute (name, value);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (element, block);
        return bytesOf (block);
    }

    std::string writtenHere (const Calls& calls)
    {
        juce::StateChunkWriter element ("settings");
        for (const auto& [name, value] : calls)
            element.setAttribute (name, value);
        // The block starts with 30 bytes of unrelated text, so the comparison fails if writeTo
        // keeps any of them or appends after them.
        juce::MemoryBlock block ("left-over content that must go", 30);
        element.writeTo (block);
        return bytesOf (block);
    }
} // namespace

TEST (StateChunkWriter, WritesWhatCopyXmlToBinaryWrites)
{
    juce::String everyAscii;
    // Every ASCII code except zero goes into one value, so the escaping of each character is
    // compared.
    for (juce::juce_wchar c = 1; c < 128; ++c)
        everyAscii << c;

    // "markup" is set twice: the second call replaces the value of an existing attribute, so both
    // writers must keep that attribute in its first slot with the later value.
    const Calls tricky {
        { "every_ascii", everyAscii },
        { "markup", "<b a=\"1\">&amp; it's</b>" },
        { "lines", "one\r\ntwo\nthree\rfour\tfive" },
        { "non_ascii", juce::String::fromUTF8 ("\xc3\xa9\xc2\xb5\xe2\x82\xac\xef\xbf\xbd\xf0\x9d\x84\x9e\xc2\xa0") },
        { juce::String::fromUTF8 ("n\xc3\xa4me.with-all_of:it"), "x" },
        { "empty", "" },
        { "hp_freq", "0.5000" },
        { "markup", "replaced in its place" },
        { "long", juce::String::repeatedString ("&<>\"'", 2000) },
    };

    const std::vector<Calls> elements { {}, { { "a", "1" } }, tricky };
    for (const auto& calls : elements)
    {
        // Failures are labelled with the number of calls (0, 1 or 9), which tells the three
        // elements apart.
        SCOPED_TRACE (calls.size());
        EXPECT_EQ (writtenHere (calls), writtenByJuce (calls));
    }
}
