#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace juce
{

/**
    Reads a state chunk in JUCE's binary XML format into its outer element's tag name and attributes.

    It accepts what AudioProcessor::getXmlFromBinary() with XmlDocument accepts and gives the same result: the same
    texts parse and the same fail (errors JUCE's reader carries on after included), and the outer element has the
    same tag name and the same attributes, in document order, with the same values. It follows the same steps over
    the text, but builds no element tree:
    - it does not recurse, so the stack it uses is fixed, and its time grows linearly with the text. XmlDocument
      recurses once per nested element (about 0.3 KB of stack per level: 900 levels exhaust a 256 KiB thread), and
      puts every attribute name into JUCE's global string pool, a sorted array, so that reading 100,000 attribute
      names takes seconds to minutes depending on their order;
    - it refuses text nested deeper than maxDepth elements (or a limit given);
    - it refuses a document type that declares entities: XmlDocument expands those recursively without a limit
      (an entity that names itself overflows any stack) and may parse their text as further elements;
    - it refuses text that JUCE's reader cannot be given (see Outcome::unreadableText), before taking a step: on
      such text JUCE's character functions read past its end, or the steps taken here, like XmlDocument's, never
      end;
    - it refuses a hexadecimal character reference that runs into the end of the text of an entity read as
      elements, which XmlDocument steps over, reading on past the end.

    Any text may be given to either entry point: none drives the reader into an endless loop or past the end of
    the text, and the time it takes grows linearly with the text's length.
*/
class StateChunkReader
{
public:
    /** The deepest nesting of elements a chunk may have. The plug-in writes one element without children (depth
        1); a chunk with a child element, or a few levels of them, still loads as it always has. Nothing this
        class reads needs more than a handful, and 32 levels cost JUCE's own recursive XML code (the reader, the
        writer and the element's destructor, which other tools may run on the same text) under 10 KB of stack. */
    static constexpr int maxDepth = 32;

    enum class Outcome
    {
        element,          ///< the text holds an element: tagName and attributes are its own
        noElement,        ///< the chunk has no text, the text does not parse, or it holds no element
        tooDeep,          ///< refused: elements nested deeper than the limit (maxDepth unless given)
        declaresEntities, ///< refused: a document type that declares entities
        referenceCutOff,  ///< refused: a character reference that runs into the end of an entity's text
        /** refused: text that is not well-formed UTF-8 up to its first NUL byte (RFC 3629), that has a processing
            instruction after its first '<' (the XML declaration may start it), or that ends inside a hexadecimal
            character reference */
        unreadableText
    };

    struct Attribute
    {
        String name, value;
    };

    struct Result
    {
        Outcome outcome = Outcome::noElement;
        String tagName;
        std::vector<Attribute> attributes;
        /** The deepest nesting of elements XmlDocument would have entered on this text, counting the outer element as
            1 (the limit + 1 when refused as too deep); it also counts an element it starts but cannot read. */
        int depth = 0;
    };

    /** Reads a chunk as getXmlFromBinary() takes it: nothing unless the size is over 8, the first four bytes are the
        magic "VC2!" and the stored length is over 0; the text is the first min(size - 8, stored length) bytes
        behind the header, up to its first NUL byte, and is read as readText() reads it. Text nested deeper than
        depthLimit is refused. */
    static Result read (const void* data, int sizeInBytes, int depthLimit = maxDepth);

    /** Reads an XML document's text, as XmlDocument::parse() does, unless it is unreadable (see
        Outcome::unreadableText). Text nested deeper than depthLimit is refused. */
    static Result readText (const String& text, int depthLimit = maxDepth);
};

} // namespace juce
