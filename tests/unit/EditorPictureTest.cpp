#include "EditorTestSupport.h"

#include <cmath>
#include <dlfcn.h>

// Renders the editor as a user sees it and checks a handful of pixels against the window's colours and places.
// With VANTREL_PICTURE_DIR set, the pictures are also written there as PNG files (docs/ keeps current copies);
// with a display (for example under xvfb-run), the editor is first opened in a real desktop window.

using editortest::EditorFixture;

namespace
{
    bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
               && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }

    /** A bare X server has no window manager, so some window-manager atoms JUCE sets do not exist. JUCE installs
        its tolerant X error handler only in a standalone application; do the same for the test process. */
    void tolerateMissingWindowManager()
    {
        using ErrorHandler = int (*) (void*, void*);
        using SetErrorHandler = ErrorHandler (*) (ErrorHandler);
        if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
            if (auto set = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler")))
                set ([] (void*, void*) { return 0; });
    }

    const juce::Colour background (0xff404040), strip (0xff000000), column (0xff303030), lamp (0xff98d800),
        frequencyArc (0xff30c0c0), resonanceLow (0xff60b030);
} // namespace

class EditorPicture : public EditorFixture
{
protected:
    juce::Image render (const char* fileName)
    {
        const bool onDesktop = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
        if (onDesktop)
        {
            tolerateMissingWindowManager();
            editor->addToDesktop (0);
            editor->setVisible (true);
            editortest::pumpFor (300);
        }
        waitTicks (2);

        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        const auto dir = juce::SystemStats::getEnvironmentVariable ("VANTREL_PICTURE_DIR", {});
        if (dir.isNotEmpty())
        {
            const juce::File file (juce::File (dir).getChildFile (fileName));
            file.deleteFile();
            juce::FileOutputStream out (file);
            EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out)) << file.getFullPathName();
        }
        if (onDesktop)
            editor->removeFromDesktop();
        return image;
    }

    /** The window pixel on the middle of a knob's value-arc band at a proportion of its travel. */
    juce::Point<int> arcPoint (ParameterSlider& knob, double proportion)
    {
        auto& methods = dynamic_cast<juce::Slider::LookAndFeelMethods&> (knob.getLookAndFeel());
        const auto area = methods.getSliderLayout (knob).sliderBounds;
        const auto rotary = knob.getRotaryParameters();
        const double r = 0.4 * std::min (area.getWidth(), area.getHeight());
        const double cx = area.getX() + area.getWidth() / 2.0;
        const double cy = area.getY() + area.getHeight() / 2.0 + 6.0;
        const double angle = rotary.startAngleRadians + (rotary.endAngleRadians - rotary.startAngleRadians) * proportion;
        const juce::Point<int> local (juce::roundToInt (cx + 0.91 * r * std::sin (angle)),
                                      juce::roundToInt (cy - 0.91 * r * std::cos (angle)));
        return editor->getLocalPoint (&knob, local);
    }

    void expectPixel (const juce::Image& image, juce::Point<int> at, juce::Colour expected, const char* what)
    {
        const auto actual = image.getPixelAt (at.x, at.y);
        EXPECT_TRUE (near (actual, expected)) << what << " at " << at.toString() << ": " << actual.toDisplayString (true)
                                              << " instead of " << expected.toDisplayString (true);
    }

    /** What every state shares: background, title strip, a column fill, the frequency and resonance arcs and
        the highpass column's lamp (its default slope is "12 dB/oct"). */
    void expectCommonPixels (const juce::Image& image)
    {
        const auto underRing = [] (juce::Colour c) { return c.overlaidWith (juce::Colour (0x50000000)); };
        expectPixel (image, { 3, 30 }, background, "window background");
        expectPixel (image, { 3, 10 }, strip, "title strip");
        expectPixel (image, { 12, 207 }, column, "highpass column");
        expectPixel (image, { 149, 500 }, column, "lowpass column");
        expectPixel (image, arcPoint (editor->lpFreqSlider, 0.35), underRing (frequencyArc), "lowpass frequency arc");
        expectPixel (image, arcPoint (editor->hpResoSlider, 0.25), underRing (resonanceLow), "highpass resonance arc");
        expectPixel (image, { 23, 50 }, lamp, "highpass lamp");
        expectPixel (image, { 150, 50 }, column, "lowpass lamp off");
    }
};

TEST_F (EditorPicture, Compact)
{
    processor.lpModeParam->setValueNotifyingHost (0.0f); // "bypass": no lamp on the lowpass column
    processor.hpResoParam->setValueNotifyingHost (0.6f);
    openEditor();
    const auto image = render ("editor-compact.png");
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 266, 546));
    expectCommonPixels (image);
    expectPixel (image, { 260, 300 }, background, "right margin");
}

TEST_F (EditorPicture, LfoPanels)
{
    processor.lpModeParam->setValueNotifyingHost (0.0f);
    processor.hpResoParam->setValueNotifyingHost (0.6f);
    processor.lfoToHpFreqParam[0]->setValueNotifyingHost (0.75f);
    processor.lfoToLpResoParam[1]->setValueNotifyingHost (0.3f);
    processor.lfoDisplayValue[0].store (1.0f);
    processor.lfoDisplayValue[1].store (-1.0f);
    openEditor();
    processor.updateRequested.store (true);
    const auto image = render ("editor-lfo.png");
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 520, 546));
    expectCommonPixels (image);
    expectPixel (image, { 273 + 4, 46 + 4 }, lamp, "LFO 1 lamp");
    expectPixel (image, { 400 + 4, 46 + 4 }, lamp, "LFO 2 lamp");
    // Markers: LFO 1 at +1 (x 102 in its panel), LFO 2 at -1 (x 4); the track is 0xff202020.
    expectPixel (image, { 10 + 254 + 107, 37 + 457 }, juce::Colour (0xff505050), "LFO 1 marker");
    expectPixel (image, { 10 + 254 + 30, 37 + 457 }, juce::Colour (0xff202020), "LFO 1 track");
    expectPixel (image, { 10 + 381 + 9, 37 + 457 }, juce::Colour (0xff505050), "LFO 2 marker");
}

TEST_F (EditorPicture, FrequencerPanelsWithLitLamps)
{
    processor.lpModeParam->setValueNotifyingHost (0.0f);
    processor.hpResoParam->setValueNotifyingHost (0.6f);
    const float offsets[] = { 0.8f, 0.3f, 0.65f, 0.5f, 0.1f, 0.9f, 0.5f, 0.4f, 0.7f, 0.2f };
    for (size_t k = 0; k < 10; ++k)
    {
        processor.seqHpParam[k]->setValueNotifyingHost (offsets[k]);
        processor.seqLpParam[k]->setValueNotifyingHost (1.0f - offsets[k]);
    }
    for (const size_t k : { 0u, 2u, 5u })
        processor.stepOn[k].store (true);
    openEditor();
    processor.samplesSinceUpdate.store (0);
    const auto image = render ("editor-frequencer.png");
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 520, 546));
    expectCommonPixels (image);
    for (const int k : { 0, 2, 5 })
        expectPixel (image, { 322, 68 + 45 * k }, lamp, "lit step lamp");
    expectPixel (image, { 322, 68 + 45 * 1 }, juce::Colour (0xff303030), "dark step lamp");
    expectPixel (image, { 10 + 381 + 10 + 1, 37 + 100 + 1 }, juce::Colour (0xff505050), "Randomize button face");
}
