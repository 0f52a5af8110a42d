/*
 * Checks juce::StateChunkReader against JUCE's own reader, juce::AudioProcessor::getXmlFromBinary.
 * Each test wraps a text in a chunk with chunk(), hands the same bytes to both readers, and
 * compares the outcome, the tag name, the attributes in order and the depth. Some texts would make
 * JUCE's reader overflow its stack, never return or read past the text. For those the test states
 * the expected Outcome directly: tooDeep, declaresEntities, referenceCutOff or unreadableText.
 * repeat() and nested() build the long and deeply nested texts, and each bare text is also tried
 * behind the declaration, since that changes which texts are refused.
 */
#include <gtest/gtest.h>

#include "framework/StateChunkReader.h"
#include "tests/unit/XmlTreeDepth.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

namespace
{
    using Outcome = juce::StateChunkReader::Outcome;

    /** A chunk in JUCE's binary XML layout around a text. */
    std::string chunk (const std::string& text)
    {
        // The header is the four magic bytes followed by the text's length, least significant byte
        // first, so a 17-byte text gives 0x11 0 0 0; the length does not count the NUL appended
        // after the text.
        const auto length = (uint32_t) text.size();
        std::string bytes ("VC2!", 4);
        for (int i = 0; i < 4; ++i)
            bytes += (char) ((length >> (8 * i)) & 0xff);
        return bytes + text + '\0';
    }

    // A prefix that texts are also tried behind; its trailing space puts whitespace between the
    // declaration and the text.
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

    // Concatenates `times` copies of text; zero or fewer times gives an empty string.
    std::string repeat (const std::string& text, int times)
    {
        std::string result;
        for (int i = 0; i < times; ++i)
            result += text;
        return result;
    }

    // Opens `levels` elements, the outermost <settings a="1"> and the rest <b>, puts inner in the
    // innermost and closes them in reverse, so nested (2, "x") gives <settings
    // a="1"><b>x</b></settings>; levels of 0 leaves only inner.
    std::string nested (int levels, const std::string& inner = {})
    {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += i == 0 ? "<settings a=\"1\">" : "<b>";
        text += inner;
        for (int i = levels - 1; i >= 0; --i)
            text += i == 0 ? "</settings>" : "</b>";
        return text;
    }
} // namespace

TEST (StateChunkReader, ReadsWhatJucesReaderReads)
{
    // Each text takes a different turn through the reader; JUCE's reader, on the same text, gives the expected answer.
    const char* texts[] = {
        "<settings a=\"1\" b='2'/>",
        "<settings a = \"1\"\n\tb=\"x&amp;y&LT;&#x41;&#65;&quot;&apos;&gt;\"/>",
        "<settings a=\"&foo;\" c=\"&#12345678901234;\" d=\"&#xZ;&#x000000041;\" e=\"&#;\" f=\"&#x110000;\" g=\"&#0;\"/>",
        "<settings a=\"&amp\" b=\"1;\"/>",
        "<settings a=\"<b>\" c=\"'\" d='\"' e=\"\"/>",
        "<settings a=\"x&#13;&#10;y\" b=\"line\r\nbreak\" \xc3\xa9=\"\xc3\xbc\xe2\x82\xac\xf0\x9d\x84\x9e\"/>",
        "<settings <!-- between --> a=\"1\"/>",
        "< settings a=\"1\"/>",
        "<!-- before --> <settings a=\"1\"/> trailing <junk",
        "<?other instruction?> <settings a=\"1\"/>",
        "<settings a=\"1\"><child b=\"2\"><x/></child>text &amp; more<![CDATA[<a><a>]]><!-- <a> --></settings>",
        "<settings a=\"1\">&<c d=\"1\"><e/></c>;</settings>",
        "<settings a=\"1\">&<c>&amp</settings>",
        "<settings a=\"1\">&#60;b/&#62;&lt;b/&gt;&<;&<b/>;</settings>",
        "<!DOCTYPE settings [<!ELEMENT settings ANY>]><settings a=\"&x;\"/>",
        "<settings a=\"1\"></wrong>",
        "<settings a=\"1\"><b c>&foo;</settings>",  // a reference JUCE's reader carries on after clears the error
        "<settings a=\"1\"><b c>&#xZ;</settings>",
        "<settings a=\"1\"><b c>text</settings>",
        "<settings a=\"1\"><>&foo;</settings>",
        "<settings a=1 b=\"2\"/>",
        "<settings a=\"1\" b>",
        "<settings a=\"1\" %/>",
        "<settings a=\"1",
        "<settings a=\"1\"><",
        "<settings a=\"1\"><!-- not closed",
        "<settings a=\"1\"></settings",
        "<settings a=\"1\"><![CDATA[ not closed",
        "<settings a=\"1\">\xe2\x80\x83 <b/>\r\n</settings>",
        "text before <settings a=\"1\"/>",
        "",
        "   ",
        "<!DOCTYPE not closed <settings a=\"1\"/>",
        "<SETTINGS a=\"1\"/>",
    };

    for (const char* text : texts)
    {
        // Every text is read twice, bare and behind the declaration, because the declaration
        // changes how a following processing instruction is handled.
        for (const auto& prefix : { std::string(), declaration })
        {
            const auto bytes = chunk (prefix + text);
            SCOPED_TRACE (prefix + text);
            const auto result = juce::StateChunkReader::read (bytes.data(), (int) bytes.size());

            // A processing instruction behind the declaration is refused before a step is taken, as is any after the
            // text's first '<' (see RefusesUnreadableTextThroughEitherEntryPoint).
            if (! prefix.empty() && std::string (text).find ("<?") != std::string::npos)
            {
                EXPECT_EQ (result.outcome, Outcome::unreadableText);
                continue;
            }

            // This is the reference answer; a null result means JUCE found no element, which the
            // reader must report as noElement rather than as an empty element.
            const auto expected = juce::AudioProcessor::getXmlFromBinary (bytes.data(), (int) bytes.size());

            if (expected == nullptr)
            {
                EXPECT_EQ (result.outcome, Outcome::noElement);
                continue;
            }

            // ASSERT ends the test on a wrong outcome or attribute count, so the loop below never
            // indexes past the reader's attribute list.
            ASSERT_EQ (result.outcome, Outcome::element);
            EXPECT_EQ (result.tagName, expected->getTagName());
            ASSERT_EQ ((int) result.attributes.size(), expected->getNumAttributes());
            for (int i = 0; i < expected->getNumAttributes(); ++i)
            {
                EXPECT_EQ (result.attributes[(size_t) i].name, expected->getAttributeName (i));
                EXPECT_EQ (result.attributes[(size_t) i].value.toStdString(), expected->getAttributeValue (i).toStdString());
            }
            // Only a lower bound is checked: the reader's depth counts the elements it enters, so
            // it may be larger than the depth of the tree JUCE returns, but never smaller.
            EXPECT_GE (result.depth, xmlTreeDepth (*expected));
        }
    }
}

TEST (StateChunkReader, ValuesOfManyReferencesReadAsJucesReaderReadsThem)
{
    // Each value holds one kind of reference a thousand times over, in pairs between runs of plain text: the
    // reader puts a value together from its pieces, and must give the bytes that XmlDocument's String appends give,
    // also for codes beyond Unicode, which JUCE writes as it writes any other, and for code 0, which adds nothing.
    struct Case
    {
        const char* name;
        std::string reference;
    };

    const Case cases[] = {
        { "decimal", "&#233;" },
        { "hexadecimal", "&#x1F600;" },
        { "of one to four bytes", "&#65;&#X20AC;&#x7FF;&#65535;&#1114111;" },
        { "the five named ones", "&amp;&lt;&gt;&quot;&apos;" },
        { "named ones in any case", "&AMP;&Lt;&gT;&QUOT;&Apos;" },
        { "an unknown entity stands for its name", "&foo;&\xc3\xa9t\xc3\xa9;" },
        { "code 0", "&#0;&#x0;&#x00000000;" },
        { "surrogates", "&#xD800;&#57343;" },
        { "beyond Unicode", "&#x110000;&#2097151;&#x3FFFFFF;" },
        { "the largest codes", "&#x7FFFFFFF;&#x80000000;&#xFFFFFFFF;" },
        { "codes past 32 bits", "&#4294967296;&#4294967529;&#999999999999;" },
        { "too many digits", "&#x123456789;&#1234567890123;" },
        { "no reference", "&#;&#xZ;&#a;&#x;" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // One unit is the references twice, then ASCII letters, a space and two- and four-byte
        // UTF-8 characters; for "decimal" that is 12 + 9 = 21 bytes, so the thousand units make a
        // 21,000-byte value.
        const auto value = repeat (c.reference + c.reference + "ab\xc3\xa9 \xf0\x9d\x84\x9e", 1000);
        // Attribute b repeats the value in single quotes after a leading reference, and c follows
        // both, so the reader must end each long value at its own quote and carry on to the next
        // attribute.
        const auto bytes = chunk (declaration + "<settings a=\"" + value + "\" b='&#233;" + value + "' c=\"after\"/>");

        const auto expected = juce::AudioProcessor::getXmlFromBinary (bytes.data(), (int) bytes.size());
        // Every case must be readable by JUCE, otherwise there is nothing to compare against.
        ASSERT_NE (expected, nullptr);
        const auto result = juce::StateChunkReader::read (bytes.data(), (int) bytes.size());
        ASSERT_EQ (result.outcome, Outcome::element);
        ASSERT_EQ ((int) result.attributes.size(), expected->getNumAttributes());
        for (int i = 0; i < expected->getNumAttributes(); ++i)
        {
            EXPECT_EQ (result.attributes[(size_t) i].name, expected->getAttributeName (i));
            // EXPECT_TRUE on == reports only the attribute's name on failure instead of printing
            // two values of thousands of bytes.
            EXPECT_TRUE (result.attributes[(size_t) i].value.toStdString() == expected->getAttributeValue (i).toStdString())
                << expected->getAttributeName (i);
        }
    }
}

TEST (StateChunkReader, DepthIsTheNestingJucesReaderEnters)
{
    using R = juce::StateChunkReader;

    struct Case
    {
        const char* name;
        std::string text;
        int depth;
        Outcome outcome;
        // This is the depth limit passed to read(); it defaults to the reader's maxDepth and is
        // raised only for the last case.
        int limit = juce::StateChunkReader::maxDepth;
    };

    // Depth is the deepest nesting reached, so settings, b and c give 3 however many closed
    // siblings follow, and an element that cannot be read still counts as entered. Past the limit
    // the reader stops at limit + 1, so 100,000 levels, closed or not, report maxDepth + 1 with
    // tooDeep. Elements inside an entity's text count too: maxDepth - 1 levels holding
    // &<c><d/></c>; reach maxDepth + 1.
    const Case cases[] = {
        { "one element", "<settings a=\"1\"/>", 1, Outcome::element },
        { "a child", nested (2), 2, Outcome::element },
        { "closed children do not add up", "<settings><b><c/></b><b><c/></b><b/></settings>", 3, Outcome::element },
        { "markup in quotes, comments and CDATA is no element",
          "<settings a=\"<b><b><b>\"><!--<b><b><b>--><![CDATA[<b><b><b>]]></settings>", 1, Outcome::element },
        { "an entity's text is read as elements", "<settings>&<b><c/></b>;</settings>", 3, Outcome::element },
        { "an element that cannot be read is entered all the same", "<settings><b><></b></settings>", 3, Outcome::noElement },
        { "the deepest allowed", nested (R::maxDepth), R::maxDepth, Outcome::element },
        { "one level more", nested (R::maxDepth + 1), R::maxDepth + 1, Outcome::tooDeep },
        { "one level more through an entity", nested (R::maxDepth - 1, "&<c><d/></c>;"), R::maxDepth + 1, Outcome::tooDeep },
        { "100,000 levels", nested (100000), R::maxDepth + 1, Outcome::tooDeep },
        { "100,000 unclosed levels", "<settings>" + repeat ("<b>", 99999), R::maxDepth + 1, Outcome::tooDeep },
        { "100,000 levels without a limit", nested (100000), 100000, Outcome::element, 100000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Every text here sits behind the declaration.
        const auto bytes = chunk (declaration + c.text);
        const auto result = R::read (bytes.data(), (int) bytes.size(), c.limit);
        EXPECT_EQ (result.outcome, c.outcome);
        // Depth is checked on every outcome, including tooDeep and noElement, not only when an
        // element is returned.
        EXPECT_EQ (result.depth, c.depth);

        // JUCE's reader agrees wherever it can be run safely.
        if (c.outcome == Outcome::element && c.depth < 100)
            if (const auto expected = juce::AudioProcessor::getXmlFromBinary (bytes.data(), (int) bytes.size()))
                EXPECT_EQ (xmlTreeDepth (*expected), c.depth);
    }
}

TEST (StateChunkReader, RefusesEntityDeclarationsAndReferencesCutOffByTheirText)
{
    struct Case
    {
        const char* name;
        std::string text;
        Outcome outcome;
    };

    // A declared entity is refused whether or not it is used and in whatever case ENTITY is
    // written, but only an upper-case DOCTYPE counts; in lower case the text gives noElement. A
    // hexadecimal reference cut off by an entity's text is refused, while a decimal one there
    // reads on to noElement.
    const Case cases[] = {
        // JUCE's reader expands this entity into itself until the stack overflows.
        { "an entity that names itself", "<!DOCTYPE settings [<!ENTITY a \"&xa;\">]><settings x=\"&a;\"/>", Outcome::declaresEntities },
        { "an entity declared in any case and never used", "<!DOCTYPE settings [<!Entity a \"b\">]><settings x=\"1\"/>",
          Outcome::declaresEntities },
        { "a document type in lower case is none", "<!doctype settings [<!entity a \"b\">]><settings x=\"1\"/>",
          Outcome::noElement },
        // Inside an entity's text read as elements, JUCE's reader steps over the text's end.
        { "a hexadecimal reference cut off by an entity's text", "<settings>&<a>&#x;</settings>", Outcome::referenceCutOff },
        { "in an attribute of it", "<settings>&<a b=\"&#x4;</settings>", Outcome::referenceCutOff },
        { "a decimal reference cut off there is read", "<settings>&<a>&#4;</settings>", Outcome::noElement },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto bytes = chunk (declaration + c.text);
        // Only the outcome is compared; JUCE's reader is not run on these texts.
        EXPECT_EQ (juce::StateChunkReader::read (bytes.data(), (int) bytes.size()).outcome, c.outcome);
    }
}

TEST (StateChunkReader, RefusesUnreadableTextThroughEitherEntryPoint)
{
    // On these texts JUCE's reader, and this one as it takes the same steps, never returns or reads past the end of
    // the text: neither entry point may take a step on them. CTest runs this test under a time limit.
    struct Case
    {
        const char* name;
        std::string text;
        bool readable;
    };

    // readable marks texts that must not be refused; whether they then parse to an element does
    // not matter.
    const Case cases[] = {
        { "a processing instruction followed by text in an element", "<a> x<?p?>y</a>", false },
        { "the same in the outer element", declaration + "<settings a=\"1\"><?x?>text</settings>", false },
        { "a lead byte at the end", "<settings a=\"1\"/>\xe2\x82", false },
        { "a lead byte before the first NUL", "<settings a=\"\xcf" + std::string (1, '\0') + "\"/>", false },
        { "a lead byte before another lead byte", "<settings a=\"\xcf\xcf\"/>", false },
        { "a lead byte before an ASCII character", "<settings a=\"\xc3\x28\"/>", false },
        { "a continuation byte without a lead byte", "<settings a=\"\x80\"/>", false },
        { "an overlong form", "<settings a=\"\xc0\xaf\"/>", false },
        { "a surrogate", "<settings a=\"\xed\xa0\x80\"/>", false },
        { "above U+10FFFF", "<settings a=\"\xf4\x90\x80\x80\"/>", false },
        { "a byte UTF-8 never uses", "<settings a=\"\xff\"/>", false },
        { "a hexadecimal reference cut off by the end", "<settings a=\"&#xe7", false },
        { "the same in content", "<settings a=\"1\">&#X", false },
        // Readable, however little they parse.
        { "the declaration, a processing instruction at the start", declaration + "<settings a=\"1\"/>", true },
        { "characters of every length", "<settings a=\"\x7f\xc2\x80\xe0\xa0\x80\xf4\x8f\xbf\xbf\"/>", true },
        { "bytes after the first NUL are not looked at", "<settings a=\"1\"/>" + std::string (1, '\0') + "\xff<?x?>&#x", true },
        { "a decimal reference cut off by the end", "<settings a=\"&#12", true },
        { "a hexadecimal reference closed at the end", "<settings a=\"1\">&#x41;", true },
        { "no text", "", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // readText gets a juce::String built from the text's whole byte range, while read below
        // gets the same bytes inside a chunk.
        const auto fromText = juce::StateChunkReader::readText (
            juce::String (juce::CharPointer_UTF8 (c.text.data()), juce::CharPointer_UTF8 (c.text.data() + c.text.size())));
        const auto bytes = chunk (c.text);
        const auto fromChunk = juce::StateChunkReader::read (bytes.data(), (int) bytes.size());

        // readText must refuse exactly the cases marked unreadable.
        EXPECT_EQ (fromText.outcome == Outcome::unreadableText, ! c.readable);
        // Both entry points must then agree on every outcome, readable or not.
        EXPECT_EQ (fromChunk.outcome, fromText.outcome);
    }
}

TEST (StateChunkReader, ChunkHeader)
{
    // good is 26 bytes: the 8-byte header, the 17-byte text and its NUL.
    const auto good = chunk ("<settings a=\"1\"/>");
    // Returns good with its length field, bytes 4 to 7, rewritten least significant byte first;
    // the size passed to read stays that of good.
    auto withLength = [&] (uint32_t length)
    {
        auto bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[(size_t) (4 + i)] = (char) ((length >> (8 * i)) & 0xff);
        return bytes;
    };

    EXPECT_EQ (juce::StateChunkReader::read (good.data(), (int) good.size()).outcome, Outcome::element);
    // A null chunk, a chunk that is only the 8-byte header, a wrong magic, a stored length of 0
    // and one with the top bit set each give noElement.
    EXPECT_EQ (juce::StateChunkReader::read (nullptr, 0).outcome, Outcome::noElement);
    EXPECT_EQ (juce::StateChunkReader::read (good.data(), 8).outcome, Outcome::noElement);
    EXPECT_EQ (juce::StateChunkReader::read (("VC1!" + good.substr (4)).data(), (int) good.size()).outcome, Outcome::noElement);
    EXPECT_EQ (juce::StateChunkReader::read (withLength (0).data(), (int) good.size()).outcome, Outcome::noElement);
    EXPECT_EQ (juce::StateChunkReader::read (withLength (0x80000000u).data(), (int) good.size()).outcome, Outcome::noElement);
    // The stored length cuts the text (<settings a="1 does not parse); a longer one is cut to the chunk's size.
    EXPECT_EQ (juce::StateChunkReader::read (withLength (14).data(), (int) good.size()).outcome, Outcome::noElement);
    // A stored length of 1000 against a 26-byte chunk is cut to the bytes present, so the whole
    // text still parses with its one attribute.
    const auto longer = juce::StateChunkReader::read (withLength (1000).data(), (int) good.size());
    EXPECT_EQ (longer.outcome, Outcome::element);
    EXPECT_EQ (longer.attributes.size(), 1u);
}
