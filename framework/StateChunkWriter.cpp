#include "framework/StateChunkWriter.h"

namespace juce
{

namespace
{
    /** The characters XmlElement writes into an attribute value as they are; it writes every other one as an
        entity or a character reference. */
    constexpr bool isLegal (uint32 c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == ' ' || c == '.' || c == ',' || c == ';' || c == ':' || c == '-' || c == '(' || c == ')'
            || c == '_' || c == '+' || c == '=' || c == '?' || c == '!' || c == '$' || c == '#' || c == '@'
            || c == '[' || c == ']' || c == '/' || c == '|' || c == '*' || c == '%' || c == '~' || c == '{'
            || c == '}' || c == '\'' || c == '\\';
    }

    /** An attribute value as XmlElement writes it: character by character as its UTF-8 decodes, with line breaks
        written as references too. A run of legal characters, all ASCII, goes out as one block of its bytes. */
    void writeEscaped (OutputStream& out, const String& text)
    {
        auto t = text.getCharPointer();
        const char* run = t.getAddress();

        for (;;)
        {
            const char* here = t.getAddress();
            const auto character = (uint32) t.getAndAdvance();

            if (character != 0 && isLegal (character))
                continue;

            out.write (run, (size_t) (here - run));
            run = t.getAddress();

            if (character == 0)
                break;

            switch (character)
            {
                case '&': out << "&amp;"; break;
                case '"': out << "&quot;"; break;
                case '>': out << "&gt;"; break;
                case '<': out << "&lt;"; break;
                default:  out << "&#" << ((int) character) << ';'; break;
            }
        }
    }
} // namespace

StateChunkWriter::StateChunkWriter (const String& name) : tagName (name) {}

size_t StateChunkWriter::findSlot (const String& name, size_t hash) const noexcept
{
    const size_t mask = slots.size() - 1;
    size_t slot = hash & mask;
    while (slots[slot] != 0)
    {
        const auto& attribute = attributes[slots[slot] - 1];
        if (attribute.hash == hash && attribute.name == name)
            break;
        slot = (slot + 1) & mask;
    }
    return slot;
}

void StateChunkWriter::setAttribute (const String& name, const String& value)
{
    // Keep the table at most half full: grow it to four times the attributes and place them again.
    if (2 * (attributes.size() + 1) > slots.size())
    {
        slots.assign ((size_t) nextPowerOfTwo ((int) jmax ((size_t) 64, 4 * (attributes.size() + 1))), 0);
        for (size_t i = 0; i < attributes.size(); ++i)
            slots[findSlot (attributes[i].name, attributes[i].hash)] = (uint32) (i + 1);
    }

    const size_t hash = name.hash();
    const size_t slot = findSlot (name, hash);

    if (slots[slot] != 0)
    {
        attributes[slots[slot] - 1].value = value;
        return;
    }

    slots[slot] = (uint32) (attributes.size() + 1);
    attributes.push_back ({ name, value, hash });
}

void StateChunkWriter::writeTo (MemoryBlock& destData) const
{
    {
        MemoryOutputStream out (destData, false);
        out.writeInt (0x21324356); // "VC2!"
        out.writeInt (0);          // the text's length, filled in below
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" << tagName;

        for (const auto& attribute : attributes)
        {
            out << ' ' << attribute.name << "=\"";
            writeEscaped (out, attribute.value);
            out << '"';
        }

        out << "/>";
        out.writeByte (0);
    }

    static_cast<uint32*> (destData.getData())[1] = ByteOrder::swapIfBigEndian ((uint32) destData.getSize() - 9);
}

} // namespace juce
