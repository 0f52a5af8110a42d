// The engine's sound, bit for bit: a matrix of settings is rendered through processBlock() and each render's
// output bits are hashed and compared with the hashes recorded from the reference engine. Any change to what the
// engine computes, however small, fails here; a speed-up must leave every hash as it is.
//
// The settings cover both characters and the pass-through indices, every slope on both sides, every shape, sync
// type and length, curves, the sequencer, glides after jumps, small nudges of a still engine, resonance, extreme
// and out-of-table values, values that are no number, automation between blocks (slopes, characters, shapes, sync
// types, speeds), rate changes, transports without a position, toggling or standing still, the editor's reset
// requests, state chunks loaded while audio runs, mono, block sizes and bad input samples.
//
// The hashes belong to the 64-bit x86 build: the 32-bit build's maths library rounds differently in the last
// place, so it checks its sound against this build's with the interchange check instead.
//
// A change that alters the sound on purpose records the table anew:
//   VANTREL_RENDER_MATRIX_PRINT=1 build/tests/vantrel_unit_tests --gtest_filter=RenderMatrix.*

#include <gtest/gtest.h>

#include "FakePlayHead.h"
#include "EngineSettings.h"
#include "engine/MainAudioProcessor.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{
    /** What the play head reports while a case renders. */
    enum class Transport
    {
        moving,      // playing at 120 bpm in 4/4 from beat 3, one position per block as a VST3 host hands it
        fast,        // playing at 173 bpm in 7/8 from beat 1000.3
        atZero,      // stopped at song position 0
        noPlayHead,  // no play head at all
        noPosition,  // a play head that gives no position
        zeroTempo,   // a position with tempo 0
        backwards,   // the song position jumps back by a bar every fourth block
        toggling,    // by block: no position, then song position 0, then moving at 120 bpm, and so on
        stopped      // stopped at song position 7.3 at 100 bpm: the clock stands still
    };

    /** What the case feeds in. */
    enum class Input
    {
        noise,       // uniform noise at the case's level
        badSamples   // the same noise with NaN, infinities, denormals and huge values mixed in
    };

    struct Render
    {
        MainAudioProcessor& processor;
        std::map<juce::String, juce::AudioProcessorParameter*> byId;

        explicit Render (MainAudioProcessor& p) : processor (p)
        {
            for (auto* parameter : p.getParameters())
                if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
                    byId[withId->paramID] = parameter;
        }

        void set (const char* id, float value) const
        {
            const auto found = byId.find (id);
            ASSERT_NE (found, byId.end()) << id;
            found->second->setValue (value);
        }

        /** A choice by index, stored as index / (steps - 1). */
        void choice (const char* id, int index) const
        {
            auto* parameter = dynamic_cast<juce::AudioParameterFloatVantrel*> (byId.at (id));
            ASSERT_NE (parameter, nullptr) << id;
            byId.at (id)->setValue ((float) index / (float) (parameter->getNumSteps() - 1));
        }

        /** Every parameter at a value drawn from the generator. */
        void randomise (juce::Random& random) const
        {
            for (auto* parameter : processor.getParameters())
                parameter->setValue (random.nextFloat());
        }
    };

    using SetUp = std::function<void (const Render&)>;
    using Automation = std::function<void (const Render&, int block)>;

    struct Case
    {
        std::string name;
        SetUp setUp;
        Automation automate = nullptr;
        Transport transport = Transport::moving;
        double rate = 48000.0;
        int numSamples = 12000;
        int blockSize = 512;
        int channels = 2;
        float inputLevel = 0.5f;
        Input input = Input::noise;
    };

    uint64_t fnv1a (uint64_t hash, const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*> (data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 0x100000001b3ull;
        return hash;
    }

    void setTransport (FakePlayHead& playHead, Transport transport, int block, int64_t samplesSoFar, double rate)
    {
        playHead.hasPosition = transport != Transport::noPosition;
        const double seconds = (double) samplesSoFar / rate;
        switch (transport)
        {
            case Transport::moving:
            case Transport::noPlayHead:
            case Transport::noPosition:
                playHead.setTransport (120.0, 3.0 + seconds * 2.0);
                break;
            case Transport::fast:
                playHead.setTransport (173.0, 1000.3 + seconds * 173.0 / 60.0);
                playHead.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 7, 8 });
                break;
            case Transport::atZero:
                playHead.setTransport (90.0, 0.0);
                playHead.info.setIsPlaying (false);
                break;
            case Transport::zeroTempo:
                playHead.setTransport (0.0, 5.5 + seconds);
                break;
            case Transport::backwards:
                playHead.setTransport (140.0, 16.0 + seconds * 140.0 / 60.0 - 4.0 * (double) (block / 4));
                break;
            case Transport::toggling:
                playHead.hasPosition = block % 3 != 0;
                playHead.setTransport (120.0, block % 3 == 1 ? 0.0 : 2.0 + seconds * 2.0);
                break;
            case Transport::stopped:
                playHead.setTransport (100.0, 7.3);
                playHead.info.setIsPlaying (false);
                break;
        }
    }

    /** Renders the case from a fresh processor and returns the hash of every output sample's bits. */
    uint64_t render (const Case& c)
    {
        FakePlayHead playHead;
        MainAudioProcessor processor;
        processor.seedRandomEnginesForTesting (77);

        if (c.channels == 1)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::mono());
            layout.outputBuses.add (juce::AudioChannelSet::mono());
            EXPECT_TRUE (processor.setBusesLayout (layout));
        }

        processor.setRateAndBufferSizeDetails (c.rate, c.blockSize);
        processor.prepareToPlay (c.rate, c.blockSize);
        if (c.transport != Transport::noPlayHead)
            processor.setPlayHead (&playHead);

        const Render r (processor);
        c.setUp (r);

        juce::Random noise (4321);
        juce::AudioBuffer<float> buffer (c.channels, c.blockSize);
        juce::MidiBuffer midi;
        uint64_t hash = 0xcbf29ce484222325ull;
        int64_t done = 0;

        for (int block = 0; done < c.numSamples; ++block)
        {
            if (c.automate != nullptr)
                c.automate (r, block);

            const int n = (int) std::min<int64_t> (c.blockSize, c.numSamples - done);
            buffer.setSize (c.channels, n, false, false, true);
            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i, (noise.nextFloat() * 2.0f - 1.0f) * c.inputLevel);

            if (c.input == Input::badSamples)
            {
                const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                      -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min(),
                                      -std::numeric_limits<float>::max(), 1.0e-39f };
                for (int ch = 0; ch < c.channels; ++ch)
                    for (int i = (block + ch) % 7; i < n; i += 41)
                        buffer.setSample (ch, i, bad[(size_t) ((i + block) % 6)]);
            }

            setTransport (playHead, c.transport, block, done, processor.getSampleRate());
            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < c.channels; ++ch)
                hash = fnv1a (hash, buffer.getReadPointer (ch), sizeof (float) * (size_t) n);
            done += n;
        }

        processor.setPlayHead (nullptr);
        return hash;
    }

    /** Both LFOs on every target, so that the control update runs before every sample. */
    void modulateEverything (const Render& r)
    {
        for (const char* id : { "lfo1T_hpf", "lfo1T_lpf", "lfo1T_hpr", "lfo1T_lpr", "lfo2T_hpf", "lfo2T_lpf",
                                "lfo2T_hpr", "lfo2T_lpr" })
            r.set (id, 0.62f);
        r.set ("lfo1T_lfo2", 0.7f);
        r.set ("lfo2T_lfo1", 0.35f);
        r.set ("lfo1_speed", 0.72f);
        r.set ("lfo2_speed", 0.55f);
        r.set ("hp_freq", 0.25f);
        r.set ("lp_freq", 0.7f);
        r.set ("hp_reso", 0.6f);
        r.set ("lp_reso", 0.8f);
    }

    std::vector<Case> makeCases()
    {
        std::vector<Case> cases;
        const auto add = [&cases] (Case c) { cases.push_back (std::move (c)); };

        // Still settings: updates run only on request and at the 65536-sample wrap.
        add ({ "defaults", [] (const Render&) {}, nullptr, Transport::moving, 48000.0, 140000 });
        add ({ "defaults 44.1 kHz, large blocks", [] (const Render&) {}, nullptr, Transport::moving, 44100.0, 140000, 4096 });
        add ({ "still, a slope change waits for the wrap",
               [] (const Render& r) { r.set ("lp_freq", 0.5f); r.set ("lp_reso", 0.5f); },
               [] (const Render& r, int block) { if (block == 20) r.choice ("lp_mode", 4); if (block == 40) r.choice ("hp_mode", 1); },
               Transport::moving, 48000.0, 140000 });
        add ({ "still, watched parameters moved between blocks", [] (const Render& r) { r.choice ("hp_mode", 3); },
               [] (const Render& r, int block) {
                   r.set ("hp_freq", 0.1f + 0.01f * (float) (block % 7));
                   if (block % 5 == 0) r.set ("lp_freq", 0.5f + 0.03f * (float) (block % 11));
                   if (block % 9 == 0) r.set ("hp_reso", 0.05f * (float) (block % 13));
                   if (block % 13 == 0) r.set ("lp_reso", 0.9f);
               } });
        add ({ "benchmark still", [] (const Render&) {} });
        add ({ "benchmark typical", [] (const Render& r) { EngineSettings::applyTypical (r.processor); } });
        add ({ "benchmark worst", [] (const Render& r) { EngineSettings::applyWorst (r.processor); } });
        add ({ "benchmark worst, ladder", [] (const Render& r) { EngineSettings::applyWorst (r.processor); r.choice ("filtmode", 1); } });

        // Every slope index (the unnamed 5 to 9 bypass) on both sides, in both characters, moving and resonant.
        for (int character = 0; character < 2; ++character)
            for (int slope = 0; slope < 10; ++slope)
                add ({ std::string (character == 0 ? "butterworth" : "ladder") + " slope " + std::to_string (slope),
                       [character, slope] (const Render& r) {
                           modulateEverything (r);
                           r.choice ("filtmode", character);
                           r.choice ("hp_mode", slope);
                           r.choice ("lp_mode", slope < 5 ? (slope + 3) % 5 : slope - 4);
                       } });

        // Slopes switched while audio runs: sections switched off start from zero when they come back.
        for (int character = 0; character < 2; ++character)
            add ({ std::string (character == 0 ? "butterworth" : "ladder") + " slopes switched between blocks",
                   [character] (const Render& r) { modulateEverything (r); r.choice ("filtmode", character); },
                   [] (const Render& r, int block) {
                       const int slopes[] = { 4, 1, 4, 2, 0, 3, 4, 6 };
                       r.choice ("hp_mode", slopes[(block / 3) % 8]);
                       r.choice ("lp_mode", slopes[(block / 2 + 3) % 8]);
                   }, Transport::moving, 48000.0, 30000 });

        // Pass-through characters 2 to 9, and a character switched while audio runs.
        for (int character : { 2, 5, 9 })
            add ({ "character " + std::to_string (character),
                   [character] (const Render& r) { modulateEverything (r); r.choice ("filtmode", character); } });
        add ({ "character switched between blocks", modulateEverything,
               [] (const Render& r, int block) { r.choice ("filtmode", (block / 3) % 3); } });

        // Every shape index (8 to 29 are the sine), with and without a curve.
        for (int shape = 0; shape < 30; ++shape)
        {
            if (shape > 9 && shape != 17 && shape != 29)
                continue;
            for (float curve : { 0.5f, 0.1f, 0.93f })
                add ({ "shape " + std::to_string (shape) + ", curve " + std::to_string (curve),
                       [shape, curve] (const Render& r) {
                           r.set ("lfo1T_lpf", 0.9f);
                           r.set ("lfo1T_hpr", 0.8f);
                           r.set ("lp_freq", 0.55f);
                           r.set ("hp_freq", 0.2f);
                           r.set ("lfo1_speed", 0.8f);
                           r.choice ("lfo1_shape", shape);
                           r.set ("lfo1_curve", curve);
                       }, nullptr, shape == 6 || shape == 7 ? Transport::fast : Transport::moving });
        }
        // Shapes and curves switched while audio runs, with the LFOs moving each other's speed.
        add ({ "shapes and curves switched between blocks", modulateEverything,
               [] (const Render& r, int block) {
                   r.choice ("lfo1_shape", block % 8);
                   r.choice ("lfo2_shape", (block / 3) % 8);
                   r.set ("lfo1_curve", (float) (block % 5) / 4.0f);
                   r.set ("lfo2_curve", (float) (block % 3) / 2.0f);
               }, Transport::fast, 48000.0, 30000, 256 });

        // Curve exponents at the edges of the no-curve band.
        for (float curve : { 0.4970f, 0.4971f, 0.5029f, 0.5030f, 0.0f, 1.0f })
            add ({ "curve " + std::to_string (curve), [curve] (const Render& r) {
                       r.set ("lfo2T_lpf", 0.2f);
                       r.choice ("lfo2_shape", 2);
                       r.set ("lfo2_curve", curve);
                   } });

        // Host-locked shapes on one oscillator only, and on both, with a moving and a jumping transport.
        for (auto transport : { Transport::moving, Transport::fast, Transport::backwards, Transport::noPosition })
            for (int shape : { 6, 7 })
            {
                add ({ "host-locked shape " + std::to_string (shape) + " on LFO 2, transport " + std::to_string ((int) transport),
                       [shape] (const Render& r) {
                           r.choice ("lfo2_shape", shape);
                           r.choice ("lfo1_shape", 4);
                           r.choice ("lfo1_mode", 10);
                           r.choice ("lfo2_mode", 12);
                           r.set ("lfo1T_lpf", 0.8f);
                           r.set ("lfo2T_hpf", 0.9f);
                           r.set ("lfo2_curve", 0.4f);
                       }, nullptr, transport });
                add ({ "host-locked shape " + std::to_string (shape) + " on both, transport " + std::to_string ((int) transport),
                       [shape] (const Render& r) {
                           r.choice ("lfo1_shape", shape);
                           r.choice ("lfo2_shape", 13 - shape);
                           r.choice ("lfo1_mode", 16);
                           r.choice ("lfo2_mode", 3);
                           r.set ("lfo1T_lpf", 0.1f);
                           r.set ("lfo2T_lpr", 0.9f);
                       }, nullptr, transport, 48000.0, 20000 });
            }

        // Every sync type (4 to 9 run as "Time"), with the LFOs moving each other's speed.
        for (int sync = 0; sync < 10; ++sync)
            add ({ "sync type " + std::to_string (sync), [sync] (const Render& r) {
                       modulateEverything (r);
                       r.choice ("lfo1_sync", sync);
                       r.choice ("lfo2_sync", (sync + 2) % 10);
                       r.choice ("lfo1_mode", 8);
                       r.choice ("lfo2_mode", 13);
                       r.set ("lfo1_phase", 0.3f);
                       r.set ("lfo2_phase", 0.9f);
                   }, nullptr, sync % 2 == 0 ? Transport::moving : Transport::fast });

        // Every tempo length, locked to the host.
        for (int length = 0; length < 17; length += 2)
            add ({ "tempo length " + std::to_string (length), [length] (const Render& r) {
                       r.choice ("lfo1_sync", 3);
                       r.choice ("lfo1_mode", length);
                       r.choice ("lfo1_shape", 2);
                       r.set ("lfo1T_lpf", 0.85f);
                       r.set ("lp_freq", 0.5f);
                       r.set ("lfo1_phase", 0.7f);
                   }, nullptr, Transport::fast });

        // Transports without a usable position, or odd ones.
        for (auto transport : { Transport::atZero, Transport::noPlayHead, Transport::noPosition, Transport::zeroTempo,
                                Transport::backwards })
            add ({ "transport " + std::to_string ((int) transport) + ", tempo-locked and wobbling",
                   [] (const Render& r) {
                       modulateEverything (r);
                       r.choice ("lfo1_sync", 3);
                       r.choice ("lfo2_sync", 2);
                       r.choice ("lfo2_shape", 5);
                       r.set ("seq3_hpf", 0.8f);
                   }, nullptr, transport });

        // The sequencer: offsets in and out of the dead band, the clock offset, its sums limited.
        add ({ "sequencer", [] (const Render& r) {
                   for (int j = 1; j <= 10; ++j)
                   {
                       r.set (("seq" + std::to_string (j) + "_hpf").c_str(), j % 2 == 0 ? 0.9f : 0.3f);
                       r.set (("seq" + std::to_string (j) + "_lpf").c_str(), j % 3 == 0 ? 0.1f : 0.65f);
                   }
                   r.set ("hp_freq", 0.3f);
                   r.set ("lp_freq", 0.6f);
               }, nullptr, Transport::fast, 48000.0, 40000 });
        add ({ "sequencer at its limits", [] (const Render& r) {
                   for (int j = 1; j <= 10; ++j)
                   {
                       r.set (("seq" + std::to_string (j) + "_hpf").c_str(), 1.0f);
                       r.set (("seq" + std::to_string (j) + "_lpf").c_str(), 0.0f);
                   }
                   r.set ("seq_offs", 0.0f);
               } });
        add ({ "sequencer dead band", [] (const Render& r) {
                   r.set ("seq4_hpf", 0.5005f);
                   r.set ("seq7_lpf", 0.502f);
                   r.set ("seq_offs", 0.73f);
                   r.set ("lp_freq", 0.5f);
               } });
        add ({ "sequencer offset automated", [] (const Render& r) {
                   r.set ("seq2_lpf", 0.6f);
                   r.set ("seq1_hpf", 0.4f);
                   r.set ("hp_freq", 0.5f);
                   r.set ("lp_freq", 0.5f);
               },
               [] (const Render& r, int block) { r.set ("seq_offs", (float) (block % 17) / 16.0f); } });

        // Glides: jumps of every target, with and without modulation.
        add ({ "glides after jumps", [] (const Render&) {},
               [] (const Render& r, int block) {
                   if (block % 6 == 0) r.set ("lp_freq", block % 12 == 0 ? 0.2f : 0.9f);
                   if (block % 8 == 0) r.set ("hp_freq", block % 16 == 0 ? 0.6f : 0.0f);
                   if (block % 5 == 0) r.set ("lp_reso", block % 10 == 0 ? 1.0f : 0.0f);
                   if (block % 7 == 0) r.set ("hp_reso", block % 14 == 0 ? 0.7f : 0.1f);
               }, Transport::moving, 48000.0, 30000 });
        add ({ "glides after jumps while modulated", [] (const Render& r) { r.set ("lfo2T_hpr", 0.3f); },
               [] (const Render& r, int block) {
                   if (block % 6 == 0) r.set ("lp_freq", block % 12 == 0 ? 0.2f : 0.9f);
                   if (block % 5 == 0) r.set ("lp_reso", block % 10 == 0 ? 1.0f : 0.0f);
               }, Transport::moving, 48000.0, 30000 });

        // Small nudges of the four main values after the engine has fallen still, one at a time, far enough apart
        // that each glide arrives before the next: only the value watch notices them (the periodic update comes
        // after the last sample). In between, parameters the sound does not depend on are written, and watched
        // ones are written again with the values they have.
        add ({ "nudges of a still engine",
               [] (const Render& r) { r.set ("hp_freq", 0.3f); r.set ("lp_freq", 0.6f); r.set ("lp_reso", 0.4f); },
               [] (const Render& r, int block) {
                   static const char* const watched[] = { "hp_freq", "lp_freq", "hp_reso", "lp_reso" };
                   static const float steps[] = { 0.0005f, -0.0006f, 0.001f, -0.0012f };
                   r.set ("inertia", (float) (block % 5) / 4.0f);
                   r.set ("link", (float) (block % 2));
                   const auto* parameter = r.byId.at (watched[block % 4]);
                   r.set (watched[block % 4], parameter->getValue());
                   if (block >= 40 && block % 12 == 0)
                   {
                       const auto k = (size_t) ((block / 12) % 4);
                       r.set (watched[k], r.byId.at (watched[k])->getValue() + steps[k]);
                   }
               }, Transport::moving, 48000.0, 60000, 256 });

        // Extremes: every parameter at 0, at 1, and at random values, also between choice steps.
        // (Slopes and characters set apart: at 0 or 1 they would bypass the filters.)
        add ({ "everything at 0", [] (const Render& r) {
                   for (auto* p : r.processor.getParameters()) p->setValue (0.0f);
                   r.choice ("hp_mode", 4);
                   r.choice ("lp_mode", 2);
               } });
        add ({ "everything at 1", [] (const Render& r) {
                   for (auto* p : r.processor.getParameters()) p->setValue (1.0f);
                   r.choice ("filtmode", 1);
                   r.choice ("hp_mode", 3);
                   r.choice ("lp_mode", 4);
               } });
        for (int seed = 1; seed <= 24; ++seed)
            add ({ "random settings " + std::to_string (seed),
                   [seed] (const Render& r) {
                       juce::Random random (seed);
                       r.randomise (random);
                       r.choice ("filtmode", seed % 2);
                       r.choice ("hp_mode", 1 + random.nextInt (4));
                       r.choice ("lp_mode", 1 + random.nextInt (4));
                   }, nullptr, seed % 3 == 0 ? Transport::fast : Transport::moving, seed % 4 == 0 ? 96000.0 : 48000.0 });
        for (int seed = 1; seed <= 8; ++seed)
            add ({ "random automation " + std::to_string (seed),
                   [seed] (const Render& r) {
                       juce::Random random (seed + 100);
                       r.randomise (random);
                       r.choice ("filtmode", seed % 2);
                       r.choice ("hp_mode", 1 + random.nextInt (4));
                       r.choice ("lp_mode", 1 + random.nextInt (4));
                   },
                   [seed] (const Render& r, int block) {
                       juce::Random random (seed * 1000 + block);
                       for (int k = 0; k < 4; ++k)
                       {
                           auto* parameter = r.processor.getParameters()[random.nextInt (55)];
                           if (parameter == r.processor.filterModeParam)
                               r.choice ("filtmode", random.nextInt (2));  // the pass-through indices say little
                           else
                               parameter->setValue (random.nextFloat());
                       }
                   }, seed % 2 == 0 ? Transport::backwards : Transport::moving, 48000.0, 20000, seed % 2 == 0 ? 64 : 300 });

        // Sample rates from the lowest taken to the highest, ignored ones, and changes between blocks.
        for (double rate : { 1000.0, 8000.0, 22050.0, 44100.0, 192000.0, 384000.0, 999.0, 2.0e10 })
            add ({ "rate " + std::to_string ((long long) rate), [] (const Render& r) {
                       modulateEverything (r);
                       r.choice ("hp_mode", 3);
                       r.choice ("lp_mode", 1);
                       r.set ("lp_freq", 0.8f);
                   }, nullptr, Transport::moving, rate });
        add ({ "rate changes between blocks", modulateEverything,
               [] (const Render& r, int block) {
                   const double rates[] = { 48000.0, 96000.0, 44100.0, 32000.0 };
                   if (block % 5 == 0)
                       r.processor.setRateAndBufferSizeDetails (rates[(block / 5) % 4], 512);
               } });

        // Layouts, block sizes and input levels.
        add ({ "mono", modulateEverything, nullptr, Transport::moving, 48000.0, 12000, 512, 1 });
        add ({ "single-sample blocks", modulateEverything, nullptr, Transport::moving, 48000.0, 3000, 1 });
        add ({ "odd blocks", [] (const Render& r) { EngineSettings::applyWorst (r.processor); }, nullptr,
               Transport::moving, 48000.0, 12000, 37 });
        add ({ "loud input beyond the clamp", modulateEverything, nullptr, Transport::moving, 48000.0, 12000, 512, 2, 40.0f });
        add ({ "loud input, ladder", [] (const Render& r) { modulateEverything (r); r.choice ("filtmode", 1); r.choice ("lp_mode", 4); },
               nullptr, Transport::moving, 48000.0, 12000, 512, 2, 25.0f });
        add ({ "quiet input", modulateEverything, nullptr, Transport::moving, 48000.0, 12000, 512, 2, 1.0e-30f });

        // Cut-offs that stand still while the update runs every sample (only the resonances move), with the
        // slopes and the character switched while audio runs: the filters must follow every switch.
        add ({ "resonance-only modulation, slopes and characters switched between blocks",
               [] (const Render& r) {
                   r.set ("lfo1T_hpr", 0.8f);
                   r.set ("lfo2T_lpr", 0.3f);
                   r.set ("hp_freq", 0.3f);
                   r.set ("lp_freq", 0.7f);
                   r.set ("hp_reso", 0.4f);
                   r.set ("lp_reso", 0.6f);
               },
               [] (const Render& r, int block) {
                   const int slopes[] = { 4, 1, 4, 2, 0, 3, 4, 6 };
                   r.choice ("hp_mode", slopes[(block / 3) % 8]);
                   r.choice ("lp_mode", slopes[(block / 2 + 3) % 8]);
                   r.choice ("filtmode", (block / 5) % 2);
               }, Transport::moving, 48000.0, 40000, 256 });

        // A host-locked shape switched on and off on LFO 2 while LFO 1 runs free at a steady speed: the lock
        // writes LFO 1's increments, and LFO 1's own configuration must put its increments back.
        add ({ "host-locked shape switched on and off while the other runs free",
               [] (const Render& r) {
                   r.choice ("lfo1_shape", 1);
                   r.set ("lfo1_speed", 0.6f);
                   r.set ("lfo1T_lpf", 0.8f);
                   r.set ("lfo2T_hpf", 0.7f);
                   r.set ("lfo2T_lfo1", 0.8f);
                   r.choice ("lfo1_mode", 9);
                   r.choice ("lfo2_mode", 5);
               },
               [] (const Render& r, int block) {
                   const int shapes[] = { 6, 1, 7, 7, 0, 6, 5 };
                   r.choice ("lfo2_shape", shapes[(block / 2) % 7]);
               }, Transport::fast, 48000.0, 30000, 256 });

        // The transport drops its position, stands at 0 and moves again, block by block, under tempo-locked,
        // host-locked and smoothed shapes that move each other's speed, the sequencer and reset requests.
        add ({ "transport toggling under locked and smoothed shapes",
               [] (const Render& r) {
                   r.choice ("lfo1_shape", 5);
                   r.choice ("lfo2_shape", 7);
                   r.choice ("lfo1_sync", 3);
                   r.choice ("lfo1_mode", 11);
                   r.set ("lfo1_phase", 0.2f);
                   r.set ("lfo1T_lpf", 0.9f);
                   r.set ("lfo2T_hpf", 0.8f);
                   r.set ("lfo1T_lfo2", 0.9f);
                   r.set ("lfo2T_lfo1", 0.1f);
                   r.set ("lfo2_curve", 0.7f);
                   r.set ("seq2_lpf", 0.7f);
                   r.set ("seq5_hpf", 0.2f);
               },
               [] (const Render& r, int block) {
                   if (block % 5 == 2)
                       r.processor.lfoResetRequested[(size_t) (block / 5) % 2].store (true);
               }, Transport::toggling, 48000.0, 30000, 200 });

        // The two smoothed shapes on both oscillators, each moving the other's speed, curved, switched over.
        add ({ "smoothed shapes moving each other's speed",
               [] (const Render& r) {
                   r.set ("lfo1T_lfo2", 0.85f);
                   r.set ("lfo2T_lfo1", 0.2f);
                   r.set ("lfo1T_lpf", 0.75f);
                   r.set ("lfo2T_hpr", 0.7f);
                   r.set ("lfo1_curve", 0.2f);
                   r.set ("lfo2_curve", 0.9f);
                   r.set ("lp_reso", 0.5f);
               },
               [] (const Render& r, int block) {
                   r.choice ("lfo1_shape", (block / 4) % 2 == 0 ? 5 : 7);
                   r.choice ("lfo2_shape", (block / 6) % 2 == 0 ? 7 : 5);
               }, Transport::fast, 48000.0, 30000, 256 });

        // Sync types, speeds, curves and phases moved between blocks: wobble, tempo lock and curve follow.
        add ({ "sync types, speeds, curves and phases automated",
               [] (const Render& r) { modulateEverything (r); r.choice ("lfo1_mode", 7); r.choice ("lfo2_mode", 12); },
               [] (const Render& r, int block) {
                   r.choice ("lfo1_sync", (block / 3) % 5);
                   r.choice ("lfo2_sync", (block / 4 + 2) % 5);
                   r.set ("lfo1_speed", (float) (block % 9) / 8.0f);
                   r.set ("lfo2_speed", (float) (block % 4) / 3.0f);
                   if (block % 2 == 0) r.set ("lfo1_curve", (float) (block % 11) / 10.0f);
                   r.set ("lfo2_phase", (float) (block % 6) / 5.0f);
                   if (block % 7 == 0) r.processor.lfoResetRequested[1].store (true);
               }, Transport::fast, 48000.0, 30000, 256 });

        // Rates changed between blocks (ignored ones too) while the cut-offs stand still and only the
        // resonances, the wobble and the tempo lock move, in both characters.
        for (int character = 0; character < 2; ++character)
            add ({ std::string ("rate changes with still cut-offs, ") + (character == 0 ? "butterworth" : "ladder"),
                   [character] (const Render& r) {
                       r.set ("lfo1T_hpr", 0.7f);
                       r.set ("lfo2T_lpr", 0.2f);
                       r.choice ("lfo1_sync", 1);
                       r.choice ("lfo2_sync", 3);
                       r.choice ("lfo2_mode", 8);
                       r.choice ("hp_mode", 1);
                       r.choice ("lp_mode", 4);
                       r.set ("hp_freq", 0.4f);
                       r.set ("lp_freq", 0.8f);
                       r.set ("lp_reso", 0.5f);
                       r.choice ("filtmode", character);
                   },
                   [] (const Render& r, int block) {
                       const double rates[] = { 48000.0, 999.0, 96000.0, 2.0e10, 44100.0, 22050.0 };
                       if (block % 4 == 0)
                           r.processor.setRateAndBufferSizeDetails (rates[(block / 4) % 6], 512);
                   }, Transport::moving, 48000.0, 30000 });

        // Settings changed between blocks while the transport stands still, so that the sequencer's clock and the
        // host position keep their bits and only the parameters move: step offsets, shapes, curves, sync types,
        // depths, speeds, slopes and the character, with spells in which nothing modulates.
        add ({ "stopped transport, settings changed between blocks",
               [] (const Render& r) { modulateEverything (r); r.set ("seq4_hpf", 0.7f); r.choice ("lfo1_mode", 6); },
               [] (const Render& r, int block) {
                   const auto step = std::to_string (1 + block % 10);
                   r.set (("seq" + step + "_hpf").c_str(), (float) (block % 7) / 6.0f);
                   r.set (("seq" + step + "_lpf").c_str(), block % 4 == 0 ? 0.5f : 0.3f);
                   if (block % 3 == 0) r.choice ("lfo1_shape", (block / 3) % 8);
                   if (block % 4 == 1) r.choice ("lfo2_shape", (block / 4) % 6);
                   if (block % 5 == 2) r.set ("lfo1_curve", (float) (block % 9) / 8.0f);
                   if (block % 6 == 3) r.choice ("lfo1_sync", (block / 6) % 5);
                   if (block % 7 == 4) r.choice ("lfo2_sync", (block / 7) % 4);
                   if (block % 8 == 5) r.choice ("hp_mode", (block / 8) % 6);
                   if (block % 9 == 6) r.choice ("lp_mode", 1 + (block / 9) % 4);
                   if (block % 11 == 7) r.choice ("filtmode", (block / 11) % 2);
                   r.set ("lfo2T_lfo1", (float) (block % 5) / 4.0f);
                   r.set ("lfo1_speed", 0.3f + 0.05f * (float) (block % 6));
                   r.set ("seq_offs", block % 13 == 0 ? 0.52f : 0.5f);
                   // Every twelfth block for four blocks: every depth and step offset at the centre, so that the
                   // engine falls still and wakes again at the next change.
                   const bool still = block % 12 >= 8;
                   for (const char* id : { "lfo1T_hpf", "lfo1T_lpf", "lfo1T_hpr", "lfo1T_lpr", "lfo2T_hpf", "lfo2T_lpf",
                                           "lfo2T_hpr", "lfo2T_lpr" })
                       r.set (id, still ? 0.5f : 0.62f);
                   if (still)
                       for (int j = 1; j <= 10; ++j)
                       {
                           r.set (("seq" + std::to_string (j) + "_hpf").c_str(), 0.5f);
                           r.set (("seq" + std::to_string (j) + "_lpf").c_str(), 0.5f);
                       }
               }, Transport::stopped, 48000.0, 40000, 128 });

        // Under a stopped transport only the step offsets and the clock offset change, one at a time, with
        // nothing else written: the sequencer must follow each of them.
        add ({ "stopped transport, only step offsets changed between blocks",
               [] (const Render& r) { r.set ("hp_freq", 0.3f); r.set ("lp_freq", 0.6f); },
               [] (const Render& r, int block) {
                   const auto step = std::to_string (1 + (block / 2) % 10);
                   if (block % 3 == 0)
                       r.set ("seq_offs", 0.5f + 0.0007f * (float) (block % 11));
                   else
                       r.set (("seq" + step + (block % 2 == 0 ? "_hpf" : "_lpf")).c_str(), (float) (block % 5) / 4.0f);
               }, Transport::stopped, 48000.0, 30000, 256 });

        // Settings that arrive with a state chunk between blocks, as when a host restores a project or a preset
        // while audio runs, and values written again unchanged.
        add ({ "state chunks loaded between blocks", modulateEverything,
               [] (const Render& r, int block) {
                   if (block % 4 == 1)
                   {
                       juce::XmlElement settings ("settings");
                       settings.setAttribute ("lfo1_shape", juce::String ((float) ((block / 4) % 8) / 29.0f, 6));
                       settings.setAttribute ("lfo2_curve", juce::String ((float) (block % 5) / 4.0f, 6));
                       settings.setAttribute ("seq2_lpf", block % 8 == 1 ? "0.9" : "0.5");
                       settings.setAttribute ("hp_mode", juce::String ((float) ((block / 4) % 5) / 9.0f, 6));
                       settings.setAttribute ("lfo1_sync", block % 12 == 1 ? "0.333333" : "0.111111");
                       settings.setAttribute ("lfo2T_lpf", block % 8 == 5 ? "0.5" : "0.7");
                       juce::MemoryBlock chunk;
                       juce::AudioProcessor::copyXmlToBinary (settings, chunk);
                       r.processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
                   }
                   if (block % 4 == 3)
                       for (auto* parameter : r.processor.getParameters())
                           parameter->setValue (parameter->getValue());
               }, Transport::moving, 48000.0, 30000, 256 });

        // Bad input samples: NaN counts as silence, the rest is clamped.
        add ({ "bad input samples", modulateEverything, nullptr, Transport::moving, 48000.0, 12000, 512, 2, 0.5f,
               Input::badSamples });
        add ({ "bad input samples, ladder, mono",
               [] (const Render& r) { modulateEverything (r); r.choice ("filtmode", 1); },
               nullptr, Transport::moving, 48000.0, 12000, 512, 1, 0.5f, Input::badSamples });

        // Values no knob gives: a value that is no number, and huge values (limited to 1 by the parameter).
        add ({ "values that are no number, and huge ones",
               [] (const Render& r) {
                   const float nan = std::numeric_limits<float>::quiet_NaN();
                   r.set ("lfo1T_lpf", 0.8f);
                   r.set ("lfo2_shape", nan);
                   r.set ("hp_mode", nan);
                   r.set ("seq_offs", nan);
                   r.set ("seq3_hpf", 0.9f);
                   r.choice ("lfo1_sync", 3);
                   r.set ("lfo1_phase", nan);
                   r.set ("hp_reso", 1.0e30f);
                   r.set ("lp_reso", -1.0e30f);
               } });
        add ({ "everything no number", [] (const Render& r) {
                   for (auto* p : r.processor.getParameters()) p->setValue (std::numeric_limits<float>::quiet_NaN());
               }, nullptr, Transport::moving, 48000.0, 4000 });

        return cases;
    }

    struct Recorded
    {
        const char* name;
        uint64_t hash;
    };

    // Recorded from the reference engine (64-bit build).
    const Recorded recorded[] = {
#include "RenderMatrixHashes.inc"
    };
} // namespace

TEST (RenderMatrix, EverySettingSoundsAsRecorded)
{
    if (sizeof (void*) != 8)
        GTEST_SKIP() << "the recorded hashes belong to the 64-bit build";

    juce::ScopedJuceInitialiser_GUI juceInit;
    const bool print = std::getenv ("VANTREL_RENDER_MATRIX_PRINT") != nullptr;

    std::map<std::string, uint64_t> expected;
    for (const auto& r : recorded)
        expected[r.name] = r.hash;

    const auto cases = makeCases();
    std::map<std::string, int> seen;
    for (const auto& c : cases)
        ASSERT_EQ (seen[c.name]++, 0) << "two cases named " << c.name;

    int mismatches = 0;
    for (const auto& c : cases)
    {
        const uint64_t hash = render (c);
        if (print)
        {
            std::printf ("    { \"%s\", 0x%016" PRIx64 "ull },\n", c.name.c_str(), hash);
            continue;
        }

        const auto found = expected.find (c.name);
        if (found == expected.end())
        {
            ADD_FAILURE() << "no recorded hash for \"" << c.name << "\"";
            continue;
        }
        if (found->second != hash)
        {
            ++mismatches;
            ADD_FAILURE() << "\"" << c.name << "\" sounds different from its recording";
        }
    }

    if (! print)
        EXPECT_EQ (expected.size(), cases.size()) << "recordings without a case";
    EXPECT_EQ (mismatches, 0);
}
