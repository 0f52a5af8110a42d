/*
 * Tests how a processor saves and loads its host state chunk and how its program list goes through
 * that same load. `ChunkProcessor` registers four parameters, one of them without an ID; `save`
 * and `load` wrap `getStateInformation` and `setStateInformation`, and `chunk` builds the bytes by
 * hand so that tests can forge the magic or the stored length. The tests check the exact saved
 * bytes, rounding to four decimals, unknown attributes kept and written back sorted, limits on
 * parsed values, unreadable or too deeply nested chunks leaving everything as it was, very large
 * chunks, the descriptive attributes and program selection. Each load, even one that fails, must
 * leave `updateRequested` set.
 */
#include <gtest/gtest.h>

#include "RecordingProcessor.h"
#include "framework/AudioParameterFloatVantrel.h"
#include "framework/StateChunkReader.h"
#include "platform/Platform.h"

#include <pthread.h>
#include <pwd.h>
#include <unistd.h>

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <regex>

namespace
{
    /** A parameter without an ID: the state chunk skips it. */
    class ParameterWithoutID : public juce::AudioProcessorParameter
    {
    public:
        float getValue() const override { return value; }
        void setValue (float newValue) override { value = newValue; }
        float getDefaultValue() const override { return 0.25f; }
        juce::String getName (int) const override { return "Without ID"; }
        juce::String getLabel() const override { return {}; }
        float getValueForText (const juce::String&) const override { return 0.0f; }

        // Starts at its default, so a load that skips this parameter leaves 0.25 in place, which
        // the round-trip test checks.
        float value = 0.25f;
    };

    /** Parameters in registration order: b_gain (1/29), a_mode (on), one without an ID, c_freq (0.5). */
    struct ChunkProcessor : RecordingProcessor
    {
        ChunkProcessor()
        {
            // The default 1/29 is about 0.034483, which the save writes with four decimals as
            // 0.0345.
            addParameter (gain = new juce::AudioParameterFloatVantrel ("b_gain", "Gain", 0.0f, 1.0f, 1.0f / 29.0f, percent, ""));
            addParameter (mode = new juce::AudioParameterBool (juce::ParameterID { "a_mode", 0 }, "Mode", true));
            addParameter (withoutID = new ParameterWithoutID());
            addParameter (freq = new juce::AudioParameterFloatVantrel ("c_freq", "Freq", 20.0f, 20000.0f, 0.5f, frequency, ""));
        }

        /** Processes one sample, which consumes a pending update request. */
        void runOneSample()
        {
            // One silent stereo sample is enough: after it the tests expect `updateRequested` to
            // be false, so any later true comes from the call under test.
            juce::AudioBuffer<float> buffer (2, 1);
            buffer.clear();
            juce::MidiBuffer midi;
            processBlock (buffer, midi);
        }

        juce::AudioParameterFloatVantrel* gain = nullptr;
        juce::AudioParameterBool* mode = nullptr;
        ParameterWithoutID* withoutID = nullptr;
        juce::AudioParameterFloatVantrel* freq = nullptr;
    };

    std::string save (juce::AudioProcessorVantrel& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        // Copies every byte, the trailing NUL included, so tests can slice the header and compare
        // whole chunks.
        return std::string ((const char*) block.getData(), block.getSize());
    }

    void load (juce::AudioProcessorVantrel& p, const std::string& bytes)
    {
        p.setStateInformation (bytes.data(), (int) bytes.size());
    }

    /** A chunk in JUCE's binary XML layout; the stored length and the magic can be forged. */
    std::string chunk (const std::string& xml, std::optional<int32_t> storedLength = {}, const char* magic = "VC2!")
    {
        // The declaration and one space come before the element, as in the chunk that the save
        // writes.
        const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + xml;
        // A negative stored length wraps when cast: -5 becomes 0xFFFFFFFB, far more than the bytes
        // that follow.
        const auto length = (uint32_t) storedLength.value_or ((int32_t) text.size());
        std::string bytes (magic, 4);
        // Writes the length little-endian: a length of 300 gives the bytes 0x2C, 0x01, 0x00, 0x00.
        for (int i = 0; i < 4; ++i)
            bytes += (char) ((length >> (8 * i)) & 0xff);
        // The NUL is not counted in the length, so a whole chunk is always its length plus 9
        // bytes.
        return bytes + text + '\0';
    }

    std::unique_ptr<juce::XmlElement> parse (const std::string& bytes)
    {
        // JUCE's own reader, used here only on chunks the processor has just saved.
        return juce::AudioProcessor::getXmlFromBinary (bytes.data(), (int) bytes.size());
    }

    std::vector<std::string> attributeNames (const juce::XmlElement& e)
    {
        std::vector<std::string> names;
        // Keeps the attributes in stored order, so tests can check the order the save writes them
        // in.
        for (int i = 0; i < e.getNumAttributes(); ++i)
            names.push_back (e.getAttributeName (i).toStdString());
        return names;
    }

    std::string expectedDaw()
    {
        // Uses the same derivation the processor uses, so the expectation holds whatever host runs
        // the tests.
        return juce::AudioProcessorVantrel::dawFromHostPath (
            juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFullPathName());
    }

    std::string expectedUserName()
    {
        // The login name of the effective user from the password database, or empty when there is
        // no entry.
        const passwd* entry = getpwuid (geteuid());
        return entry != nullptr ? entry->pw_name : "";
    }

    // The layout `date_modified` must have: date and time to the second in UTC, ending in Z.
    const std::regex utcDate ("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z");

    /** Runs work on a thread with a stack of the given size and waits for it. */
    void runOnThreadWithStack (size_t stackBytes, std::function<void()> work)
    {
        // A pthread is used because its stack size can be set. Each failed ASSERT returns from
        // this function, so the thread is joined only if it was created.
        pthread_attr_t attributes;
        ASSERT_EQ (pthread_attr_init (&attributes), 0);
        ASSERT_EQ (pthread_attr_setstacksize (&attributes, stackBytes), 0);
        pthread_t thread;
        // A lambda without captures converts to the plain function pointer that `pthread_create`
        // needs; `work` outlives the thread because of the join below.
        auto run = [] (void* w) -> void*
        {
            (*static_cast<std::function<void()>*> (w))();
            return nullptr;
        };
        ASSERT_EQ (pthread_create (&thread, &attributes, run, &work), 0);
        pthread_join (thread, nullptr);
        pthread_attr_destroy (&attributes);
    }
} // namespace

TEST (HostStateChunk, SaveWritesTheExactBytes)
{
    ChunkProcessor p;
    // Two saves of an unchanged processor, to show that only the date differs between them.
    const std::string first = save (p);
    const std::string second = save (p);

    // More than the 8-byte header and the trailing NUL, so some text is there.
    ASSERT_GT (first.size(), 9u);
    EXPECT_EQ (first.substr (0, 4), "VC2!");
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= (uint32_t) (uint8_t) first[(size_t) (4 + i)] << (8 * i);
    // 9 = 4 magic bytes + 4 length bytes + 1 trailing NUL.
    EXPECT_EQ (length, first.size() - 9);
    EXPECT_EQ (first.back(), '\0');

    // The date is the only part that may change between two saves.
    const std::regex dateAttribute ("date_modified=\"([^\"]*)\"");
    const std::string text = first.substr (8, length);
    std::smatch date;
    ASSERT_TRUE (std::regex_search (text, date, dateAttribute));
    EXPECT_TRUE (std::regex_match (date[1].str(), utcDate)) << date[1];

    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <settings b_gain=\"0.0345\" a_mode=\"1.0000\" "
                                 "c_freq=\"0.5000\" date_modified=\"D\" daw=\"" + expectedDaw() + "\" "
                                 "plugin=\"Vantrel Halcyra Filter\" pluginversion=\"235\" samplerate=\"0\" "
                                 "username=\"" + expectedUserName() + "\"/>";
    // With the date masked, every other byte must match: parameters in registration order, the
    // parameter without an ID left out, and samplerate 0 because no rate was set.
    EXPECT_EQ (std::regex_replace (text, dateAttribute, "date_modified=\"D\""), expected);
    EXPECT_EQ (std::regex_replace (first, dateAttribute, ""), std::regex_replace (second, dateAttribute, ""));
}

TEST (HostStateChunk, RoundTripKeepsFourDecimals)
{
    ChunkProcessor source;
    source.mode->setValueNotifyingHost (0.0f);
    source.freq->setValueNotifyingHost (0.123456f);

    ChunkProcessor target;
    target.gain->setValueNotifyingHost (0.9f);
    // The chunk must overwrite this 0.9 with the saved default.
    load (target, save (source));

    // The value read back is the four-decimal text 0.0345, not 1/29 itself.
    EXPECT_EQ (target.gain->get(), 0.0345f);
    EXPECT_FALSE (target.mode->get());
    // 0.123456 is written as 0.1235 and read back as that.
    EXPECT_EQ (target.freq->get(), 0.1235f);
    EXPECT_EQ (target.withoutID->value, 0.25f);
}

TEST (HostStateChunk, LoadKeepsUnknownAttributesAndWritesThemBackSorted)
{
    // The tag compares without regard to case; attribute names are exact, so B_GAIN is kept, not applied.
    for (const char* tag : { "settings", "SETTINGS" })
    {
        SCOPED_TRACE (tag);
        ChunkProcessor p;
        // `empty` has an empty value and is not kept; the old `date_modified` and `pluginversion`
        // are replaced on save.
        load (p, chunk (std::string ("<") + tag + " zz=\"last\" Zeta=\"z\" b_gain=\"0.25\" alpha=\"a\" empty=\"\" "
                                                  "B_GAIN=\"0.9\" date_modified=\"old\" pluginversion=\"1\"/>"));
        EXPECT_EQ (p.gain->get(), 0.25f);
        EXPECT_EQ (p.settings.count ("empty"), 0u);

        const auto saved = parse (save (p));
        ASSERT_NE (saved, nullptr);
        // Parameters come first in registration order, then kept and descriptive keys in ascending
        // byte order, where upper case sorts before lower: B_GAIN and Zeta come before alpha.
        EXPECT_EQ (attributeNames (*saved),
                   (std::vector<std::string> { "b_gain", "a_mode", "c_freq", "B_GAIN", "Zeta", "alpha", "date_modified", "daw",
                                               "plugin", "pluginversion", "samplerate", "username", "zz" }));
        EXPECT_EQ (saved->getStringAttribute ("B_GAIN"), "0.9");
        EXPECT_EQ (saved->getStringAttribute ("b_gain"), "0.2500");
        EXPECT_EQ (saved->getStringAttribute ("zz"), "last");
        EXPECT_EQ (saved->getStringAttribute ("pluginversion"), "235");
        EXPECT_NE (saved->getStringAttribute ("date_modified"), "old");
        // An attribute that set a parameter is not kept as text.
        EXPECT_EQ (p.settings.count ("b_gain"), 0u);
    }
}

TEST (HostStateChunk, LoadReadsValuesByIdAndLimitsThem)
{
    struct Case
    {
        const char* text;
        float expected;
    };

    const Case cases[] = {
        { "0.0345", 0.0345f }, { " 0.25", 0.25f }, { "1", 1.0f }, { "1.5", 1.0f }, { "-3", 0.0f }, { "nan", 0.0f },
        { "no number", 0.0f }, { "inf", 1.0f }, { "-inf", 0.0f }, { "1e300", 1.0f }, { "-1e300", 0.0f },
        { "0.25 and more", 0.25f }, { "", 0.0f },
        // Exponents past an int (found by the state chunk fuzzer: JUCE's own reader overflows on them).
        { "0.78E999999999999", 1.0f }, { "0.78E-999999999999", 0.0f }, { "1e-2147483649", 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        ChunkProcessor p;
        // Moves freq away from its default and clears the pending update, so both the untouched
        // freq and the later update request can be checked.
        p.freq->setValueNotifyingHost (0.7f); // not its default: a missing attribute keeps the current value
        p.runOneSample();
        ASSERT_FALSE (p.updateRequested.load());

        load (p, chunk (std::string ("<settings b_gain=\"") + c.text + "\"/>"));

        // Values are clamped to 0..1 and read from the leading number: "1.5" gives 1, "-inf" gives
        // 0, "0.25 and more" gives 0.25; "nan" and text with no number give 0.
        EXPECT_EQ (p.gain->get(), c.expected);
        EXPECT_EQ (p.freq->get(), 0.7f);
        EXPECT_TRUE (p.updateRequested.load());
    }
}

TEST (HostStateChunk, ChunkThatCannotBeReadChangesNothingButRequestsAnUpdate)
{
    const std::string element = "<settings b_gain=\"0.75\"/>";

    struct Case
    {
        const char* name;
        std::string bytes;
    };

    const Case cases[] = {
        { "garbage", "this is not a state chunk at all, only text" },
        { "size 0", "" },
        { "header only", chunk (element).substr (0, 8) },
        { "other magic", chunk (element, {}, "VC1!") },
        { "stored length 0", chunk (element, 0) },
        { "negative stored length", chunk (element, -5) },
        { "text that does not parse", chunk ("<settings b_gain=\"0.75/>") },
        { "no element", chunk ("") },
        { "other element", chunk ("<preset b_gain=\"0.75\"/>") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ChunkProcessor p;
        // Loads a good chunk first so there are parameter values and kept text for the bad chunk
        // to leave alone.
        load (p, chunk ("<settings b_gain=\"0.25\" kept=\"yes\"/>"));
        p.freq->setValueNotifyingHost (0.7f);
        p.runOneSample();
        const auto settingsBefore = p.settings;

        // Size 0 is passed as a null pointer, not as the data of an empty string.
        if (c.bytes.empty())
            p.setStateInformation (nullptr, 0);
        else
            load (p, c.bytes);

        EXPECT_EQ (p.gain->get(), 0.25f);
        EXPECT_EQ (p.freq->get(), 0.7f);
        EXPECT_EQ (p.settings, settingsBefore);
        // Even a chunk that is rejected requests an update.
        EXPECT_TRUE (p.updateRequested.load());
    }
}

TEST (HostStateChunk, NestingDeeperThanTheFormatNeedsDoesNotLoad)
{
    // JUCE's XML reader recurses once per nested element (and without end into an entity that names itself): on a
    // host thread with a small stack such a chunk took the host down. A chunk with a few levels still loads.
    auto nested = [] (int levels)
    {
        std::string open, close;
        // The count starts at 1 because `settings` is itself a level: nested (2) holds one child.
        for (int i = 1; i < levels; ++i)
        {
            open += "<child>";
            close += "</child>";
        }
        return "<settings b_gain=\"0.75\" kept=\"new\">" + open + close + "</settings>";
    };

    struct Case
    {
        const char* name;
        std::string xml;
        bool loads;
    };

    const Case cases[] = {
        { "a child element", nested (2), true },
        { "a few levels", "<settings b_gain=\"0.75\" kept=\"new\"><a><b/>text<c d=\"1\"/></a><a/></settings>", true },
        { "as deep as allowed", nested (juce::StateChunkReader::maxDepth), true },
        { "one level deeper", nested (juce::StateChunkReader::maxDepth + 1), false },
        { "100,000 levels", nested (100000), false },
        { "an entity that names itself",
          "<!DOCTYPE settings [<!ENTITY a \"&xa;\">]><settings b_gain=\"0.75\" kept=\"&a;\"/>", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ChunkProcessor p;
        load (p, chunk ("<settings b_gain=\"0.25\" kept=\"old\"/>"));
        p.freq->setValueNotifyingHost (0.7f);
        p.runOneSample();

        // A 256 KiB stack: a reader that recursed once per level would run out of stack on the
        // 100,000-level case.
        runOnThreadWithStack (256 * 1024, [&] { load (p, chunk (c.xml)); });

        EXPECT_EQ (p.gain->get(), c.loads ? 0.75f : 0.25f);
        EXPECT_EQ (p.settings["kept"], c.loads ? "new" : "old");
        // Loading fails as a whole: kept text is neither lost nor added.
        EXPECT_EQ (p.settings.size(), 2u);
        EXPECT_EQ (p.freq->get(), 0.7f);
        EXPECT_TRUE (p.updateRequested.load());
    }
}

TEST (HostStateChunk, HundredThousandKeptAttributesLoadSaveAndReload)
{
    // Run by CTest under a time limit: loading and saving such a chunk took minutes when its attributes were
    // looked up one by one. Names in no order, repeated names, empty values and texts that need escaping.
    constexpr int extra = 100000;
    std::vector<int> order (extra);
    for (int i = 0; i < extra; ++i)
        order[(size_t) i] = i;
    // A fixed seed, so the names arrive out of order but the same way on every run.
    std::shuffle (order.begin(), order.end(), std::mt19937 (7));

    std::string xml = "<settings b_gain=\"0.25\"";
    std::map<juce::String, juce::String> expectedKept;
    for (int n = 0; n < extra; ++n)
    {
        const int i = order[(size_t) n];
        // Numbers ending in 999 reuse the one before, which makes some names repeat: i = 2998 and
        // i = 2999 both give "k2998". When i is a multiple of 3 the K is upper case, so i = 999
        // gives "K998" beside "k998".
        const std::string name = (i % 3 == 0 ? "K" : "k") + std::to_string (i % 1000 == 999 ? i - 1 : i);
        const std::string index = std::to_string (n);
        const bool empty = i % 777 == 0;
        // The value is n followed by escaped characters and a UTF-8 é; every i divisible by 777
        // gets an empty value, which is not kept.
        xml += " " + name + "=\"" + (empty ? "" : index + " &amp;&lt;&quot;'&#10;\xc3\xa9") + "\"";
        if (! empty)
            expectedKept[juce::String (name)] = juce::String::fromUTF8 ((index + " &<\"'\n\xc3\xa9").c_str());
    }
    xml += " b_gain=\"0.9\" B_GAIN=\"0.5\"/>";
    expectedKept["b_gain"] = "0.9"; // a later attribute of the same name overwrites the kept text
    expectedKept["B_GAIN"] = "0.5";

    ChunkProcessor p;
    p.freq->setValueNotifyingHost (0.7f);
    load (p, chunk (xml));
    // Only the first attribute with the ID is applied; the later b_gain=0.9 is kept as text.
    EXPECT_EQ (p.gain->get(), 0.25f); // the first attribute with the ID
    EXPECT_EQ (p.freq->get(), 0.7f);
    ASSERT_EQ (p.settings, expectedKept);

    // The save: the parameters in their order, then every kept and descriptive key in ascending order.
    const std::string saved = save (p);
    // Reads the saved bytes back in stored order, which the JUCE parse would not check so
    // directly.
    const auto written = juce::StateChunkReader::read (saved.data(), (int) saved.size());
    ASSERT_EQ (written.outcome, juce::StateChunkReader::Outcome::element);
    auto expectedWritten = expectedKept;
    // The written b_gain comes from the parameter, so the kept text for that name is not written.
    expectedWritten.erase ("b_gain");
    for (const char* key : { "date_modified", "daw", "plugin", "pluginversion", "samplerate", "username" })
        expectedWritten[key] = p.settings[key];
    // 3 = the parameters that have an ID.
    ASSERT_EQ (written.attributes.size(), 3 + expectedWritten.size());
    EXPECT_EQ (written.attributes[0].name + "=" + written.attributes[0].value, "b_gain=0.2500");
    EXPECT_EQ (written.attributes[1].name + "=" + written.attributes[1].value, "a_mode=1.0000");
    EXPECT_EQ (written.attributes[2].name + "=" + written.attributes[2].value, "c_freq=0.7000");
    size_t i = 3;
    for (const auto& [key, value] : expectedWritten)
    {
        ASSERT_EQ (written.attributes[i].name, key);
        ASSERT_EQ (written.attributes[i].value, value);
        ++i;
    }

    // The reload gives the same values and, saved again, the same chunk (the date aside).
    ChunkProcessor reloaded;
    load (reloaded, saved);
    EXPECT_EQ (reloaded.gain->get(), 0.25f);
    EXPECT_EQ (reloaded.freq->get(), 0.7f);
    const std::regex date ("date_modified=\"[^\"]*\"");
    const auto withoutDate = [&] (const std::string& bytes)
    {
        const auto at = bytes.find ("date_modified=\"");
        // 15 is the length of `date_modified="`; the cut runs from the attribute up to its closing
        // quote.
        return bytes.substr (0, at) + bytes.substr (bytes.find ('"', at + 15));
    };
    EXPECT_EQ (withoutDate (save (reloaded)), withoutDate (saved));
}

TEST (HostStateChunk, ValueOfTwoMillionReferencesLoadsSavesAndReloads)
{
    // Run by CTest under a time limit: each character a reference gave took time growing with the length of the
    // value read so far, so that 400,000 references took seconds to load, and these two million minutes.
    constexpr int references = 2000000;
    std::string written, expected;
    for (int i = 0; i < references; ++i)
    {
        // Each reference stands for é, whose UTF-8 form is the two bytes added to `expected`.
        written += "&#233;";
        expected += "\xc3\xa9";
    }
    const auto expectedValue = juce::String::fromUTF8 (expected.c_str(), (int) expected.size());

    ChunkProcessor p;
    load (p, chunk ("<settings b_gain=\"0.25\" note=\"" + written + "\" zz=\"last\"/>"));
    EXPECT_EQ (p.gain->get(), 0.25f);
    EXPECT_EQ (p.settings["zz"], "last");
    ASSERT_TRUE (p.settings["note"] == expectedValue);

    // The save writes the value back as it was written; the reload reads it again.
    const std::string saved = save (p);
    // The save escapes é again as a reference, so the value appears exactly as it was loaded.
    EXPECT_NE (saved.find (" note=\"" + written + "\" "), std::string::npos);
    ChunkProcessor reloaded;
    load (reloaded, saved);
    EXPECT_EQ (reloaded.gain->get(), 0.25f);
    EXPECT_TRUE (reloaded.settings["note"] == expectedValue);
}

TEST (HostStateChunk, DescriptiveAttributes)
{
    // samplerate: the whole-number part of the host's rate, "0" before there is one.
    struct RateCase
    {
        // Empty means no rate is ever set.
        std::optional<double> rate;
        const char* expected;
    };

    // The rate is truncated, not rounded: 48000.9 gives 48000, and NaN gives 0.
    const RateCase rates[] = {
        { {}, "0" },
        { 44100.0, "44100" },
        { 48000.9, "48000" },
        { std::numeric_limits<double>::quiet_NaN(), "0" },
    };

    for (const auto& r : rates)
    {
        SCOPED_TRACE (r.expected);
        ChunkProcessor p;
        if (r.rate)
            p.setRateAndBufferSizeDetails (*r.rate, 512);
        const auto saved = parse (save (p));
        ASSERT_NE (saved, nullptr);
        EXPECT_EQ (saved->getStringAttribute ("samplerate"), r.expected);
        EXPECT_TRUE (std::regex_match (saved->getStringAttribute ("date_modified").toStdString(), utcDate));
    }

    EXPECT_EQ (vantrel::platform::utcTimestamp (0), "1970-01-01T00:00:00Z");
    EXPECT_EQ (vantrel::platform::utcTimestamp (951827696), "2000-02-29T12:34:56Z");
    // 2147483648 is 2^31 seconds, one past what a signed 32-bit count can hold.
    EXPECT_EQ (vantrel::platform::utcTimestamp (2147483648LL), "2038-01-19T03:14:08Z");
}

TEST (HostStateChunk, DawIsTheSecondHalfOfTheHostPath)
{
    struct Case
    {
        const char* path;
        const char* expected;
    };

    const Case cases[] = {
        { "C:\\Program Files\\Studio\\studio.exe", "Studio/studio.exe" },
        { "C:\\studio.exe", "studio.exe" },
        { "C:/Program Files\\Studio/studio.exe", "Studio/studio.exe" },
        { "/usr/bin/studio", "bin/studio" },
        { "/studio", "studio" },
        { "studio", "" },
        { "", "" },
        { "a/b/", "b" },
        { "a//b", "/b" },
        { "//", "" },
        { "1/2/3/4/5/6/7/8", "5/6/7/8" },
        { "1/2/3/4/5/6/7", "4/5/6/7" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (juce::AudioProcessorVantrel::dawFromHostPath (c.path), c.expected) << c.path;
}

TEST (ProgramList, AppliesAProgramThroughTheStateLoad)
{
    ChunkProcessor p;
    // Each program is a name and the attribute text for a load; "Broken" lacks its closing quote.
    p.programs = { { "Default", "" }, { "Quiet", "b_gain=\"0.25\" note=\"quiet\"" }, { "Broken", "b_gain=\"0.75" } };

    p.setCurrentProgram (1); // an update is pending: the index is only recorded
    EXPECT_EQ (p.getCurrentProgram(), 1);
    EXPECT_EQ (p.gain->get(), 1.0f / 29.0f);

    // Clears the pending update so that selecting the program again applies it.
    p.runOneSample();
    p.setCurrentProgram (1);
    EXPECT_EQ (p.gain->get(), 0.25f);
    EXPECT_EQ (p.settings["note"], "quiet");
    EXPECT_EQ (p.lastLoadedProgram, 1);
    EXPECT_TRUE (p.updateRequested.load());

    p.runOneSample();
    p.gain->setValueNotifyingHost (0.5f);
    p.setCurrentProgram (1); // the program last applied is not applied again
    EXPECT_EQ (p.gain->get(), 0.5f);
    EXPECT_FALSE (p.updateRequested.load());

    p.setCurrentProgram (2); // does not parse: nothing changes, but an update is requested as for any load
    EXPECT_EQ (p.getCurrentProgram(), 2);
    EXPECT_EQ (p.gain->get(), 0.5f);
    EXPECT_TRUE (p.updateRequested.load());

    // An index with no program is ignored, and its name is empty.
    p.setCurrentProgram (7);
    EXPECT_EQ (p.getCurrentProgram(), 2);
    EXPECT_EQ (p.getProgramName (7), "");
}
