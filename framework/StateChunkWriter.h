#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace juce
{

/**
    Builds one element without children and writes it as a state chunk, byte for byte as
    AudioProcessor::copyXmlToBinary() writes an XmlElement with the same tag name and the same setAttribute() calls:
    JUCE's binary XML header, the XML declaration, the element on one line with its values escaped as XmlElement
    escapes them, and a NUL byte.

    Its time grows linearly with the number of attributes. XmlElement::setAttribute() searches the attributes set so
    far for the name, so that building a large element takes quadratic time, and it puts every name into JUCE's
    global string pool (see StateChunkReader).
*/
class StateChunkWriter
{
public:
    explicit StateChunkWriter (const String& tagName);

    /** As XmlElement::setAttribute(): a name that is already set gets the new value in its place, a new name goes
        behind the others. */
    void setAttribute (const String& name, const String& value);

    /** Replaces the content of destData with the chunk. */
    void writeTo (MemoryBlock& destData) const;

private:
    struct Attribute
    {
        String name, value;
        size_t hash;
    };

    /** The slot of the table that holds the attribute of this name, or the free slot where it would go. */
    size_t findSlot (const String& name, size_t hash) const noexcept;

    String tagName;
    std::vector<Attribute> attributes;
    /** A hash table of the names, open addressing: 1 + an index into attributes, 0 for a free slot. */
    std::vector<uint32> slots;
};

} // namespace juce
