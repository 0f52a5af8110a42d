/*
 * Shows a hosted plug-in's editor as a top-level desktop window and runs the JUCE message loop
 * until a one-shot timer fires. It then reads the window's pixels straight from the X server and
 * writes them as a PNG. run installs an Xlib error handler that only counts errors, places the
 * editor and blocks in runDispatchLoop. SnapshotTimer's callback takes the picture through
 * grabWindow, which opens its own display connection, and then stops the loop so that run can tear
 * the editor down. run returns the timer's message, which is empty on success.
 */
#include "EditorSnapshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <cstdio>

namespace
{
    // Incremented by the error handler and read by run, which reports the total once the editor is
    // gone.
    std::atomic<int> ignoredXErrors { 0 };

    // Counts the error instead of ending the process: without a window manager JUCE asks for atoms that do not
    // exist, and the plug-in's embedded window may already be gone when a request about it arrives.
    int countXError (Display*, XErrorEvent*)
    {
        ++ignoredXErrors;
        return 0;
    }

    /** Reads a window's pixels (its mapped children included) from the X server. */
    juce::Image grabWindow (Window window)
    {
        Display* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return {};

        juce::Image picture;
        XWindowAttributes attributes {};
        // A failed attribute query or a zero-sized window leaves picture invalid, which save turns
        // into an error message.
        if (XGetWindowAttributes (display, window, &attributes) != 0 && attributes.width > 0 && attributes.height > 0)
        {
            if (XImage* pixels = XGetImage (display, window, 0, 0, (unsigned int) attributes.width,
                                            (unsigned int) attributes.height, AllPlanes, ZPixmap))
            {
                // Not cleared on creation because the loop below writes every pixel.
                picture = juce::Image (juce::Image::RGB, attributes.width, attributes.height, false);
                const juce::Image::BitmapData out (picture, juce::Image::BitmapData::writeOnly);

                // Scales one colour field of an X pixel to 0..255: the lowest set bit of the mask
                // gives the shift, and the mask shifted down gives the field's maximum. With mask
                // 0xF800 the shift is 11 and the maximum 31, so a field of 31 maps to 255 and 16
                // maps to 16 * 255 / 31 = 131.
                auto channel = [] (unsigned long pixel, unsigned long mask)
                {
                    // A zero mask has no set bit and would make the shift loop below run forever,
                    // so such a channel reads as 0.
                    if (mask == 0)
                        return (juce::uint8) 0;
                    int shift = 0;
                    while (((mask >> shift) & 1) == 0)
                        ++shift;
                    const unsigned long maximum = mask >> shift;
                    return (juce::uint8) (((pixel & mask) >> shift) * 255 / maximum);
                };

                for (int y = 0; y < attributes.height; ++y)
                    for (int x = 0; x < attributes.width; ++x)
                    {
                        const unsigned long pixel = XGetPixel (pixels, x, y);
                        out.setPixelColour (x, y, juce::Colour (channel (pixel, pixels->red_mask),
                                                                channel (pixel, pixels->green_mask),
                                                                channel (pixel, pixels->blue_mask)));
                    }

                XDestroyImage (pixels);
            }
        }

        // The connection opened above is closed on every path that reached it, whether or not a
        // picture was read.
        XCloseDisplay (display);
        return picture;
    }

    /** Stops the message loop after the settle time, taking the picture first. */
    class SnapshotTimer : public juce::Timer
    {
    public:
        SnapshotTimer (juce::Component& windowToGrab, const juce::File& target) : window (windowToGrab), file (target) {}

        void timerCallback() override
        {
            // Stopped first so that the callback runs only once, even if saving takes longer than
            // the interval.
            stopTimer();
            result = save();
            juce::MessageManager::getInstance()->stopDispatchLoop();
        }

        // Stays at this text if the loop ends without the timer ever firing.
        juce::String result { "the message loop did not run" };

    private:
        juce::String save()
        {
            auto* peer = window.getPeer();
            if (peer == nullptr)
                return "the editor has no native window";

            // On X11 the peer's native handle is the X window ID, passed through a pointer-sized
            // integer to become a Window.
            const auto picture = grabWindow ((Window) (juce::pointer_sized_uint) peer->getNativeHandle());
            if (! picture.isValid())
                return "cannot read the window from the X server";

            // FileOutputStream writes after any existing content, so an older file is removed
            // first.
            file.deleteFile();
            juce::FileOutputStream stream (file);
            juce::PNGImageFormat png;
            if (! stream.openedOk() || ! png.writeImageToStream (picture, stream))
                return "cannot write " + file.getFullPathName();
            return {};
        }

        juce::Component& window;
        juce::File file;
    };
} // namespace

juce::String EditorSnapshot::run (juce::AudioPluginInstance& instance, const juce::File& pngFile, int settleMilliseconds)
{
    // Both checks are needed: the DISPLAY variable must be set, and JUCE must have found a display
    // through it.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty()
        || juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return "no display: run under Xvfb (for example xvfb-run -a)";

    // JUCE installs its own non-fatal handlers only in a JUCE application; without one Xlib ends the process.
    XSetErrorHandler (countXError);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    if (editor == nullptr)
        return "the plug-in has no editor";

    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    editor->toFront (false);

    SnapshotTimer timer (*editor, pngFile);
    // A settle time below 1 ms is raised to 1 ms.
    timer.startTimer (juce::jmax (1, settleMilliseconds));
    // Blocks here until SnapshotTimer::timerCallback calls stopDispatchLoop.
    juce::MessageManager::getInstance()->runDispatchLoop();

    // The window is removed from the desktop before the editor is destroyed, and the error count
    // is printed only after both steps.
    editor->removeFromDesktop();
    editor.reset();
    if (ignoredXErrors > 0)
        std::fprintf (stderr, "vantrel_host: %d X errors ignored\n", ignoredXErrors.load());
    return timer.result;
}
