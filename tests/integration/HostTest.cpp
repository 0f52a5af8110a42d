// Drives vantrel_host against the built bundle and checks what a VST3 host sees.

#include "HostRun.h"
#include "../unit/ScopedLocale.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <vector>

namespace
{
// Builds the parameter id a VST3 host reports for a JUCE parameter id, so the expectations below
// can be written with the readable ids the plug-in declares.
juce::String vst3Id (const char* id)
{
    return juce::String (juce::VST3ClientExtensions::convertJuceParameterId (id, true));
}

// One row of the expected parameter listing. The rows of the table below must keep the order in
// which the host lists the parameters, because the listing is checked by position.
struct Expected
{
    const char* id;
    const char* name;
    // The value the host must report both as the default and as the current value of a fresh
    // instance. For a choice it is index / (steps - 1), so 2.0 / 9.0 is the third of ten choices.
    double normalisedDefault;
    const char* textAtDefault; // checked when not null
};

// Expands to eleven rows for LFO n: speed, mode, phase, shape, curve, sync type, its four filter
// targets, and last its depth on LFO m. The shape default 1.0 / 29.0 is index 1 of 30 shapes,
// which must read "Triangle".
#define LFO(n, m)                                                                                               \
    { "lfo" #n "_speed", "LFO " #n " speed", 0.5, nullptr }, { "lfo" #n "_mode", "LFO " #n " mode", 0.0, "16 bars" }, \
    { "lfo" #n "_phase", "LFO " #n " phase", 0.5, nullptr },                                                    \
    { "lfo" #n "_shape", "LFO " #n " shape", 1.0 / 29.0, "Triangle" },                                          \
    { "lfo" #n "_curve", "LFO " #n " curve", 0.5, nullptr }, { "lfo" #n "_sync", "LFO " #n " sync type", 0.0, "Time" }, \
    { "lfo" #n "T_hpf", "LFO " #n " > HP freq", 0.5, nullptr }, { "lfo" #n "T_lpf", "LFO " #n " > LP freq", 0.5, nullptr }, \
    { "lfo" #n "T_hpr", "LFO " #n " > HP reso", 0.5, nullptr }, { "lfo" #n "T_lpr", "LFO " #n " > LP reso", 0.5, nullptr }, \
    { "lfo" #n "T_lfo" #m, "LFO " #n " > LFO " #m, 0.5, nullptr }
// Two rows per sequencer step, the HP target before the LP target, both centred at 0.5.
#define STEP(i) { "seq" #i "_hpf", "SEQ " #i " > HP freq", 0.5, nullptr }, { "seq" #i "_lpf", "SEQ " #i " > LP freq", 0.5, nullptr }

// 8 filter rows, 22 LFO rows, 5 more global rows and 20 step rows make 55 parameters. The host
// lists one more row after them, so the tests expect parameters.size() + 1.
const std::vector<Expected> parameters {
    { "hp_freq", "Highpass frequency", 0.0, nullptr }, { "hp_reso", "Highpass resonance", 0.0, nullptr },
    { "hp_mode", "Highpass mode", 2.0 / 9.0, "12 dB/oct" }, { "lp_freq", "Lowpass frequency", 1.0, nullptr },
    { "lp_reso", "Lowpass resonance", 0.0, nullptr }, { "lp_mode", "Lowpass mode", 2.0 / 9.0, "12 dB/oct" },
    { "link", "Link frequencies", 0.0, nullptr }, { "inertia", "Inertia", 0.05, nullptr },
    LFO (1, 2), LFO (2, 1),
    { "filtmode", "Filter mode", 0.0, "Butterworth" }, { "seq_offs", "Sequencer offset", 0.5, nullptr },
    { "seq_unit", "Offset unit", 0.0, "Bars" }, { "srnd_hpf", "HP random amount", 0.5, nullptr },
    { "srnd_lpf", "LP random amount", 0.5, nullptr },
    STEP (1), STEP (2), STEP (3), STEP (4), STEP (5), STEP (6), STEP (7), STEP (8), STEP (9), STEP (10),
};
#undef LFO
#undef STEP

// Identifiers as the VST3 SDK writes them: word 1, word 2, then "Xafo" and "Kiv5" as big-endian words.
const char* const componentId = "ABCDEF019182FAEB5861666F4B697635";
const char* const controllerId = "ABCDEF011234ABCD5861666F4B697635";
const char* const compatibilityId = "ABCDEF01C0DEF00D5861666F4B697635";
} // namespace

// The tests below judge the host by its exit code: a crash must never pass for success.
TEST (HostRun, ReportsExitCodesAndDeathBySignal)
{
    // The raw exit code runProgram must report for a command.
    struct Case { juce::StringArray command; int exitCode; };
    // The shell exits with 3 on its own. A shell that kills itself with SIGSEGV must come back as
    // 128 + the signal number (139 on Linux), so that a crash can never look like exit code 0.
    const Case cases[] {
        { { "sh", "-c", "echo out; exit 3" }, 3 },
        { { "sh", "-c", "kill -SEGV $$" }, 128 + SIGSEGV },
    };
    for (const auto& c : cases)
        EXPECT_EQ (runProgram (c.command).exitCode, c.exitCode) << c.command.joinIntoString (" ");
    // -1, or 127 where the spawn reports a failed exec through the child (under qemu-user).
    EXPECT_NE (runProgram ({ "/nonexistent/program" }).exitCode, 0);
    // Each line the program prints becomes one record, so two echoes give two records.
    EXPECT_EQ (runProgram ({ "sh", "-c", "echo a; echo b" }).records.size(), 2u);
}

TEST_F (HostTest, SeesTheFactoryAndItsThreeClasses)
{
    // --identity prints one record each for the plug-in, the factory and the module, and one per
    // class. The tests below pick them out by their first field.
    const auto run = host ({ "--identity" });
    ASSERT_EQ (run.exitCode, 0);

    const auto plugin = run.of ("plugin");
    ASSERT_EQ (plugin.size(), 1u);
    // The fields after the tag are name, vendor, version and subcategories.
    EXPECT_EQ (plugin[0], juce::StringArray ({ "plugin", "Vantrel Halcyra Filter", "Vantrel", "1.0.0", "Fx|Filter" }));

    const auto factory = run.of ("factory");
    ASSERT_EQ (factory.size(), 1u);
    EXPECT_EQ (factory[0], juce::StringArray ({ "factory", "Vantrel", VANTREL_WEBSITE_SETTING, "", "16" }));

    const auto classes = run.of ("class");
    ASSERT_EQ (classes.size(), 3u);
    const std::vector<std::pair<const char*, const char*>> expected {
        { componentId, "Audio Module Class" },
        { controllerId, "Component Controller Class" },
        { compatibilityId, "Plugin Compatibility Class" },
    };
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& [id, category] = expected[i];
        // Only the audio module and the controller carry the "Fx|Filter" subcategories. The
        // compatibility class must report an empty field.
        const auto subCategories = i < 2 ? "Fx|Filter" : "";
        // On Linux the VST3 SDK lays an identifier's bytes out in reading order, so the bytes equal the text.
        const juce::StringArray want { "class", juce::String (i).toRawUTF8(), id, id, category, "Vantrel Halcyra Filter",
                                     "2147483647", "Vantrel", "1.0.0", subCategories, "0", "VST 3.7.12" };
        // Each class record carries its index, the identifier twice, the category, the plug-in
        // name, vendor, version, subcategories and SDK version, compared as one whole row.
        EXPECT_EQ (classes[i], want);
    }
}

// A VST3 host loads the module from Contents/<machine>-linux, the machine name read from uname: the 32-bit build's
// programs must read i686 there, as a 32-bit host on a 32-bit system does, whether they run natively or emulated.
TEST_F (HostTest, LoadsTheModuleOfItsMachine)
{
#if defined (__i386__)
    const juce::String machine = "i686";
#else
    const juce::String machine = "x86_64";
#endif
    const auto run = host ({ "--identity" });
    ASSERT_EQ (run.exitCode, 0);
    const auto module = run.of ("module");
    ASSERT_EQ (module.size(), 1u);
    // For a bundle named "X.vst3" on a 64-bit build this gives "Contents/x86_64-linux/X.so", the
    // path relative to the bundle that the host must have loaded.
    const auto binary = "Contents/" + machine + "-linux/" + juce::File (VANTREL_BUNDLE).getFileNameWithoutExtension() + ".so";
    // The fields are the tag, the machine name and the binary path. The size is asserted first so
    // that the two indexed reads stay in range.
    ASSERT_EQ (module[0].size(), 3);
    EXPECT_EQ (module[0][1], machine);
    EXPECT_EQ (module[0][2], binary);
}

TEST_F (HostTest, ModuleInfoListsTheSameClassIdentifiers)
{
    const auto json = juce::File (VANTREL_BUNDLE).getChildFile ("Contents/Resources/moduleinfo.json").loadFileAsString();
    // moduleinfo.json is JSON5: drop the trailing commas before parsing it as JSON.
    const auto strict = std::regex_replace (json.toStdString(), std::regex (",(\\s*[}\\]])"), "$1");
    // The pattern removes a comma that only whitespace separates from a closing brace or bracket,
    // and keeps what follows it. For example, "[1, 2, ]" becomes "[1, 2 ]".
    const auto info = juce::JSON::parse (juce::String (strict));
    ASSERT_TRUE (info.isObject());
    // The module is named after its file ("... 32bit" in the 32-bit build); the classes are the same in both.
    EXPECT_EQ (info["Name"].toString(), VANTREL_MODULE_NAME);
    EXPECT_EQ (info["Version"].toString(), "1.0.0");
    EXPECT_EQ (info["Factory Info"]["Vendor"].toString(), "Vantrel");

    // getArray gives null when "Classes" is missing or is not an array, so the pointer is checked
    // before the size.
    const auto* classes = info["Classes"].getArray();
    ASSERT_NE (classes, nullptr);
    ASSERT_EQ (classes->size(), 3);
    const char* const ids[] { componentId, controllerId, compatibilityId };
    const char* const categories[] { "Audio Module Class", "Component Controller Class", "Plugin Compatibility Class" };
    for (int i = 0; i < 3; ++i)
    {
        const auto& entry = classes->getReference (i);
        EXPECT_EQ (entry["CID"].toString(), ids[i]);
        EXPECT_EQ (entry["Category"].toString(), categories[i]);
        // The flags must be 0 for all three classes, matching what the factory reports in the test
        // above.
        EXPECT_EQ ((int) entry["Class Flags"], 0);
    }
}

TEST_F (HostTest, ListsTheParametersInOrderThenBypass)
{
    // Each param record holds the tag, index, VST3 id, name, default, current value and display
    // text, in fields 0 to 6.
    const auto run = host ({ "--list-params" });
    ASSERT_EQ (run.exitCode, 0);
    const auto listed = run.of ("param");
    ASSERT_EQ (listed.size(), parameters.size() + 1);

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const auto& want = parameters[i];
        const auto& got = listed[i];
        SCOPED_TRACE (want.id);
        // The index field must equal the position in the table, which proves the listing order.
        EXPECT_EQ (got[1], juce::String (i));
        EXPECT_EQ (got[2], vst3Id (want.id));
        EXPECT_EQ (got[3], want.name);
        // The tolerance allows for the number being printed as text. On a fresh instance both the
        // default (field 4) and the current value (field 5) must equal the table's default.
        EXPECT_NEAR (got[4].getDoubleValue(), want.normalisedDefault, 1e-6);
        EXPECT_NEAR (got[5].getDoubleValue(), want.normalisedDefault, 1e-6);
        if (want.textAtDefault != nullptr)
        {
            EXPECT_EQ (got[6], want.textAtDefault);
        }
    }
    // The bypass parameter comes last, after all 55 plug-in parameters.
    EXPECT_EQ (listed.back()[3], "Bypass");
}

TEST_F (HostTest, AcceptsMonoAndStereoLayoutsOnly)
{
    // --list-buses prints the bus records, followed by one layout record per tried pair of input
    // and output layouts.
    const auto run = host ({ "--list-buses" });
    ASSERT_EQ (run.exitCode, 0);
    const auto buses = run.of ("bus");
    ASSERT_EQ (buses.size(), 2u);
    EXPECT_EQ (buses[0], juce::StringArray ({ "bus", "input", "0", "Input", "stereo", "enabled" }));
    EXPECT_EQ (buses[1], juce::StringArray ({ "bus", "output", "0", "Output", "stereo", "enabled" }));

    const auto layouts = run.of ("layout");
    // Only pairs with the same layout on both sides, mono or stereo, may be accepted. Every other
    // pair, including a mix of mono and stereo, must be refused.
    EXPECT_EQ (layouts.size(), 9u);
    for (const auto& layout : layouts)
    {
        const bool same = layout[1] == layout[2] && (layout[1] == "mono" || layout[1] == "stereo");
        EXPECT_EQ (layout[3], same ? "accepted" : "refused") << layout[1] << " -> " << layout[2];
    }
}

TEST_F (HostTest, SavedStateRestoresIntoAFreshInstance)
{
    // Values with four decimals: the state keeps each value as "%.4f".
    const std::map<juce::String, double> changed {
        { "hp_freq", 0.25 }, { "lp_mode", 0.4444 }, { "link", 1.0 }, { "lfo1_mode", 0.5625 },
        { "lfo2T_lfo1", 0.125 }, { "seq_offs", 0.75 }, { "seq_unit", 0.1111 }, { "seq10_lpf", 0.9 },
    };
    juce::StringArray arguments;
    // std::map iterates in key order, so the --set arguments come out sorted by id, not in table
    // order. For example, 0.4444 becomes "lp_mode=0.4444".
    for (const auto& [id, value] : changed)
        arguments.addArray ({ "--set", id + "=" + juce::String (value) });
    // The first run only sets values and saves them. The second run is a separate process, so
    // anything it lists must have come through the saved file.
    arguments.addArray ({ "--save-state", file ("state.bin").getFullPathName() });
    ASSERT_EQ (host (arguments).exitCode, 0);

    const auto run = host ({ "--load-state", file ("state.bin").getFullPathName(), "--list-params" });
    ASSERT_EQ (run.exitCode, 0);
    const auto listed = run.of ("param");
    ASSERT_EQ (listed.size(), parameters.size() + 1);
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const auto it = changed.find (parameters[i].id);
        // Parameters that were not changed must come back at their defaults. This catches a
        // restore that also moves neighbouring values.
        const double want = it != changed.end() ? it->second : parameters[i].normalisedDefault;
        // 5e-5 is half of the 1e-4 step that "%.4f" keeps. The choice values are chosen to fit
        // that step, for example 0.5625 = 9/16 (lfo1_mode's tenth of 17 lengths) and 0.4444 ≈ 4/9.
        EXPECT_NEAR (listed[i][5].getDoubleValue(), want, 5e-5) << parameters[i].id;
    }
}

TEST_F (HostTest, ValuesThatAreNoNumberChangeNothing)
{
    // JUCE's controller keeps the NaN a host sends and asks for its text; the processor gets it again when the
    // host renders. The parameters keep their values: their texts, and the sound, are those of a run without it.
    const juce::StringArray common { "--set", "hp_reso=0.5", "--signal", "noise", "--seconds", "1", "--list-params" };
    auto withNan = common;
    // The only difference from the plain run is the two NaN sets, one on a filter parameter and
    // one on an LFO speed, so the listing and the audio can be compared with the plain run.
    withNan.addArray ({ "--set", "hp_freq=nan", "--set", "lfo1_speed=nan", "--render", file ("nan.wav").getFullPathName() });
    auto without = common;
    without.addArray ({ "--render", file ("clean.wav").getFullPathName() });

    const auto run = host (withNan);
    ASSERT_EQ (run.exitCode, 0);
    ASSERT_EQ (host (without).exitCode, 0);
    const auto listed = run.of ("param");
    ASSERT_EQ (listed.size(), parameters.size() + 1);
    // Row 0 is hp_freq and row 8 is lfo1_speed, the first LFO row after the 8 filter rows. Both
    // must still show their default texts after receiving NaN.
    EXPECT_EQ (listed[0][6], "20.0 Hz");
    EXPECT_EQ (listed[8][6], "2.00 Hz");

    // std::equal compares the samples exactly, so any audible or inaudible effect of the NaN fails
    // the test.
    const auto audio = readWav (file ("nan.wav")), clean = readWav (file ("clean.wav"));
    ASSERT_EQ (audio.getNumSamples(), clean.getNumSamples());
    for (int c = 0; c < audio.getNumChannels(); ++c)
        EXPECT_TRUE (std::equal (audio.getReadPointer (c), audio.getReadPointer (c) + audio.getNumSamples(),
                                 clean.getReadPointer (c)))
            << "channel " << c;
}

// Each entry maps the typed text to the text the parameter must read afterwards. The two can
// differ: "+25" reads "+25 " and "0" reads "  0 ", padded by the parameter's own formatting. Text
// that cannot be read, such as "junk", must leave lp_freq reading "20 kHz".
TEST_F (HostTest, TypedTextLandsWhereItReads)
{
    // Through JUCE's controller, as a host's generic parameter view reads typed text.
    const std::map<juce::String, std::pair<juce::String, juce::String>> typed {
        { "hp_freq", { "632 Hz", "632 Hz" } }, { "hp_reso", { "50 %", "50 %" } }, { "lfo1_phase", { "+25", "+25 " } },
        { "seq_offs", { "0", "  0 " } },      { "lp_mode", { "24 dB/oct", "24 dB/oct" } }, { "lp_freq", { "junk", "20 kHz" } },
    };
    juce::StringArray arguments { "--list-params" };
    for (const auto& [id, texts] : typed)
        arguments.addArray ({ "--type", id + "=" + texts.first });

    const auto run = host (arguments);
    ASSERT_EQ (run.exitCode, 0);
    const auto listed = run.of ("param");
    ASSERT_EQ (listed.size(), parameters.size() + 1);
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        // Only the typed parameters are checked. The others keep their defaults, which other tests
        // cover.
        if (const auto it = typed.find (parameters[i].id); it != typed.end())
        {
            EXPECT_EQ (listed[i][6], it->second.second) << parameters[i].id << " typed '" << it->second.first << "'";
        }
    }
}

using HostTestInCommaLocale = testlocale::InCommaDecimalLocale<HostTest>;

// A host in the user's locale, here one with a decimal comma, lists what a host in the "C" locale lists, and text
// typed there with a decimal comma lands where the same text with a point lands.
TEST_F (HostTestInCommaLocale, ListsTheTextsOfTheCLocaleAndReadsADecimalComma)
{
    // The first text is typed in the "C" locale and the second, with a decimal comma, in the comma
    // locale. Both runs must list the point form.
    const std::map<juce::String, std::pair<juce::String, juce::String>> typed {
        { "hp_freq", { "1.5 kHz", "1,5 kHz" } }, { "lp_freq", { "5.0 kHz", "5,0 kHz" } },
        { "lfo1_speed", { "0.80 Hz", "0,80 Hz" } }, { "lfo2_speed", { "5.0 Hz", "5,0 Hz" } },
    };
    // The host is started through env with LC_ALL set, so only the child process gets the locale.
    // This is why the command is built with runProgram and not with host().
    auto listIn = [&] (const char* localeName, bool withComma)
    {
        juce::StringArray command { "env", juce::String ("LC_ALL=") + localeName };
        command.addArray (hostCommand());
        command.addArray ({ "--plugin", VANTREL_BUNDLE, "--list-params" });
        for (const auto& [id, texts] : typed)
            command.addArray ({ "--type", id + "=" + (withComma ? texts.second : texts.first) });
        return runProgram (command);
    };

    const auto inC = listIn ("C", false);
    const auto inCommaLocale = listIn (testlocale::commaDecimal, true);
    ASSERT_EQ (inC.exitCode, 0);
    ASSERT_EQ (inCommaLocale.exitCode, 0);
    // Every record, not only the parameters, must match line for line, joined with tabs so that
    // any field difference shows in the message.
    ASSERT_EQ (inCommaLocale.records.size(), inC.records.size());
    for (size_t i = 0; i < inC.records.size(); ++i)
        EXPECT_EQ (inCommaLocale.records[i].joinIntoString ("\t"), inC.records[i].joinIntoString ("\t"));

    const auto listed = inC.of ("param");
    ASSERT_EQ (listed.size(), parameters.size() + 1);
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        if (const auto it = typed.find (parameters[i].id); it != typed.end())
        {
            // After a typed comma value, the C-locale run's text must equal the text typed with a
            // point, which shows that the comma was read as a decimal separator.
            EXPECT_EQ (listed[i][6], it->second.first) << parameters[i].id;
        }
    }
}

TEST_F (HostTest, RendersEveryTransportAndLayout)
{
    struct Case { const char* channels; const char* position; const char* block; };
    // The cases cover mono and stereo, a moving play head, one that is not moving and one that is
    // absent, and block sizes including 100, which is not a power of two.
    const Case cases[] { { "2", "moving", "512" }, { "1", "moving", "100" }, { "2", "none", "64" }, { "2", "absent", "1024" } };
    // 44100 × 0.5 gives the 22050 samples expected from each render.
    const double rate = 44100.0, seconds = 0.5;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.channels) + " channels, position " + c.position + ", block " + c.block);
        const auto out = file ("out.wav");
        // The lowpass gets LFO 1 modulation at 140 BPM, so each transport case also drives the
        // tempo-dependent path.
        const auto run = host ({ "--set", "lfo1T_lpf=0.9", "--render", out.getFullPathName(), "--signal", "noise",
                                 "--seconds", juce::String (seconds), "--rate", juce::String (rate), "--channels",
                                 c.channels, "--block", c.block, "--position", c.position, "--tempo", "140" });
        ASSERT_EQ (run.exitCode, 0);

        double readRate = 0.0;
        const auto audio = readWav (out, &readRate);
        // The WAV file stores the rate as an integer, so 44100.0 comes back exactly and an exact
        // comparison is valid.
        EXPECT_EQ (readRate, rate);
        EXPECT_EQ (audio.getNumChannels(), juce::String (c.channels).getIntValue());
        ASSERT_EQ (audio.getNumSamples(), (int) (rate * seconds));
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        {
            const auto* samples = audio.getReadPointer (ch);
            EXPECT_TRUE (std::all_of (samples, samples + audio.getNumSamples(), [] (float s) { return std::isfinite (s); }));
            // An RMS above 0.01 on every channel shows that noise went through and was not
            // silenced or muted by the layout.
            EXPECT_GT (audio.getRMSLevel (ch, 0, audio.getNumSamples()), 0.01f);
        }
    }
}

TEST_F (HostTest, TimesTheProcessCallsWithoutChangingTheSound)
{
    // Timing runs as a playing host (real-time, denormals flushed) and must hear the same as an offline render.
    const juce::StringArray common { "--set", "lfo1T_lpf=0.9", "--signal", "noise", "--seconds", "1.5" };
    // The extra arguments come first, then the shared settings, so each run differs only in --time
    // and --render.
    auto withArguments = [&common] (juce::StringArray extra)
    {
        extra.addArray (common);
        return host (extra);
    };

    const auto timedOnly = withArguments ({ "--time" });
    ASSERT_EQ (timedOnly.exitCode, 0);
    const auto records = timedOnly.of ("time");
    ASSERT_EQ (records.size(), 1u);
    // The time record holds the tag, CPU milliseconds, rendered seconds, milliseconds per second
    // and output RMS.
    ASSERT_EQ (records[0].size(), 5);
    const double cpuMs = records[0][1].getDoubleValue(), seconds = records[0][2].getDoubleValue();
    EXPECT_GT (cpuMs, 0.0);
    EXPECT_DOUBLE_EQ (seconds, 1.5);
    // Field 3 must be CPU time per rendered second. For example, 3 ms over 1.5 s gives 2.
    EXPECT_NEAR (records[0][3].getDoubleValue(), cpuMs / seconds, 1e-3);
    EXPECT_GT (records[0][4].getDoubleValue(), 0.01); // the output RMS: the plug-in did pass sound

    const auto timedWav = file ("timed.wav"), renderedWav = file ("rendered.wav");
    ASSERT_EQ (withArguments ({ "--time", "--render", timedWav.getFullPathName() }).exitCode, 0);
    ASSERT_EQ (withArguments ({ "--render", renderedWav.getFullPathName() }).exitCode, 0);
    const auto timed = readWav (timedWav), rendered = readWav (renderedWav);
    ASSERT_EQ (timed.getNumChannels(), rendered.getNumChannels());
    ASSERT_EQ (timed.getNumSamples(), rendered.getNumSamples());
    for (int c = 0; c < timed.getNumChannels(); ++c)
        EXPECT_EQ (std::memcmp (timed.getReadPointer (c), rendered.getReadPointer (c), sizeof (float) * (size_t) timed.getNumSamples()), 0);
}

TEST_F (HostTest, RefusesBadCommandLines)
{
    struct Case { juce::StringArray arguments; int exitCode; };
    // A malformed command line (unknown option, a --set or --type without "=", or an unsupported
    // channel count) must exit with 2. A well-formed request that fails, such as an unknown id, an
    // unreadable value or a missing state file, must exit with 1.
    const Case cases[] {
        { { "--no-such-option" }, 2 },
        { { "--set", "lp_freq" }, 2 },
        { { "--channels", "3", "--render", "x.wav" }, 2 },
        { { "--set", "no_such_parameter=0.5" }, 1 },
        { { "--set", "lp_freq=loud" }, 1 },
        { { "--type", "lp_freq" }, 2 },
        { { "--type", "no_such_parameter=1 kHz" }, 1 },
        { { "--load-state", "/nonexistent/state.bin" }, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (host (c.arguments).exitCode, c.exitCode) << c.arguments.joinIntoString (" ");
    // The command is built by hand so that a missing bundle path can be given with --plugin.
    auto missingBundle = hostCommand();
    missingBundle.addArray ({ "--plugin", "/nonexistent.vst3", "--list-params" });
    EXPECT_EQ (runProgram (missingBundle).exitCode, 1);
}

TEST_F (HostTest, SnapshotsTheEditorInARealWindow)
{
    const auto png = file ("editor.png");
    juce::StringArray command;
    // With no display, the host runs under xvfb-run. The -a option picks a free display number,
    // and the screen is large enough for the editor window.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        command.addArray ({ "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24" });
    command.addArray (hostCommand());
    command.addArray ({ "--plugin", VANTREL_BUNDLE, "--snapshot", png.getFullPathName().toRawUTF8() });

    // Counts the distinct ARGB colours on every 4th pixel in each direction. An invalid image has
    // no pixels and counts 0, so it also triggers another attempt.
    auto coloursIn = [] (const juce::Image& image)
    {
        std::set<juce::uint32> colours;
        for (int y = 0; y < image.getHeight(); y += 4)
            for (int x = 0; x < image.getWidth(); x += 4)
                colours.insert (image.getPixelAt (x, y).getARGB());
        return colours.size();
    };

    // xvfb-run -a can lose the race for a display number to a parallel test, and a display shared with other
    // tests can be slow to show the window: try again.
    int exitCode = -1;
    juce::Image image;
    // exitCode starts at -1, so at least one attempt runs. The loop stops after a successful run
    // whose snapshot shows more than two colours, or after three attempts.
    for (int attempt = 0; attempt < 3 && (exitCode != 0 || coloursIn (image) <= 2); ++attempt)
    {
        exitCode = runProgram (command).exitCode;
        image = juce::ImageFileFormat::loadFrom (png);
    }
    ASSERT_EQ (exitCode, 0);
    ASSERT_TRUE (image.isValid());
    // The editor's size is fixed at 266 × 546.
    EXPECT_EQ (image.getWidth(), 266);
    EXPECT_EQ (image.getHeight(), 546);
    EXPECT_GT (coloursIn (image), 2u) << "the window shows no drawing";
}
