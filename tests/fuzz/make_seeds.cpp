// Writes the fuzzers' seed corpus: state chunks of a processor at its defaults, with every parameter moved, with a
// kept attribute, and a few made by hand; value-text inputs for a few parameters and the edge values of a float.
// Usage: vantrel_fuzz_seeds <corpus-dir>   (writes <corpus-dir>/state_chunk and <corpus-dir>/value_text)

#include "engine/MainAudioProcessor.h"

#include <cstring>
#include <limits>

namespace
{
    void write (const juce::File& file, const void* data, size_t size)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithData (data, size);
    }

    void writeChunk (const juce::File& dir, const char* name, MainAudioProcessor& processor)
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        write (dir.getChildFile (name), chunk.getData(), chunk.getSize());
    }
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <corpus-dir>\n", argv[0]);
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File corpus = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto chunks = corpus.getChildFile ("state_chunk");

    MainAudioProcessor processor;
    writeChunk (chunks, "defaults", processor);

    juce::Random random (3);
    for (auto* parameter : processor.getParameters())
        parameter->setValue (random.nextFloat());
    writeChunk (chunks, "moved", processor);

    processor.setSetting ("Zeta", "kept & <quoted>");
    writeChunk (chunks, "kept-attribute", processor);

    // Texts that take the chunk reader's less common turns: nesting past its limit, an entity declaration, content
    // of every kind with an entity read as elements, and an error that a later reference clears.
    juce::String nested;
    for (int i = 0; i < 40; ++i)
        nested << "<a" << i << ">";
    const juce::String handMade[][2] = {
        { "nested", "<settings hp_freq=\"0.9\">" + nested + "</settings>" },
        { "entity-declaration", "<!DOCTYPE settings [<!ENTITY a \"&xa;\">]><settings hp_freq=\"&a;\"/>" },
        { "content", "<settings hp_freq='0.9'><a b=\"&#x41;&lt;\">t&amp;<![CDATA[<x>]]><!-- c --></a>&<e f='1'><g/></e>;</settings>" },
        { "error-carried-on", "<settings hp_freq=\"0.9\"><b c>&foo;</settings>" },
    };
    for (const auto& [name, text] : handMade)
    {
        juce::MemoryBlock chunk;
        const auto utf8 = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + text).toStdString();
        const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) utf8.size());
        chunk.append ("VC2!", 4);
        chunk.append (&length, 4);
        chunk.append (utf8.c_str(), utf8.size() + 1);
        write (chunks.getChildFile (name), chunk.getData(), chunk.getSize());
    }

    const float values[] = { 0.0f, 0.5f, 1.0f, -1.0f, 2.0f, 1e30f, 1e-40f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };
    const uint8_t picks[] = { 0, 2, 9, 60, 63, 67 };
    const auto texts = corpus.getChildFile ("value_text");
    int n = 0;
    for (auto pick : picks)
        for (auto value : values)
        {
            uint8_t input[16] = { pick };
            const float range[] = { 20.0f, 20000.0f };
            std::memcpy (input + 1, &value, 4);
            std::memcpy (input + 5, range, 8);
            std::memcpy (input + 13, "Hz", 2);
            write (texts.getChildFile ("seed-" + juce::String (n++)), input, 15);
        }
    return 0;
}
