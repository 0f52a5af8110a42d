#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>

/** The nesting depth of an element that JUCE's XML reader built: 1 for an element without child elements. */
inline int xmlTreeDepth (const juce::XmlElement& element)
{
    int depth = 0;
    for (auto* child : element.getChildIterator())
        if (! child->isTextElement())
            depth = std::max (depth, xmlTreeDepth (*child));
    return depth + 1;
}
