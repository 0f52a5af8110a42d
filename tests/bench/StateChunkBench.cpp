#include <benchmark/benchmark.h>

#include "engine/MainAudioProcessor.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

// Loading and saving a state chunk that carries what the plug-in does not know (a damaged or padded project): many
// attributes, or one long value written as character references. The time must grow linearly with the chunk's size.
// Arguments: the number of extra attributes ("attributes"), or of references ("references").

namespace
{
/** A chunk with every parameter at 0.5, followed by the given attributes. */
juce::MemoryBlock chunkWith (MainAudioProcessor& processor, const std::string& attributes)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <settings";
    for (auto* parameter : processor.getParameters())
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            text += " " + withID->paramID.toStdString() + "=\"0.5000\"";
    text += attributes + "/>";

    juce::MemoryBlock chunk;
    chunk.append ("VC2!", 4);
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size());
    chunk.append (&length, 4);
    chunk.append (text.c_str(), text.size() + 1);
    return chunk;
}

/** A chunk with `extra` attributes such as k123="v", in no order. */
juce::MemoryBlock bloatedChunk (MainAudioProcessor& processor, int extra)
{
    std::vector<int> order ((size_t) extra);
    for (int i = 0; i < extra; ++i)
        order[(size_t) i] = i;
    std::shuffle (order.begin(), order.end(), std::mt19937 (1));

    std::string attributes;
    for (int i : order)
        attributes += " k" + std::to_string (i) + "=\"v\"";
    return chunkWith (processor, attributes);
}

/** A chunk with one extra attribute whose value is `references` times "&#233;" (an e with an acute accent). */
juce::MemoryBlock escapedChunk (MainAudioProcessor& processor, int references)
{
    std::string value;
    for (int i = 0; i < references; ++i)
        value += "&#233;";
    return chunkWith (processor, " note=\"" + value + "\"");
}
} // namespace

using ChunkMaker = juce::MemoryBlock (*) (MainAudioProcessor&, int);

// setStateInformation of the chunk.
static void BM_StateChunkLoad (benchmark::State& state, ChunkMaker makeChunk)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    MainAudioProcessor processor;
    const auto chunk = makeChunk (processor, (int) state.range (0));

    for (auto _ : state)
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

    state.counters["chunk_bytes"] = (double) chunk.getSize();
}
BENCHMARK_CAPTURE (BM_StateChunkLoad, attributes, bloatedChunk)->Arg (40000)->Arg (100000)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_StateChunkLoad, references, escapedChunk)->Arg (100000)->Arg (400000)->Unit (benchmark::kMillisecond);

// getStateInformation after loading the chunk: the extra attributes are written back.
static void BM_StateChunkSave (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    MainAudioProcessor processor;
    const auto chunk = bloatedChunk (processor, (int) state.range (0));
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    juce::MemoryBlock saved;

    for (auto _ : state)
        processor.getStateInformation (saved);

    state.counters["chunk_bytes"] = (double) saved.getSize();
}
BENCHMARK (BM_StateChunkSave)->Arg (40000)->Arg (100000)->Unit (benchmark::kMillisecond);

// Load the chunk, save it (a value's characters that need it are written back as references), and load the saved
// chunk into a second instance.
static void BM_StateChunkLoadSaveReload (benchmark::State& state, ChunkMaker makeChunk)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    MainAudioProcessor first, second;
    const auto chunk = makeChunk (first, (int) state.range (0));
    juce::MemoryBlock saved;

    for (auto _ : state)
    {
        first.setStateInformation (chunk.getData(), (int) chunk.getSize());
        first.getStateInformation (saved);
        second.setStateInformation (saved.getData(), (int) saved.getSize());
    }

    state.counters["chunk_bytes"] = (double) chunk.getSize();
}
BENCHMARK_CAPTURE (BM_StateChunkLoadSaveReload, attributes, bloatedChunk)
    ->Arg (40000)->Arg (100000)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_StateChunkLoadSaveReload, references, escapedChunk)
    ->Arg (100000)->Arg (400000)->Unit (benchmark::kMillisecond);
