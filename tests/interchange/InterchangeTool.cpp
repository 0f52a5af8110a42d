// Saves, loads and renders the processor's state for comparing the 64-bit and the 32-bit x86 builds, which must
// read each other's chunks and sound the same. check-interchange.sh drives it with one binary of each build:
//
//   vantrel_interchange save <dir>                 each case's settings, saved as <dir>/<case>.chunk
//   vantrel_interchange load <chunk-dir> <out-dir> each chunk loaded into a fresh processor: its parameter values
//                                                  (<case>.values) and the audio it renders (<case>.audio)
//   vantrel_interchange compare <dir-a> <dir-b>    exit 0 when the values are identical and the audio agrees
//   vantrel_interchange compare-chunks <dir-a> <dir-b>
//                                                  exit 0 when both builds saved the same attributes, apart from
//                                                  the save date and the saving program

#include "engine/MainAudioProcessor.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
    // One saved setup: its name is the file stem for every file of the case, and each pair sets a
    // parameter by id to a normalised value.
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> values;
    };

    // A choice index as the normalised value the parameter stores for it.
    constexpr float choice (int index, int numSteps) { return (float) index / (float) (numSteps - 1); }

    // Both characters, both oscillators moving every target, tempo lock, wobble, random shapes and the sequencer.
    const std::vector<Case> cases {
        { "butterworth",
          { { "hp_freq", 0.25f }, { "hp_reso", 0.6f }, { "hp_mode", choice (3, 10) }, { "lp_freq", 0.7f },
            { "lp_reso", 0.8f }, { "lp_mode", choice (4, 10) }, { "inertia", 0.3f }, { "filtmode", choice (0, 10) },
            { "lfo1_speed", 0.6f }, { "lfo1_shape", choice (0, 30) }, { "lfo1_phase", 0.3f }, { "lfo1_curve", 0.7f },
            { "lfo1T_hpf", 0.8f }, { "lfo1T_lpr", 0.3f }, { "lfo2_shape", choice (5, 30) },
            { "lfo2_sync", choice (1, 10) }, { "lfo2T_lpf", 0.2f }, { "lfo2T_hpr", 0.65f }, { "lfo2T_lfo1", 0.7f },
            { "seq_offs", 0.6f }, { "srnd_hpf", 0.7f }, { "srnd_lpf", 0.2f }, { "seq1_hpf", 0.9f },
            { "seq2_lpf", 0.1f }, { "seq3_hpf", 0.3f }, { "seq3_lpf", 0.75f } } },
        { "ladder",
          { { "filtmode", choice (1, 10) }, { "hp_mode", choice (1, 10) }, { "lp_mode", choice (2, 10) },
            { "hp_freq", 0.1f }, { "lp_freq", 0.55f }, { "hp_reso", 0.9f }, { "lp_reso", 0.95f }, { "link", 1.0f },
            { "lfo1_shape", choice (4, 30) }, { "lfo1_sync", choice (3, 10) }, { "lfo1_mode", choice (10, 17) },
            { "lfo1T_lpf", 0.9f }, { "lfo1T_hpr", 0.25f }, { "lfo2_shape", choice (3, 30) },
            { "lfo2_sync", choice (2, 10) }, { "lfo2_speed", 0.8f }, { "lfo2T_lpf", 0.35f }, { "lfo2T_lpr", 0.8f },
            { "seq_unit", choice (1, 10) }, { "seq_offs", 0.45f }, { "seq1_lpf", 0.8f }, { "seq2_hpf", 0.2f },
            { "seq4_lpf", 0.65f } } },
        { "extremes",
          { { "filtmode", choice (0, 10) }, { "hp_mode", choice (2, 10) }, { "lp_mode", choice (3, 10) },
            { "hp_freq", 0.95f }, { "lp_freq", 0.05f }, { "hp_reso", 1.0f }, { "lp_reso", 1.0f }, { "inertia", 0.0f },
            { "lfo1_shape", choice (2, 30) }, { "lfo1_sync", choice (3, 10) }, { "lfo1_mode", choice (16, 17) },
            { "lfo1T_hpf", 0.0f }, { "lfo1T_lpf", 1.0f }, { "lfo2_shape", 1.0f }, { "lfo2_speed", 1.0f },
            { "lfo2T_hpr", 1.0f }, { "lfo2T_lfo1", 0.0f }, { "seq_offs", 1.0f }, { "seq1_hpf", 1.0f },
            { "seq1_lpf", 0.0f }, { "seq2_lpf", 1.0f } } },
    };

    // The transport, the preparation and the rendered length all use this rate, so the sample
    // count and the play head stay consistent.
    constexpr double renderRate = 48000.0;
    constexpr int blockSize = 256;
    // 375 blocks of 256 samples give 96000 samples per channel, which is 2 s at 48 kHz.
    constexpr int numBlocks = 375; // two seconds
    // Both builds seed the processor's random engines with this value, so the random shapes draw
    // the same numbers in each build.
    constexpr unsigned int randomSeed = 20240611u;

    // Audio may differ by this much: the builds' maths libraries differ by an ulp or two on some inputs (sin, cos,
    // exp, pow, tanf), and resonant filters carry such differences along. -100 dB of full scale stays far below
    // anything audible; a real difference between the builds is orders of magnitude larger.
    constexpr float audioTolerance = 1.0e-5f;

    // Chunk attributes that differ between any two saves: the time, and the saving program's path.
    const char* const describingAttributes[] = { "date_modified", "daw" };

    /** A playing transport at 128 BPM in 4/4, starting far into the song so that the slow steps are on too. */
    struct PlayingTransport : juce::AudioPlayHead
    {
        // render advances this position by one block after each processBlock.
        juce::int64 samplePosition = 0;

        // The position is computed only from samplePosition, so both builds see the same
        // transport. For example, after 1 s the PPQ position is 733.25 + 128 / 60 ≈ 735.583.
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            const double seconds = (double) samplePosition / renderRate;
            info.setBpm (128.0);
            info.setTimeSignature (TimeSignature { 4, 4 });
            info.setTimeInSamples (samplePosition);
            info.setTimeInSeconds (seconds);
            info.setPpqPosition (733.25 + seconds * 128.0 / 60.0);
            info.setIsPlaying (true);
            return info;
        }
    };

    /** Test input from integer arithmetic only, so both builds feed the filter bit-identical samples. */
    struct TestSignal
    {
        // A linear congruential generator on uint32_t. Unsigned arithmetic wraps modulo 2^32,
        // which is the same in both builds.
        uint32_t state = 12345u;
        int64_t n = 0;

        float next() noexcept
        {
            state = state * 1664525u + 1013904223u;
            // Read as a signed 32-bit value and scaled by 2^-31, the state gives noise in [-1, 1).
            const float noise = (float) (int32_t) state * (1.0f / 2147483648.0f);
            // A saw with a 220-sample period that rises from -1 (n = 0) to 109/110 (n = 219).
            // Mixed with the noise, the output stays within ±0.75.
            const float saw = (float) ((n++ % 220) - 110) / 110.0f;
            return 0.25f * noise + 0.5f * saw;
        }
    };

    // For example, the "ladder" case with ".chunk" gives <dir>/ladder.chunk.
    juce::File caseFile (const juce::File& dir, const Case& c, const char* extension)
    {
        return dir.getChildFile (juce::String (c.name) + extension);
    }

    // A linear search by paramID that skips parameters without an id. It returns nullptr for an
    // unknown id, which save reports.
    juce::AudioProcessorParameterWithID* findParameter (MainAudioProcessor& processor, const char* id)
    {
        for (auto* parameter : processor.getParameters())
            if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
                if (withID->paramID == id)
                    return withID;
        return nullptr;
    }

    // Each case gets a fresh processor, so no case inherits another's settings. The first unknown
    // parameter or failed write stops the save with false.
    bool save (const juce::File& dir)
    {
        if (! dir.createDirectory())
            return false;

        for (const auto& c : cases)
        {
            MainAudioProcessor processor;
            for (const auto& [id, value] : c.values)
            {
                auto* parameter = findParameter (processor, id);
                if (parameter == nullptr)
                {
                    std::fprintf (stderr, "no parameter %s\n", id);
                    return false;
                }
                parameter->setValue (value);
            }

            juce::MemoryBlock chunk;
            // The chunk is written byte for byte, so the other build reads exactly what this build
            // saved.
            processor.getStateInformation (chunk);
            if (! caseFile (dir, c, ".chunk").replaceWithData (chunk.getData(), chunk.getSize()))
                return false;
        }
        return true;
    }

    // Prepares the processor at 48 kHz with 256-sample blocks under the playing transport, then
    // seeds its random engines. It returns 2 s of stereo output interleaved as left, right, left,
    // right.
    std::vector<float> render (MainAudioProcessor& processor)
    {
        PlayingTransport transport;
        processor.setPlayHead (&transport);
        processor.setRateAndBufferSizeDetails (renderRate, blockSize);
        processor.prepareToPlay (renderRate, blockSize);
        processor.seedRandomEnginesForTesting (randomSeed);

        // The right channel gets a different generator state and a saw that starts 55 samples into
        // its period, so the two channels carry different signals.
        TestSignal left, right;
        right.state = 777u;
        right.n = 55;

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        std::vector<float> out;
        // 2 × 256 × 375 = 192000 floats, reserved so the loop never reallocates.
        out.reserve ((size_t) (2 * blockSize * numBlocks));

        for (int block = 0; block < numBlocks; ++block)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                buffer.setSample (0, i, left.next());
                buffer.setSample (1, i, right.next());
            }
            // processBlock works in place, so the buffer holds the output when the copy loop reads
            // it.
            processor.processBlock (buffer, midi);
            for (int i = 0; i < blockSize; ++i)
            {
                out.push_back (buffer.getSample (0, i));
                out.push_back (buffer.getSample (1, i));
            }
            // The transport is advanced after the block, so the next getPosition call reports the
            // start of the next block.
            transport.samplePosition += blockSize;
        }

        // The transport is local to this call, so the processor must not keep a pointer to it
        // after return.
        processor.setPlayHead (nullptr);
        return out;
    }

    // Each chunk goes into a fresh processor. The loaded parameter values and the rendered audio
    // are written per case for compare to check. Any missing chunk or failed write returns false.
    bool load (const juce::File& chunkDir, const juce::File& outDir)
    {
        if (! outDir.createDirectory())
            return false;

        for (const auto& c : cases)
        {
            juce::MemoryBlock chunk;
            if (! caseFile (chunkDir, c, ".chunk").loadFileAsData (chunk))
            {
                std::fprintf (stderr, "cannot read the %s chunk\n", c.name);
                return false;
            }

            MainAudioProcessor processor;
            processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

            juce::String values;
            for (auto* parameter : processor.getParameters())
            {
                char text[64] = {};
                // %a prints the value in hexadecimal floating point, which shows every bit, so the
                // text comparison in compare is exact. For example, 0.5 gives " 0x1p-1".
                std::snprintf (text, sizeof (text), " %a\n", (double) parameter->getValue());
                values << dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->paramID << text;
            }
            if (! caseFile (outDir, c, ".values").replaceWithText (values))
                return false;

            const auto audio = render (processor);
            // The raw floats are written in the machine's own byte order. Both builds are x86, so
            // readAudio in either build reads the same bytes back as the same floats.
            if (! caseFile (outDir, c, ".audio").replaceWithData (audio.data(), audio.size() * sizeof (float)))
                return false;
        }
        return true;
    }

    // A missing file gives an empty vector. The integer division drops any trailing bytes that do
    // not make a whole float.
    std::vector<float> readAudio (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        std::vector<float> samples (data.getSize() / sizeof (float));
        if (! samples.empty())
            std::memcpy (samples.data(), data.getData(), samples.size() * sizeof (float));
        return samples;
    }

    /** The float's bit pattern on a line where neighbouring floats are neighbouring integers. */
    uint32_t orderedBits (float x) noexcept
    {
        uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        // Positive floats map above 0x80000000 and negative ones below it, in order. For example,
        // +0 and -0 both give 0x80000000, the smallest positive denormal gives 0x80000001 and the
        // smallest negative one gives 0x7fffffff, so the gap across zero counts correctly.
        return (bits & 0x80000000u) != 0 ? 0x80000000u - (bits & 0x7fffffffu) : 0x80000000u + bits;
    }

    // Goes through every case, so that all differences are printed, before reporting. The values
    // must be textually identical. The audio must be present, of equal length, finite everywhere
    // and within audioTolerance of each other.
    bool compare (const juce::File& a, const juce::File& b)
    {
        bool agree = true;
        for (const auto& c : cases)
        {
            const auto valuesA = caseFile (a, c, ".values").loadFileAsString();
            const auto valuesB = caseFile (b, c, ".values").loadFileAsString();
            // An empty values text means the file is missing or unreadable, which also counts as a
            // difference.
            if (valuesA.isEmpty() || valuesA != valuesB)
            {
                std::printf ("%s: parameter values differ\n", c.name);
                agree = false;
            }

            const auto audioA = readAudio (caseFile (a, c, ".audio"));
            const auto audioB = readAudio (caseFile (b, c, ".audio"));
            if (audioA.empty() || audioA.size() != audioB.size())
            {
                std::printf ("%s: audio missing or of different lengths\n", c.name);
                agree = false;
                // Without two equal-length buffers there is nothing to compare sample by sample,
                // so the case is marked as failing and skipped.
                continue;
            }

            size_t differing = 0;
            float maxDifference = 0.0f, peak = 0.0f;
            uint32_t maxUlps = 0;
            bool finite = true;
            for (size_t i = 0; i < audioA.size(); ++i)
            {
                finite = finite && std::isfinite (audioA[i]) && std::isfinite (audioB[i]);
                peak = std::max (peak, std::abs (audioA[i]));
                const auto ua = orderedBits (audioA[i]), ub = orderedBits (audioB[i]);
                if (ua == ub)
                    continue;
                ++differing;
                maxDifference = std::max (maxDifference, std::abs (audioA[i] - audioB[i]));
                // The larger value is subtracted from the smaller, so the unsigned difference
                // never wraps.
                maxUlps = std::max (maxUlps, ua > ub ? ua - ub : ub - ua);
            }

            std::printf ("%s: %zu of %zu samples differ, largest difference %g (%" PRIu32 " ulp), peak %g\n", c.name,
                         differing, audioA.size(), (double) maxDifference, maxUlps, (double) peak);
            // The ulp count is only reported. The decision rests on finiteness and on the absolute
            // difference.
            if (! finite || maxDifference > audioTolerance)
                agree = false;
        }
        return agree;
    }

    // Compares the saved chunks as XML, after removing the attributes that differ between any two
    // saves, so the comparison checks the saved settings and not their byte layout.
    bool compareChunks (const juce::File& a, const juce::File& b)
    {
        bool agree = true;
        for (const auto& c : cases)
        {
            juce::MemoryBlock chunkA, chunkB;
            caseFile (a, c, ".chunk").loadFileAsData (chunkA);
            caseFile (b, c, ".chunk").loadFileAsData (chunkB);
            const auto xmlA = juce::AudioProcessor::getXmlFromBinary (chunkA.getData(), (int) chunkA.getSize());
            const auto xmlB = juce::AudioProcessor::getXmlFromBinary (chunkB.getData(), (int) chunkB.getSize());
            // getXmlFromBinary gives null for data that is not a JUCE XML chunk, including a
            // missing file that loaded as an empty block.
            if (xmlA == nullptr || xmlB == nullptr)
            {
                std::printf ("%s: a chunk cannot be read\n", c.name);
                agree = false;
                continue;
            }

            for (auto* describing : describingAttributes)
            {
                xmlA->removeAttribute (describing);
                xmlB->removeAttribute (describing);
            }
            // The false argument keeps attribute order significant, so both builds must also write
            // attributes in the same order.
            if (! xmlA->isEquivalentTo (xmlB.get(), false))
            {
                std::printf ("%s: the chunks differ:\n%s\n%s\n", c.name, xmlA->toString().toRawUTF8(),
                             xmlB->toString().toRawUTF8());
                agree = false;
            }
        }
        return agree;
    }
} // namespace

int main (int argc, char** argv)
{
    // JUCE must be initialised before any processor is created, and it stays initialised for the
    // whole run.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::String command (argc > 1 ? argv[1] : "");
    // Relative paths are taken from the working directory. An absolute path stays as given.
    const auto path = [&] (int i) { return juce::File::getCurrentWorkingDirectory().getChildFile (argv[i]); };

    // Each command needs its exact argument count. A missing or extra argument falls through to
    // the usage message and exit code 2, while a failed command exits with 1.
    if (command == "save" && argc == 3)
        return save (path (2)) ? 0 : 1;
    if (command == "load" && argc == 4)
        return load (path (2), path (3)) ? 0 : 1;
    if (command == "compare" && argc == 4)
        return compare (path (2), path (3)) ? 0 : 1;
    if (command == "compare-chunks" && argc == 4)
        return compareChunks (path (2), path (3)) ? 0 : 1;

    std::fprintf (stderr, "usage: vantrel_interchange save <dir> | load <chunk-dir> <out-dir> | compare <dir-a> <dir-b>"
                          " | compare-chunks <dir-a> <dir-b>\n");
    return 2;
}
