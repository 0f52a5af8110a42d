#pragma once

#include <juce_core/juce_core.h>

/**
    Reads a VST3 module's factory the way a host sees it: opens the module binary inside a bundle, calls its
    GetPluginFactory and prints one TSV line for the module, one for the factory and one per class (see the host's
    --help).
*/
class FactoryInfo
{
public:
    /** Prints the lines to stdout. Returns an empty string on success, otherwise what went wrong. */
    static juce::String print (const juce::File& bundle);

    /** The machine name this process reads from uname, which names the folder a VST3 host loads the module from:
        x86_64 for a 64-bit program, i686 for a 32-bit x86 one (on a 32-bit system, under linux32 or qemu-i386). */
    static juce::String machineName();

    /** The module binary that a host on this machine loads from a bundle: Contents/<machine>-linux/<name>.so. */
    static juce::File findModuleBinary (const juce::File& bundle);
};
