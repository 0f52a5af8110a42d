#pragma once

// Runs vantrel_host against the built bundle, with a scratch folder per test and WAV helpers.

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "IntegrationPaths.h"

#include <vector>

struct Run
{
    int exitCode = -1;
    std::vector<juce::StringArray> records; // stdout, one TSV record per line

    std::vector<juce::StringArray> of (const char* kind) const
    {
        std::vector<juce::StringArray> result;
        for (const auto& record : records)
            if (record[0] == kind)
                result.push_back (record);
        return result;
    }
};

inline Run runProgram (juce::StringArray command)
{
    juce::ChildProcess process;
    Run run;
    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return run;
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    run.exitCode = (int) process.getExitCode();
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.isNotEmpty())
            run.records.push_back (juce::StringArray::fromTokens (line, "\t", {}));
    return run;
}

/** The command that starts the host: in a cross build, the emulator comes first. */
inline juce::StringArray hostCommand()
{
    auto command = juce::StringArray::fromTokens (VANTREL_HOST_EMULATOR, ";", {});
    command.removeEmptyStrings();
    command.add (VANTREL_HOST_EXE);
    return command;
}

inline Run host (juce::StringArray arguments)
{
    auto command = hostCommand();
    command.addArray ({ "--plugin", VANTREL_BUNDLE });
    command.addArray (arguments);
    return runProgram (command);
}

/** A WAV file's samples, empty when it cannot be read. */
inline juce::AudioBuffer<float> readWav (const juce::File& file, double* sampleRate = nullptr)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return {};
    if (sampleRate != nullptr)
        *sampleRate = reader->sampleRate;
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

/** Writes audio as a 32-bit float WAV file; false on failure. */
inline bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 32, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns the stream now
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

/** A scratch folder per test. */
struct HostTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::TemporaryFile scratch;

    void SetUp() override { ASSERT_TRUE (scratch.getFile().createDirectory()); }
    void TearDown() override { scratch.getFile().deleteRecursively(); }
    juce::File file (const char* name) const { return scratch.getFile().getChildFile (name); }
};
