// The steps below are XmlDocument's (juce_XmlDocument.cpp), taken in the same order over the same characters with
// JUCE's own character functions, so that every text takes the same path: where XmlDocument recurses into a child
// element or into the text of an entity, this reader pushes a frame on a list and comes back to it. The only other
// departures are the refusals, the memory of failed searches (see find()) and the values, which are put together
// as UTF-8 bytes and made into a String once (see characters).

#include "framework/StateChunkReader.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>

namespace juce
{

namespace
{
    /** XmlDocument's characters of a name: letters and digits (of any script), '_', '-', ':' and '.'. */
    bool isIdentifierChar (juce_wchar c) noexcept
    {
        static const uint32 legalChars[] = { 0, 0x7ff6000, 0x87fffffe, 0x7fffffe, 0 };

        if ((int) c < (int) numElementsInArray (legalChars) * 32)
            return (legalChars[c >> 5] & (uint32) (1 << (c & 31))) != 0;
        return CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
    }

    String::CharPointerType findEndOfToken (String::CharPointerType p) noexcept
    {
        while (isIdentifierChar (*p))
            ++p;
        return p;
    }

    /** Appends a character's UTF-8 as appending it to a String does: nothing for 0, otherwise the bytes
        CharPointer_UTF8::write() makes of it, also of a code beyond Unicode (a reference may give any 32 bits). */
    void appendCharacter (std::string& bytes, juce_wchar c)
    {
        if (c == 0)
            return;

        char encoded[4];
        CharPointer_UTF8 end (encoded);
        end.write (c);
        bytes.append (encoded, end.getAddress());
    }

    /** A String holding these UTF-8 bytes as they are: String copies text of its own encoding without decoding it. */
    String toString (const std::string& bytes)
    {
        return String (CharPointer_UTF8 (bytes.data()), CharPointer_UTF8 (bytes.data() + bytes.size()));
    }

    //==============================================================================
    /** Whether text[0, length) is well-formed UTF-8 (RFC 3629: every continuation byte present and of the form
        10xxxxxx, no overlong form, no surrogate, nothing above U+10FFFF). */
    bool isWellFormedUtf8 (const uint8* text, size_t length) noexcept
    {
        for (size_t i = 0; i < length;)
        {
            const uint8 lead = text[i];
            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            // The number of continuation bytes, and the range the first of them must lie in.
            size_t extra = 0;
            uint8 low = 0x80, high = 0xbf;
            if (lead >= 0xc2 && lead <= 0xdf)      extra = 1;
            else if (lead == 0xe0)                 { extra = 2; low = 0xa0; }
            else if (lead == 0xed)                 { extra = 2; high = 0x9f; }
            else if (lead >= 0xe1 && lead <= 0xef) extra = 2;
            else if (lead == 0xf0)                 { extra = 3; low = 0x90; }
            else if (lead >= 0xf1 && lead <= 0xf3) extra = 3;
            else if (lead == 0xf4)                 { extra = 3; high = 0x8f; }
            else
                return false;

            if (extra >= length - i || text[i + 1] < low || text[i + 1] > high)
                return false;
            for (size_t k = 2; k <= extra; ++k)
                if ((text[i + k] & 0xc0) != 0x80)
                    return false;
            i += extra + 1;
        }
        return true;
    }

    /** Whether text[0, length) has a processing instruction ("<?") anywhere but at its first '<'. */
    bool hasLaterProcessingInstruction (const uint8* text, size_t length) noexcept
    {
        size_t first = 0;
        while (first < length && text[first] != '<')
            ++first;
        for (size_t i = first + 1; i + 1 < length; ++i)
            if (text[i] == '<' && text[i + 1] == '?')
                return true;
        return false;
    }

    /** Whether text[0, length) ends inside a hexadecimal character reference ("&#x" and hex digits, no ';'). */
    bool endsInsideHexReference (const uint8* text, size_t length) noexcept
    {
        size_t i = length;
        while (i > 0 && CharacterFunctions::getHexDigitValue (text[i - 1]) >= 0)
            --i;
        return i >= 3 && (text[i - 1] == 'x' || text[i - 1] == 'X') && text[i - 2] == '#' && text[i - 3] == '&';
    }

    /** Three kinds of text on which JUCE's XML reader takes down the host, and the first two of them this reader too,
        as it takes the same steps with the same character functions:
        - JUCE's string and XML code step over a lead byte's continuation bytes without looking at them, so that text
          that ends in the middle of a character, or carries a lead byte before its NUL, makes them read past its end
          (JUCE's own validity check lets exactly those through);
        - a processing instruction followed by text inside an element makes the reader loop for ever, taking memory;
        - a hexadecimal character reference cut off by the end of the text makes XmlDocument step over the
          terminator and read on past the end.
        The chunks the plug-in writes hold one element after the declaration, its values escaped and every reference
        closed: none of these can occur in them. */
    bool isReadable (const String& text) noexcept
    {
        const auto* bytes = reinterpret_cast<const uint8*> (text.toRawUTF8());
        const auto length = std::strlen (text.toRawUTF8());
        return isWellFormedUtf8 (bytes, length) && ! hasLaterProcessingInstruction (bytes, length)
            && ! endsInsideHexReference (bytes, length);
    }

    class Reader
    {
    public:
        Reader (const String& textToRead, int limit) : text (textToRead), input (text.getCharPointer()), depthLimit (limit) {}

        StateChunkReader::Result run()
        {
            StateChunkReader::Result result;

            if (text.isEmpty() || ! parseHeader())
                return result;

            bool declaresEntities = false;
            if (! parseDocumentType (declaresEntities))
                return result;
            if (declaresEntities)
            {
                result.outcome = StateChunkReader::Outcome::declaresEntities;
                return result;
            }

            const auto outer = readNextElement (true);
            if (outer == Start::open)
                openElement();

            while (! frames.empty() && ! refusal)
                step();

            result.depth = deepest;
            if (refusal)
            {
                result.outcome = *refusal;
                return result;
            }
            if (outer != Start::none && ! errorOccurred)
            {
                result.outcome = StateChunkReader::Outcome::element;
                result.tagName = tagName;
                result.attributes = std::move (attributes);
            }
            return result;
        }

    private:
        /** What reading a start tag gave: no element, an element that is complete, or one whose content follows. */
        enum class Start { none, done, open };

        /** Where a run of content stopped: at markup, at the end of the element's content, or at an entity's text,
            which is read as elements first. */
        enum class Run { markup, finished, entity };

        enum Pattern { commentEnd, instructionEnd, semicolon, tagEnd, numPatterns };

        /** An element whose content is being read (XmlDocument::readChildElements), or the text of an entity being
            read as elements: the text read before it, and what was known about that text, are kept to return to. */
        struct Frame
        {
            bool isEntityText = false;
            bool inText = false; // content: continue the run of text that the entity interrupted
            String entityText;
            String::CharPointerType savedInput { nullptr };
            bool savedOutOfData = false;
            std::array<const char*, numPatterns> savedAbsent {};
        };

        const String text;
        String::CharPointerType input;
        const int depthLimit;
        bool outOfData = false, errorOccurred = false;
        std::optional<StateChunkReader::Outcome> refusal;

        std::vector<Frame> frames;
        int openElements = 0, deepest = 0;
        String tagName;
        std::vector<StateChunkReader::Attribute> attributes;

        /** The UTF-8 of the attribute value or the entity being read. XmlDocument appends each piece of a value to a
            String, which looks for the end of its text and reallocates at every append: a value of many references
            took time growing with the square of its length. */
        std::string characters;

        /** For each pattern, a position of the current text from which it is known not to occur. */
        std::array<const char*, numPatterns> absentFrom {};

        //==============================================================================
        void setLastError (bool carryOn) noexcept { errorOccurred = ! carryOn; }

        juce_wchar readNextChar() noexcept
        {
            auto c = input.getAndAdvance();
            if (c == 0)
            {
                outOfData = true;
                --input;
            }
            return c;
        }

        /** input.indexOf (pattern), except that a search known to fail is not made again. XmlDocument searches the
            rest of the text for the end of a comment, of an instruction, of a tag or of an entity and, when there
            is none, may search again from a later place: remembering the failure keeps the reading linear. */
        int find (Pattern pattern)
        {
            const char* here = input.getAddress();
            if (absentFrom[(size_t) pattern] != nullptr && here >= absentFrom[(size_t) pattern])
                return -1;

            int index = -1;
            switch (pattern)
            {
                case commentEnd:     index = input.indexOf (CharPointer_ASCII ("-->")); break;
                case instructionEnd: index = input.indexOf (CharPointer_ASCII ("?>")); break;
                case semicolon:      index = input.indexOf ((juce_wchar) ';'); break;
                case tagEnd:         index = input.indexOf ((juce_wchar) '>'); break;
                case numPatterns:    break;
            }

            if (index < 0)
                absentFrom[(size_t) pattern] = here;
            return index;
        }

        //==============================================================================
        bool parseHeader()
        {
            skipNextWhiteSpace();

            if (CharacterFunctions::compareUpTo (input, CharPointer_ASCII ("<?xml"), 5) == 0)
            {
                auto headerEnd = CharacterFunctions::find (input, CharPointer_ASCII ("?>"));
                if (headerEnd.isEmpty())
                    return false;

                input = headerEnd + 2;
                skipNextWhiteSpace();
            }
            return true;
        }

        bool parseDocumentType (bool& declaresEntities)
        {
            if (CharacterFunctions::compareUpTo (input, CharPointer_ASCII ("<!DOCTYPE"), 9) == 0)
            {
                input += 9;
                const auto start = input;

                for (int n = 1; n > 0;)
                {
                    auto c = readNextChar();
                    if (outOfData)
                        return false;
                    if (c == '<')
                        ++n;
                    else if (c == '>')
                        --n;
                }

                // XmlDocument looks entities up only among the tokens of this text that follow "<!ENTITY" (in any
                // case): without one, every named reference is unknown and stands for its own name.
                declaresEntities = String (start, input - 1).containsIgnoreCase ("<!entity");
            }
            return true;
        }

        void skipNextWhiteSpace()
        {
            for (;;)
            {
                input.incrementToEndOfWhitespace();

                if (input.isEmpty())
                {
                    outOfData = true;
                    break;
                }

                if (*input == '<')
                {
                    if (input[1] == '!' && input[2] == '-' && input[3] == '-')
                    {
                        input += 4;
                        const auto closeComment = find (commentEnd);
                        if (closeComment < 0)
                        {
                            outOfData = true;
                            break;
                        }
                        input += closeComment + 3;
                        continue;
                    }

                    if (input[1] == '?')
                    {
                        input += 2;
                        const auto closeBracket = find (instructionEnd);
                        if (closeBracket < 0)
                        {
                            outOfData = true;
                            break;
                        }
                        input += closeBracket + 2;
                        continue;
                    }
                }
                break;
            }
        }

        void readQuotedString (std::string& result)
        {
            const auto quote = readNextChar();

            while (! outOfData)
            {
                const auto c = readNextChar();
                if (c == quote)
                    break;

                --input;

                if (c == '&')
                {
                    readEntity (result);
                    if (refusal)
                        return;
                }
                else
                {
                    const auto start = input;

                    for (;;)
                    {
                        const auto character = *input;

                        if (character == quote)
                        {
                            result.append (start.getAddress(), input.getAddress());
                            ++input;
                            return;
                        }
                        if (character == '&')
                        {
                            result.append (start.getAddress(), input.getAddress());
                            break;
                        }
                        if (character == 0)
                        {
                            setLastError (false);
                            outOfData = true;
                            break;
                        }
                        ++input;
                    }
                }
            }
        }

        void readEntity (std::string& result)
        {
            ++input; // the ampersand

            if (input.compareIgnoreCaseUpTo (CharPointer_ASCII ("amp;"), 4) == 0)
            {
                input += 4;
                result += '&';
            }
            else if (input.compareIgnoreCaseUpTo (CharPointer_ASCII ("quot;"), 5) == 0)
            {
                input += 5;
                result += '"';
            }
            else if (input.compareIgnoreCaseUpTo (CharPointer_ASCII ("apos;"), 5) == 0)
            {
                input += 5;
                result += '\'';
            }
            else if (input.compareIgnoreCaseUpTo (CharPointer_ASCII ("lt;"), 3) == 0)
            {
                input += 3;
                result += '<';
            }
            else if (input.compareIgnoreCaseUpTo (CharPointer_ASCII ("gt;"), 3) == 0)
            {
                input += 3;
                result += '>';
            }
            else if (*input == '#')
            {
                int64_t charCode = 0;
                ++input;

                if (*input == 'x' || *input == 'X')
                {
                    ++input;
                    int numChars = 0;

                    while (input[0] != ';')
                    {
                        const auto hexValue = CharacterFunctions::getHexDigitValue (input[0]);
                        if (hexValue < 0 || ++numChars > 8)
                        {
                            setLastError (true);
                            break;
                        }
                        charCode = (charCode << 4) | hexValue;
                        ++input;
                    }

                    // XmlDocument steps over the character that ends the reference, also when it ends the text.
                    if (input[0] == 0)
                    {
                        refusal = StateChunkReader::Outcome::referenceCutOff;
                        return;
                    }
                    ++input;
                }
                else if (input[0] >= '0' && input[0] <= '9')
                {
                    int numChars = 0;

                    for (;;)
                    {
                        const auto firstChar = input[0];

                        if (firstChar == 0)
                        {
                            setLastError (true);
                            return;
                        }
                        if (firstChar == ';')
                            break;
                        if (++numChars > 12)
                        {
                            setLastError (true);
                            break;
                        }
                        charCode = charCode * 10 + ((int) firstChar - '0');
                        ++input;
                    }
                    ++input;
                }
                else
                {
                    setLastError (true);
                    result += '&';
                    return;
                }

                appendCharacter (result, (juce_wchar) charCode);
            }
            else
            {
                const auto entityNameStart = input;
                const auto closingSemiColon = find (semicolon);

                if (closingSemiColon < 0)
                {
                    outOfData = true;
                    result += '&';
                }
                else
                {
                    // No entity is declared (see parseDocumentType): the reference is unknown and XmlDocument
                    // carries on with its name as the text.
                    input += closingSemiColon + 1;
                    setLastError (true);
                    result.append (entityNameStart.getAddress(), input.getAddress() - 1);
                }
            }
        }

        //==============================================================================
        /** XmlDocument::readNextElement up to the end of the start tag; for the outer element it keeps the tag
            name and the attributes. */
        Start readNextElement (bool isOuterElement)
        {
            deepest = jmax (deepest, openElements + 1);
            if (openElements + 1 > depthLimit)
            {
                refusal = StateChunkReader::Outcome::tooDeep;
                return Start::none;
            }

            skipNextWhiteSpace();

            if (outOfData || *input != '<')
                return Start::none;

            ++input;
            auto endOfToken = findEndOfToken (input);

            if (endOfToken == input)
            {
                // no tag name, but a gap after the '<' is allowed
                skipNextWhiteSpace();
                endOfToken = findEndOfToken (input);

                if (endOfToken == input)
                {
                    setLastError (false);
                    return Start::none;
                }
            }

            if (isOuterElement)
                tagName = String (input, endOfToken);
            input = endOfToken;

            for (;;)
            {
                skipNextWhiteSpace();
                const auto c = *input;

                if (c == '/' && input[1] == '>')
                {
                    input += 2;
                    return Start::done;
                }

                if (c == '>')
                {
                    ++input;
                    return Start::open;
                }

                if (isIdentifierChar (c))
                {
                    const auto nameStart = input;
                    const auto nameEnd = findEndOfToken (input);
                    input = nameEnd;
                    skipNextWhiteSpace();

                    if (readNextChar() != '=')
                    {
                        setLastError (false);
                        return Start::done;
                    }

                    skipNextWhiteSpace();
                    const auto nextChar = *input;

                    if (nextChar == '"' || nextChar == '\'')
                    {
                        characters.clear();
                        readQuotedString (characters);
                        if (refusal)
                            return Start::none;
                        if (isOuterElement)
                            attributes.push_back ({ String (nameStart, nameEnd), toString (characters) });
                        continue;
                    }
                }
                else if (! outOfData)
                {
                    setLastError (false);
                }

                return Start::done;
            }
        }

        void openElement()
        {
            frames.emplace_back();
            ++openElements;
        }

        /** Takes the next step of the innermost frame. */
        void step()
        {
            const size_t index = frames.size() - 1;

            if (frames[index].isEntityText)
            {
                // while (auto* n = readNextElement (true)) ...
                const auto start = readNextElement (false);
                if (start == Start::open)
                    openElement();
                else if (start == Start::none)
                    leaveEntityText();
                return;
            }

            if (readChildElements (index))
            {
                frames.pop_back();
                --openElements;
            }
        }

        void leaveEntityText()
        {
            auto& frame = frames.back();
            input = frame.savedInput;
            outOfData = frame.savedOutOfData;
            absentFrom = frame.savedAbsent;
            frames.pop_back();
        }

        /** XmlDocument::readChildElements of the frame at index, up to its end (true) or to a child element or an
            entity's text, for which a frame has been pushed (false). */
        bool readChildElements (size_t index)
        {
            if (frames[index].inText)
            {
                frames[index].inText = false;
                const auto run = readText (index);
                if (run != Run::markup)
                    return run == Run::finished;
            }

            for (;;)
            {
                const auto preWhitespaceInput = input;
                skipNextWhiteSpace();

                if (outOfData)
                {
                    setLastError (false);
                    return true;
                }

                if (*input == '<')
                {
                    const auto c1 = input[1];

                    if (c1 == '/')
                    {
                        // the closing tag
                        const auto closeTag = find (tagEnd);
                        if (closeTag >= 0)
                            input += closeTag + 1;
                        return true;
                    }

                    if (c1 == '!' && CharacterFunctions::compareUpTo (input + 2, CharPointer_ASCII ("[CDATA["), 7) == 0)
                    {
                        input += 9;

                        for (;;)
                        {
                            const auto c0 = *input;

                            if (c0 == 0)
                            {
                                setLastError (false);
                                outOfData = true;
                                break;
                            }
                            if (c0 == ']' && input[1] == ']' && input[2] == '>')
                            {
                                input += 3;
                                break;
                            }
                            ++input;
                        }
                    }
                    else
                    {
                        const auto start = readNextElement (false);
                        if (start == Start::none)
                            return true;
                        if (start == Start::open)
                        {
                            openElement();
                            return false;
                        }
                    }
                }
                else
                {
                    input = preWhitespaceInput; // the text includes the white space before it
                    const auto run = readText (index);
                    if (run != Run::markup)
                        return run == Run::finished;
                }
            }
        }

        /** A run of text in the content of the frame at index, up to the next markup. An entity whose text starts
            with '<' is read as elements: a frame for its text is pushed, and the run continues after it. */
        Run readText (size_t index)
        {
            for (;;)
            {
                const auto c = *input;

                if (c == '<')
                {
                    if (input[1] == '!' && input[2] == '-' && input[3] == '-')
                    {
                        input += 4;
                        const auto closeComment = find (commentEnd);

                        if (closeComment < 0)
                        {
                            setLastError (false);
                            outOfData = true;
                            return Run::finished;
                        }

                        input += closeComment + 3;
                        continue;
                    }
                    return Run::markup;
                }

                if (c == 0)
                {
                    setLastError (false);
                    outOfData = true;
                    return Run::finished;
                }

                if (c == '&')
                {
                    characters.clear();
                    readEntity (characters);
                    if (refusal)
                        return Run::finished;

                    // An entity of more than one character that starts with '<' (none of its bytes is 0).
                    if (characters.size() > 1 && characters[0] == '<')
                    {
                        frames[index].inText = true;

                        Frame frame;
                        frame.isEntityText = true;
                        frame.entityText = toString (characters);
                        frame.savedInput = input;
                        frame.savedOutOfData = outOfData;
                        frame.savedAbsent = absentFrom;
                        frames.push_back (std::move (frame));

                        input = frames.back().entityText.getCharPointer();
                        outOfData = false;
                        absentFrom = {};
                        return Run::entity;
                    }
                }
                else
                {
                    for (;; ++input)
                    {
                        const auto nextChar = *input;

                        if (nextChar == '<' || nextChar == '&')
                            break;

                        if (nextChar == 0)
                        {
                            setLastError (false);
                            outOfData = true;
                            return Run::finished;
                        }
                    }
                }
            }
        }
    };
} // namespace

StateChunkReader::Result StateChunkReader::read (const void* data, int sizeInBytes, int depthLimit)
{
    // The magic "VC2!" and the stored length, both little-endian, as AudioProcessor::copyXmlToBinary() writes them.
    if (data != nullptr && sizeInBytes > 8 && ByteOrder::littleEndianInt (data) == 0x21324356)
    {
        const auto storedLength = (int) ByteOrder::littleEndianInt (addBytesToPointer (data, 4));

        if (storedLength > 0)
            return readText (String::fromUTF8 (static_cast<const char*> (data) + 8, jmin (sizeInBytes - 8, storedLength)),
                             depthLimit);
    }
    return {};
}

StateChunkReader::Result StateChunkReader::readText (const String& text, int depthLimit)
{
    if (! isReadable (text))
    {
        Result refused;
        refused.outcome = Outcome::unreadableText;
        return refused;
    }
    return Reader (text, depthLimit).run();
}

} // namespace juce
