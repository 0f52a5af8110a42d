// Bad input from the host loses nothing: not-a-number, infinite, huge and denormal samples, any block size, any
// sample rate, mono and stereo, bypass while modulating, no play head, and parameters moved at every sample.
// The output stays finite and bounded, and the filters recover: no bad value stays in their state.

#include <gtest/gtest.h>

#include "EngineSettings.h"
#include "FakePlayHead.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

using EngineSettings::applyWorst;
using EngineSettings::setChoice;

namespace
{
    constexpr float nanValue = std::numeric_limits<float>::quiet_NaN();
    constexpr float infValue = std::numeric_limits<float>::infinity();
    constexpr float outputLimit = 1000.0f;

    enum class Setting { still, butterworthResonant, ladderResonant, modulated, modulatedLadder };

    const char* name (Setting s)
    {
        switch (s)
        {
            case Setting::still: return "still";
            case Setting::butterworthResonant: return "butterworth resonant";
            case Setting::ladderResonant: return "ladder resonant";
            case Setting::modulated: return "modulated";
            case Setting::modulatedLadder: return "modulated ladder";
        }
        return "";
    }

    constexpr Setting allSettings[] = { Setting::still, Setting::butterworthResonant, Setting::ladderResonant,
                                        Setting::modulated, Setting::modulatedLadder };

    void apply (MainAudioProcessor& p, Setting s)
    {
        if (s == Setting::modulated || s == Setting::modulatedLadder)
            applyWorst (p);

        if (s == Setting::butterworthResonant || s == Setting::ladderResonant)
        {
            p.hpFreqParam->setValueNotifyingHost (0.2f);
            p.lpFreqParam->setValueNotifyingHost (0.6f);
            p.hpResoParam->setValueNotifyingHost (1.0f);
            p.lpResoParam->setValueNotifyingHost (1.0f);
            setChoice (p.hpModeParam, 4);
            setChoice (p.lpModeParam, 4);
        }

        setChoice (p.filterModeParam, s == Setting::ladderResonant || s == Setting::modulatedLadder ? 1 : 0);
    }

    /** A processor with deterministic oscillators, prepared for a layout and rate. */
    struct Rig
    {
        juce::ScopedJuceInitialiser_GUI juce;
        MainAudioProcessor processor;
        juce::MidiBuffer midi;

        explicit Rig (Setting setting, double rate = 48000.0, int channels = 2)
        {
            const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (set);
            layout.outputBuses.add (set);
            EXPECT_TRUE (processor.setBusesLayout (layout));
            processor.seedRandomEnginesForTesting (9);
            prepare (rate);
            apply (processor, setting);
        }

        void prepare (double rate, int blockSize = 512)
        {
            processor.setRateAndBufferSizeDetails (rate, blockSize);
            processor.prepareToPlay (rate, blockSize);
        }

        /** Processes `samples` as blocks of the given sizes in turn, written back into `samples` (channel-major). */
        void process (std::vector<std::vector<float>>& samples, const std::vector<int>& blockSizes = { 512 })
        {
            const int channels = (int) samples.size();
            const int total = (int) samples[0].size();
            size_t next = 0;
            for (int start = 0; start < total;)
            {
                const int n = std::min (blockSizes[next++ % blockSizes.size()], total - start);
                juce::AudioBuffer<float> buffer (channels, n);
                for (int c = 0; c < channels; ++c)
                    buffer.copyFrom (c, 0, samples[(size_t) c].data() + start, n);
                processor.processBlock (buffer, midi);
                for (int c = 0; c < channels; ++c)
                    std::copy (buffer.getReadPointer (c), buffer.getReadPointer (c) + n, samples[(size_t) c].data() + start);
                start += n;
            }
        }
    };

    std::vector<std::vector<float>> noise (int channels, int length, int seed = 1)
    {
        juce::Random random (seed);
        std::vector<std::vector<float>> samples ((size_t) channels, std::vector<float> ((size_t) length));
        for (auto& channel : samples)
            for (auto& x : channel)
                x = random.nextFloat() * 2.0f - 1.0f;
        return samples;
    }

    /** The first sample that is not finite or lies beyond the limit, or -1. */
    int firstBadSample (const std::vector<std::vector<float>>& samples, float limit = outputLimit)
    {
        for (const auto& channel : samples)
            for (size_t i = 0; i < channel.size(); ++i)
                if (! std::isfinite (channel[i]) || std::abs (channel[i]) > limit)
                    return (int) i;
        return -1;
    }

    double rms (const std::vector<float>& x, size_t from)
    {
        double sum = 0.0;
        for (size_t i = from; i < x.size(); ++i)
            sum += (double) x[i] * (double) x[i];
        return std::sqrt (sum / (double) (x.size() - from));
    }
} // namespace

TEST (BadInput, BadSamplesLeaveTheFiltersAsIfTheyHadBeenSilent)
{
    // A burst of bad samples between stretches of noise. Afterwards the output must match, within the filters'
    // decay, that of a processor which got silence in place of the burst.
    struct Burst
    {
        const char* what;
        float left, right;
    };
    const Burst bursts[] = {
        { "NaN", nanValue, nanValue },
        { "+inf", infValue, infValue },
        { "-inf", -infValue, -infValue },
        { "huge", 1e30f, -std::numeric_limits<float>::max() },
        { "denormal", 1e-40f, -1e-42f },
        { "NaN left, inf right", nanValue, infValue },
    };
    constexpr int rate = 48000, burstStart = 4800, burstLength = 2400, total = rate * 3 / 2;

    for (const auto setting : allSettings)
        for (const auto& burst : bursts)
        {
            SCOPED_TRACE (std::string (name (setting)) + ", " + burst.what);

            auto bad = noise (2, total);
            auto quiet = bad;
            for (int i = burstStart; i < burstStart + burstLength; ++i)
            {
                bad[0][(size_t) i] = (i % 2 == 0) ? burst.left : -burst.left;
                bad[1][(size_t) i] = (i % 3 == 0) ? burst.right : -burst.right;
                quiet[0][(size_t) i] = quiet[1][(size_t) i] = 0.0f;
            }
            if (std::string (burst.what) == "denormal")
                quiet = bad;

            Rig badRig (setting), quietRig (setting);
            badRig.process (bad);
            quietRig.process (quiet);

            EXPECT_EQ (firstBadSample (bad), -1);
            // A second after the burst every filter has forgotten it.
            const size_t settled = (size_t) (total - rate / 4);
            for (size_t c = 0; c < 2; ++c)
                for (size_t i = settled; i < (size_t) total; i += 97)
                    ASSERT_NEAR (bad[c][i], quiet[c][i], 1e-3f) << "channel " << c << ", sample " << i;
        }
}

TEST (BadInput, BlockSizesDoNotChangeTheOutput)
{
    // The driver works sample by sample, so one block of 600000 samples, empty blocks, single samples and odd
    // sizes all give the same output.
    constexpr int total = 600000;
    for (const auto setting : { Setting::still, Setting::modulated, Setting::modulatedLadder })
    {
        SCOPED_TRACE (name (setting));
        auto whole = noise (2, total);
        auto pieces = whole;

        Rig wholeRig (setting), piecesRig (setting);
        wholeRig.process (whole, { total });
        piecesRig.process (pieces, { 0, 1, 7, 0, 513, 1, 4099, 33, 1024, 65537 });

        EXPECT_EQ (firstBadSample (whole), -1);
        for (size_t c = 0; c < 2; ++c)
            ASSERT_TRUE (whole[c] == pieces[c]) << "channel " << c;
    }
}

TEST (BadInput, EverySampleRateAndRateChangesBetweenBlocks)
{
    const double rates[] = { 8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0,
                             176400.0, 192000.0, 352800.0, 384000.0 };

    for (const auto setting : allSettings)
    {
        SCOPED_TRACE (name (setting));

        for (const double rate : rates)
        {
            SCOPED_TRACE (rate);
            Rig rig (setting, rate);
            auto samples = noise (2, (int) rate / 2);
            rig.process (samples);
            ASSERT_EQ (firstBadSample (samples), -1);
        }

        // The host changes the rate between blocks, with and without preparing the processor again. The filters
        // keep their state across a change, so its first samples may click, but nothing blows up and the output
        // settles at the new rate.
        Rig rig (setting);
        for (int round = 0; round < 40; ++round)
        {
            const double rate = rates[(size_t) (round * 7) % std::size (rates)];
            if (round % 2 == 0)
                rig.prepare (rate);
            else
                rig.processor.setRateAndBufferSizeDetails (rate, 512);
            auto samples = noise (2, 2048, round);
            rig.process (samples);
            ASSERT_EQ (firstBadSample (samples, std::numeric_limits<float>::max()), -1) << "round " << round;
        }
        auto settled = noise (2, 48000);
        rig.process (settled);
        settled[0].erase (settled[0].begin(), settled[0].begin() + 24000);
        settled[1].erase (settled[1].begin(), settled[1].begin() + 24000);
        EXPECT_EQ (firstBadSample (settled), -1);
    }
}

TEST (BadInput, MonoLayoutProcessesTheOneChannel)
{
    for (const auto setting : allSettings)
    {
        SCOPED_TRACE (name (setting));
        Rig mono (setting, 48000.0, 1), stereo (setting);
        ASSERT_EQ (mono.processor.getTotalNumInputChannels(), 1);

        auto monoSamples = noise (1, 48000);
        monoSamples[0][100] = nanValue;
        monoSamples[0][200] = infValue;
        auto stereoSamples = std::vector<std::vector<float>> { monoSamples[0], monoSamples[0] };
        mono.process (monoSamples, { 333 });
        stereo.process (stereoSamples, { 333 });

        EXPECT_EQ (firstBadSample (monoSamples), -1);
        // A mono signal runs through the left channel of the stereo chain.
        ASSERT_TRUE (monoSamples[0] == stereoSamples[0]);
    }
}

TEST (BadInput, BypassWhileModulatingPassesTheInputAndResumes)
{
    for (const auto setting : { Setting::modulated, Setting::modulatedLadder })
    {
        SCOPED_TRACE (name (setting));
        Rig rig (setting);
        juce::Random random (4);

        for (int block = 0; block < 400; ++block)
        {
            auto samples = noise (2, 256, block);
            juce::AudioBuffer<float> buffer (2, 256);
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, samples[(size_t) c].data(), 256);

            // Bypass comes and goes in runs, as a host's bypass automation would.
            const bool bypassed = (block / 7) % 2 == 1;
            if (bypassed)
                rig.processor.processBlockBypassed (buffer, rig.midi);
            else
                rig.processor.processBlock (buffer, rig.midi);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                {
                    const float y = buffer.getSample (c, i);
                    if (bypassed)
                        ASSERT_EQ (y, samples[(size_t) c][(size_t) i]);
                    else
                        ASSERT_TRUE (std::isfinite (y) && std::abs (y) < outputLimit) << "block " << block;
                }
        }
    }
}

TEST (BadInput, HostPositionsWithoutOrWithOddValues)
{
    struct Host : juce::AudioPlayHead
    {
        std::function<juce::Optional<PositionInfo>()> position;
        juce::Optional<PositionInfo> getPosition() const override { return position(); }
    };
    auto at = [] (std::optional<double> bpm, std::optional<double> ppq)
    {
        return [bpm, ppq]
        {
            juce::AudioPlayHead::PositionInfo info;
            if (bpm)
                info.setBpm (*bpm);
            if (ppq)
                info.setPpqPosition (*ppq);
            info.setIsPlaying (true);
            return juce::Optional<juce::AudioPlayHead::PositionInfo> (info);
        };
    };

    struct Case
    {
        const char* what;
        std::function<juce::Optional<juce::AudioPlayHead::PositionInfo>()> position;
    };
    const std::vector<Case> cases {
        { "no play head", nullptr },
        { "no position", [] { return juce::Optional<juce::AudioPlayHead::PositionInfo>(); } },
        { "no tempo, no song position", at ({}, {}) },
        { "tempo 0", at (0.0, 5.0) },
        { "tempo 999", at (999.0, 5.0) },
        { "before the song", at (120.0, -7.25) },
        { "far into the song", at (120.0, 1.0e9) },
    };

    for (const auto setting : { Setting::modulated, Setting::modulatedLadder })
        for (const auto& c : cases)
            for (int sync = 0; sync < 10; ++sync)
            {
                SCOPED_TRACE (std::string (name (setting)) + ", " + c.what + ", sync " + std::to_string (sync));
                Rig rig (setting);
                Host host;
                host.position = c.position;
                rig.processor.setPlayHead (c.position ? &host : nullptr);
                for (size_t i = 0; i < (size_t) MainAudioProcessor::numLfos; ++i)
                {
                    setChoice (rig.processor.lfoSyncTypeParam[i], sync);
                    setChoice (rig.processor.lfoShapeParam[i], (sync * 3 + (int) i) % 30);
                }
                auto samples = noise (2, 9600);
                rig.process (samples);
                ASSERT_EQ (firstBadSample (samples), -1);
            }
}

TEST (BadInput, ParametersAutomatedAtEverySampleWithExtremeValues)
{
    // Every parameter jumps between its ends (and beyond, which JUCE clamps, or to a value that is not a number,
    // which the parameters ignore) at every sample.
    const float extremes[] = { 0.0f, 1.0f, 1.0f, 0.0f, -5.0f, 7.0f, 1e30f, -1e30f, nanValue };

    for (const auto setting : { Setting::still, Setting::modulated, Setting::modulatedLadder })
    {
        SCOPED_TRACE (name (setting));
        Rig rig (setting);
        juce::Random random (8);
        auto& parameters = rig.processor.getParameters();
        juce::AudioBuffer<float> buffer (2, 1);

        for (int i = 0; i < 48000; ++i)
        {
            for (auto* parameter : parameters)
                parameter->setValueNotifyingHost (extremes[(size_t) random.nextInt ((int) std::size (extremes))]);
            buffer.setSample (0, 0, random.nextFloat() * 2.0f - 1.0f);
            buffer.setSample (1, 0, random.nextFloat() * 2.0f - 1.0f);
            rig.processor.processBlock (buffer, rig.midi);
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, 0)) && std::abs (buffer.getSample (0, 0)) < outputLimit
                         && std::isfinite (buffer.getSample (1, 0)) && std::abs (buffer.getSample (1, 0)) < outputLimit)
                << "sample " << i;
        }

        // Then back to sane settings: the filters recover and the output follows the input's level again.
        for (auto* parameter : parameters)
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
        auto samples = noise (2, 48000);
        rig.process (samples);
        EXPECT_EQ (firstBadSample (samples), -1);
        EXPECT_LT (rms (samples[0], 24000), 2.0);
    }
}

TEST (BadInput, ParameterValuesThatAreNoNumberLeaveNoTrace)
{
    // JUCE's VST3 wrapper hands a host's automation value to the parameter unchecked. A value that is no finite
    // number is ignored: the parameter keeps its value, and the sound and the saved state are those of an
    // instance that never received it, also once a valid value follows.
    const float badValues[] = { nanValue, infValue, -infValue };
    constexpr int blockSize = 256;

    // The transport runs, so that the oscillators move.
    auto render = [] (Rig& rig, FakePlayHead& playHead, int block, std::vector<float>& out)
    {
        playHead.setTransport (120.0, 1.0 + block * blockSize * 2.0 / 48000.0);
        auto samples = noise (2, blockSize, block);
        rig.process (samples);
        out.insert (out.end(), samples[0].begin(), samples[0].end());
        out.insert (out.end(), samples[1].begin(), samples[1].end());
    };
    auto savedValues = [] (MainAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        const auto element = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        std::vector<std::string> values;
        for (auto* parameter : p.getParameters())
            values.push_back (element->getStringAttribute (dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID())
                                  .toStdString());
        return values;
    };

    for (const auto setting : { Setting::modulated, Setting::modulatedLadder })
        for (int index = 0; index < 55; ++index)
            for (const float bad : badValues)
            {
                FakePlayHead hitHead, cleanHead;
                Rig hit (setting), clean (setting);
                hit.processor.setPlayHead (&hitHead);
                clean.processor.setPlayHead (&cleanHead);
                auto* parameter = hit.processor.getParameters()[index];
                auto* twin = clean.processor.getParameters()[index];
                SCOPED_TRACE (std::string (name (setting)) + ", " + parameter->getName (100).toStdString() + ", "
                              + std::to_string (bad));

                std::vector<float> hitOut, cleanOut;
                render (hit, hitHead, 0, hitOut);
                render (clean, cleanHead, 0, cleanOut);

                const float before = parameter->getValue();
                parameter->setValueNotifyingHost (bad);
                EXPECT_EQ (parameter->getValue(), before);
                for (int block = 1; block < 3; ++block)
                {
                    render (hit, hitHead, block, hitOut);
                    render (clean, cleanHead, block, cleanOut);
                }
                const auto saved = savedValues (hit.processor);
                EXPECT_EQ (saved, savedValues (clean.processor));
                for (const auto& value : saved)
                    EXPECT_TRUE (value.find ("nan") == std::string::npos && value.find ("inf") == std::string::npos) << value;

                parameter->setValueNotifyingHost (0.35f);
                twin->setValueNotifyingHost (0.35f);
                for (int block = 3; block < 6; ++block)
                {
                    render (hit, hitHead, block, hitOut);
                    render (clean, cleanHead, block, cleanOut);
                }
                EXPECT_EQ (std::memcmp (hitOut.data(), cleanOut.data(), hitOut.size() * sizeof (float)), 0) << "output differs";
            }
}

TEST (BadInput, NoValueTextReadsNanOrInf)
{
    // A host may ask for the text of any value, also one that is no number: JUCE's controller keeps a NaN it was
    // sent and asks for its text. Such a value shows the text of the value the parameter keeps (`link` shows JUCE's
    // own texts, which read a NaN as off).
    juce::ScopedJuceInitialiser_GUI juce;
    MainAudioProcessor processor;
    auto readsNumberless = [] (const juce::String& text)
    {
        return text.containsIgnoreCase ("nan") || text.containsIgnoreCase ("inf");
    };

    for (auto* parameter : processor.getParameters())
    {
        SCOPED_TRACE (parameter->getName (100).toStdString());
        for (const float value : { 0.0f, 0.3f, 0.5f, 1.0f })
        {
            parameter->setValueNotifyingHost (value);
            for (const float bad : { nanValue, infValue, -infValue })
            {
                parameter->setValueNotifyingHost (bad);
                EXPECT_FALSE (readsNumberless (parameter->getCurrentValueAsText())) << parameter->getCurrentValueAsText();
                const auto text = parameter->getText (bad, 1024);
                EXPECT_FALSE (readsNumberless (text)) << text;
            }
            if (dynamic_cast<juce::AudioParameterFloatVantrel*> (parameter) != nullptr)
                EXPECT_EQ (parameter->getText (nanValue, 1024), parameter->getText (value, 1024));
        }
    }
}

TEST (BadInput, ValueTextsCutInsideACharacterReachTheHostWhole)
{
    // Units and choice names of multi-byte characters, too long for the text: the byte cut splits a character.
    // The text the host gets must end before it (juce::String read past its buffer on such bytes).
    std::string micro;
    for (int i = 0; i < 30; ++i)
        micro += "\xc2\xb5";
    std::string name = "xy";
    for (int i = 0; i < 30; ++i)
        name += "\xe2\x82\xac";

    juce::AudioParameterFloatVantrel withUnit ("unit", "Unit", 0.0f, 100.0f, 0.5f, percent, micro);
    juce::AudioParameterFloatVantrel withName ("name", "Name", 0.0f, 1.0f, 0, { name, name }, 2);

    for (auto* parameter : { &withUnit, &withName })
        for (const float value : { 0.0f, 0.5f, 1.0f })
        {
            const auto bytes = parameter->getTextForValue (value);
            const auto text = static_cast<juce::AudioProcessorParameter*> (parameter)->getText (value, 100);
            const std::string shown = text.toStdString();
            EXPECT_TRUE (shown.size() < bytes.size() && bytes.size() - shown.size() < 3
                         && bytes.compare (0, shown.size(), shown) == 0)
                << bytes << " shown as " << shown;
        }
}

TEST (BadInput, ChunksWithUnreadableTextChangeNothing)
{
    // Found by the state chunk fuzzer. JUCE's string and XML code read past the end of text that is not well-formed
    // UTF-8: they step over a lead byte's continuation bytes unseen, even when one of them is the terminator or lies
    // past the chunk's end. Its XML reader never returns from a processing instruction followed by text inside an
    // element, and reads past the end of text cut off inside a hexadecimal character reference, also when that text
    // is an entity's, which it reads as elements.
    auto chunk = [] (const std::string& text, uint32_t storedLength)
    {
        std::string bytes = "VC2!";
        for (int i = 0; i < 4; ++i)
            bytes += (char) ((storedLength >> (8 * i)) & 0xff);
        return bytes + text;
    };
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
    const std::string cases[] = {
        chunk ("<?xml version=\"1.0\" encoding=\" version=\"1.0\" encoding=\"UTF" + std::string (87, '\xff')
                   + "-so=\"0.0000\" hp_mode=\"0.228\"?> <settings hp_f22\" l,_freq=\"1r", 1230),
        chunk (header + "<settings hp_freq=\"0.9\" note=\"\xc3\x28\"/>", 64),
        chunk (header + "<settings hp_freq=\"0.9\"/>\xe2\x82", 200),
        chunk (header + "<settings hp_freq=\"0.9\" note=\"\xcf" + std::string (1, '\0') + "\"/>", 200),
        chunk (header + "<settings hp_freq=\"0.9\" note=\"\xcf\xcf\"/>", 200),
        chunk (header + "<settings hp_freq=\"0.9\"/>\xf0\x9d\x84", (uint32_t) (header.size() + 29)),
        chunk (header + "<settings hp_freq=\"0.9\" note=\"\xc0\xaf\"/>", 200),
        chunk (header + "<settings hp_freq=\"0.9\" note=\"\xed\xa0\x80\"/>", 200),
        chunk (header + "<settings hp_freq=\"0.9\" note=\"\xf4\x90\x80\x80\"/>", 200),
        chunk (header + "<settings hp_freq=\"0.9\" note=\"\x80\"/>", 200),
        chunk (header + "<settings hp_freq=\"0.9\"><?x?>text</settings>", 200),
        chunk (header + "<settings hp_freq=\"0.9\" note=\"&#xe7", 200),
        chunk (header + "<settings hp_freq=\"0.9\">&<a>&#x;</settings>", 200),
    };

    juce::ScopedJuceInitialiser_GUI juce;
    MainAudioProcessor processor;
    processor.setSetting ("kept", "before");
    juce::MemoryBlock before;
    processor.getStateInformation (before);

    for (const auto& bytes : cases)
    {
        processor.updateRequested.store (false);
        processor.setStateInformation (bytes.data(), (int) bytes.size());
        EXPECT_TRUE (processor.updateRequested.load());
        EXPECT_EQ (processor.hpFreqParam->get(), 0.0f);
        EXPECT_EQ (processor.settings["kept"], "before");
    }

    // Text up to the first NUL is what counts; well-formed characters of every length and closed references load.
    const auto good = chunk (header + "<settings hp_freq=\"0.9\" note=\"\xc2\xb5\xe2\x82\xac\xf0\x9d\x84\x9e&#xe7;\"/>"
                                 + std::string (1, '\0') + "\xff\xcf", 200);
    processor.setStateInformation (good.data(), (int) good.size());
    EXPECT_EQ (processor.hpFreqParam->get(), 0.9f);
    EXPECT_EQ (processor.settings["note"], juce::String::fromUTF8 ("\xc2\xb5\xe2\x82\xac\xf0\x9d\x84\x9e\xc3\xa7"));
}
