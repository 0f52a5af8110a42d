#pragma once

// Runs vantrel_host against the built bundle, with a scratch folder per test and WAV helpers.

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "IntegrationPaths.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

extern char** environ;

struct Run
{
    int exitCode = -1; // -1: did not start; 128 + N: killed by signal N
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

/** Runs a program to its end, its standard output captured (standard error goes to the test's). A program killed by a
    signal gives 128 + the signal's number, like a shell: juce::ChildProcess reports such a program as exit code 0. */
inline Run runProgram (juce::StringArray command)
{
    Run run;
    std::vector<std::string> arguments;
    for (const auto& argument : command)
        arguments.push_back (argument.toStdString());
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    int pipeEnds[2];
    if (argv.size() < 2 || pipe (pipeEnds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose (&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose (&actions, pipeEnds[1]);
    pid_t child = 0;
    const int spawned = posix_spawnp (&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    close (pipeEnds[1]);

    juce::MemoryOutputStream output;
    char buffer[4096];
    for (ssize_t n; (n = read (pipeEnds[0], buffer, sizeof (buffer))) != 0;)
    {
        if (n > 0)
            output.write (buffer, (size_t) n);
        else if (errno != EINTR)
            break;
    }
    close (pipeEnds[0]);
    if (spawned != 0)
        return run;

    int status = 0;
    while (waitpid (child, &status, 0) < 0)
        if (errno != EINTR)
            return run;
    if (WIFEXITED (status))
        run.exitCode = WEXITSTATUS (status);
    else if (WIFSIGNALED (status))
        run.exitCode = 128 + WTERMSIG (status);

    for (const auto& line : juce::StringArray::fromLines (output.toString()))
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
