#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    Shows a plug-in's editor in a real top-level window, runs the message loop for a while so that the plug-in can
    attach and paint its view, then reads the window's pixels back from the X server and saves them as a PNG.

    Needs an X display (for example Xvfb). X errors are reported on stderr instead of ending the process, because
    the plug-in's embedded window may come and go while the host looks at it.
*/
class EditorSnapshot
{
public:
    /** Returns an empty string on success, otherwise what went wrong. */
    static juce::String run (juce::AudioPluginInstance& instance, const juce::File& pngFile, int settleMilliseconds);
};
