#pragma once

#include <juce_core/juce_core.h>

/**
    Reads a VST3 module's factory the way a host sees it: opens the module binary inside a bundle, calls its
    GetPluginFactory and prints one TSV line for the factory and one per class (see the host's --help).
*/
class FactoryInfo
{
public:
    /** Prints the lines to stdout. Returns an empty string on success, otherwise what went wrong. */
    static juce::String print (const juce::File& bundle);

    /** The module binary of a bundle: Contents/<arch>-linux/<name>.so. */
    static juce::File findModuleBinary (const juce::File& bundle);
};
