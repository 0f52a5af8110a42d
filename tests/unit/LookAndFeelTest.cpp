/*
 * Checks how the look-and-feel paints rotary knobs, text buttons and labels by rendering them into
 * images and sampling chosen pixels. The knob helpers paint an 800-pixel square knob over a
 * mid-grey canvas. They then read pixels on the circle at 0.91 of the knob radius, which passes
 * through both the tick marks and the middle of the value-arc band. Angles on that circle are
 * measured clockwise from straight up, as the painter's start and end angles are. The fixture owns
 * one look-and-feel and one slider, and the tests that need several knobs make their own sliders.
 */
#include <gtest/gtest.h>

#include "editor/VantrelLookAndFeel.h"

#include <cmath>
#include <optional>

namespace
{
    // The travel runs from 1.2π to 2.8π, a sweep of 1.6π radians that leaves a gap of 0.4π centred
    // at the bottom.
    constexpr float startAngle = juce::MathConstants<float>::pi * 1.2f;
    constexpr float endAngle = juce::MathConstants<float>::pi * 2.8f;
    constexpr int knobSize = 800;
    const juce::Colour canvas (0xff808080);

    // Knob geometry for a square area of knobSize at the origin.
    constexpr double radius = 0.4 * knobSize;
    constexpr double centreX = knobSize / 2.0;
    // The sampling assumes the knob's centre lies 6 pixels below the middle of the area, and that
    // its radius is 0.4 of the side, which is 320 pixels.
    constexpr double centreY = knobSize / 2.0 + 6.0;

    // Returns a fresh ARGB image on which the grey canvas is filled first, so unpainted parts of
    // the knob read as that grey and not as transparent black.
    juce::Image drawKnob (VantrelLookAndFeel& lnf, juce::Slider& slider, float proportion)
    {
        juce::Image image (juce::Image::ARGB, knobSize, knobSize, true);
        juce::Graphics g (image);
        g.fillAll (canvas);
        lnf.drawRotarySlider (g, 0, 0, knobSize, knobSize, proportion, startAngle, endAngle, slider);
        return image;
    }

    /** The pixel on the middle of the value-arc band at a proportion of the travel. */
    juce::Colour arcPixel (const juce::Image& image, float proportion)
    {
        // Proportion 0.5 gives angle 2π, which points straight up: x = 400 and y = 406 − 291.2,
        // which rounds to 115.
        const double angle = startAngle + (endAngle - startAngle) * proportion;
        const double r = 0.91 * radius;
        return image.getPixelAt (juce::roundToInt (centreX + r * std::sin (angle)),
                                 juce::roundToInt (centreY - r * std::cos (angle)));
    }

    /** The arc colour as it shows under the ring's translucent shadow. */
    juce::Colour shaded (juce::Colour colour)
    {
        // The overlay is black at alpha 0x50, about 31 %, so each arc channel is darkened to
        // roughly 69 % of its value.
        return colour.overlaidWith (juce::Colour (0x50000000));
    }

    // Only red, green and blue are compared, each within the tolerance. Alpha is ignored, and
    // every pixel is opaque over the canvas anyway.
    bool near (juce::Colour a, juce::Colour b, int tolerance = 4)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
               && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }

    /** Counts the black tick marks met along the circle through the marks, beyond both ends of the travel. */
    int countTickMarks (const juce::Image& image)
    {
        // Same circle as the arc samples, so a mark and the band are met at the same radius.
        const double r = 0.91 * radius;
        int marks = 0;
        bool inMark = false;
        // The scan starts and ends 0.15 rad outside the travel, so end marks are caught even if
        // they straddle an end angle. At steps of 0.0005 rad that is about 10,650 samples, which
        // is fine enough not to step over a thin mark.
        for (double angle = startAngle - 0.15; angle < endAngle + 0.15; angle += 0.0005)
        {
            const auto pixel = image.getPixelAt (juce::roundToInt (centreX + r * std::sin (angle)),
                                                 juce::roundToInt (centreY - r * std::cos (angle)));
            const bool dark = pixel.getBrightness() < 0.15f;
            // Only the step from light to dark counts, so a mark several samples wide is counted
            // once.
            marks += (dark && ! inMark) ? 1 : 0;
            inMark = dark;
        }
        return marks;
    }

    juce::Rectangle<int> brightPixelBounds (const juce::Image& image)
    {
        // Stays an empty rectangle when no pixel is brighter than 0.45, which the caller checks
        // with isEmpty.
        juce::Rectangle<int> bounds;
        bool any = false;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.45f)
                {
                    const juce::Rectangle<int> pixel (x, y, 1, 1);
                    bounds = any ? bounds.getUnion (pixel) : pixel;
                    any = true;
                }
        return bounds;
    }
} // namespace

class LookAndFeel : public ::testing::Test
{
protected:
    // Declared first, so the JUCE GUI subsystem is up before the look-and-feel and slider are
    // built, and is torn down after they are destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    VantrelLookAndFeel lnf;
    juce::Slider slider;
};

TEST_F (LookAndFeel, TickMarksFollowTheKnobInterval)
{
    struct Case
    {
        double maximum, interval;
        int marks;
    };
    // The expected count is one mark per multiple of the interval that fits in the range. An
    // interval of 0 or one equal to the whole range falls back to marks every tenth. With 0.3 the
    // multiples are 0, 0.3, 0.6 and 0.9, and no mark is added at the maximum.
    const Case cases[] = {
        { 1.0, 0.25, 5 },       // 0, 0.25, 0.5, 0.75, 1
        { 1.0, 1.0, 11 },       // a two-position knob: every 0.1
        { 1.0, 0.0, 11 },       // continuous: every 0.1
        { 1.0, 0.3, 4 },        // 0, 0.3, 0.6, 0.9 and none at the end
        { 1.0, 1.0 / 16, 17 },  // sync lengths
        { 4.0 / 9, 1.0 / 9, 5 } // slopes
    };
    for (const auto& c : cases)
    {
        slider.setRange (0.0, c.maximum, c.interval);
        // Drawn at proportion 0, so no value arc lies along the sampling circle beyond the start.
        EXPECT_EQ (countTickMarks (drawKnob (lnf, slider, 0.0f)), c.marks) << "interval " << c.interval;
    }
}

TEST_F (LookAndFeel, ValueArcIsDrawnInColourZones)
{
    const juce::Colour cyan (0xff30c0c0), green (0xff60b030), yellow (0xffffd820), red (0xffff4000);
    // Each stop marks the top of a zone: under the resonance stops, 0–0.5 is green, 0.5–0.8 is
    // yellow and 0.8–1 is red. A palette that ends below 1, as half does, leaves the rest of the
    // travel without arc.
    const VantrelLookAndFeel::ColourStops single { { 1.0f, cyan } };
    const VantrelLookAndFeel::ColourStops resonance { { 0.5f, green }, { 0.8f, yellow }, { 1.0f, red } };
    const VantrelLookAndFeel::ColourStops half { { 0.5f, cyan } };

    struct Case
    {
        const char* palette;
        const VantrelLookAndFeel::ColourStops* stops;
        float value;
        std::vector<std::pair<float, std::optional<juce::Colour>>> samples; // nullopt: no arc there
    };
    const Case cases[] = {
        { "single", &single, 0.6f, { { 0.05f, cyan }, { 0.55f, cyan }, { 0.65f, std::nullopt } } },
        { "resonance", &resonance, 0.6f, { { 0.25f, green }, { 0.45f, green }, { 0.55f, yellow }, { 0.65f, std::nullopt } } },
        { "resonance", &resonance, 1.0f, { { 0.25f, green }, { 0.75f, yellow }, { 0.85f, red }, { 0.95f, red } } },
        { "resonance", &resonance, 0.0f, { { 0.05f, std::nullopt }, { 0.55f, std::nullopt } } },
        { "half", &half, 0.8f, { { 0.45f, cyan }, { 0.55f, std::nullopt }, { 0.75f, std::nullopt } } },
        { "none", nullptr, 1.0f, { { 0.25f, std::nullopt }, { 0.75f, std::nullopt } } },
    };

    slider.setRange (0.0, 1.0, 0.0);
    // The fixture's slider never gets stops, so its band sample is the colour that every "no arc"
    // sample is compared with.
    const auto bare = drawKnob (lnf, slider, 0.0f); // this knob has no stops: the background under the band
    const auto noArc = arcPixel (bare, 0.35f);

    // The stops are kept per knob object: every knob lives as long as the look-and-feel, as in the editor.
    std::vector<std::unique_ptr<juce::Slider>> knobs;
    for (const auto& c : cases)
    {
        // Holding each slider through unique_ptr keeps its address fixed while the vector grows,
        // so a registration never refers to a moved object.
        auto& knob = *knobs.emplace_back (std::make_unique<juce::Slider>());
        knob.setRange (0.0, 1.0, 0.0);
        if (c.stops != nullptr)
            lnf.setSliderColourStops (knob, *c.stops);
        const auto image = drawKnob (lnf, knob, c.value);
        for (const auto& [at, colour] : c.samples)
        {
            // Arc samples are expected in the shaded palette colour. Samples beyond the value or
            // beyond the last stop are expected in the bare band colour.
            const auto expected = colour.has_value() ? shaded (*colour) : noArc;
            EXPECT_TRUE (near (arcPixel (image, at), expected))
                << c.palette << " at " << c.value << ", sample " << at << ": "
                << arcPixel (image, at).toDisplayString (true) << " instead of " << expected.toDisplayString (true);
        }
    }
}

TEST_F (LookAndFeel, OnlyTheFirstRegistrationBeforePaintingCounts)
{
    const juce::Colour first (0xff30c0c0), second (0xffff4000);
    juce::Slider registeredTwice, paintedFirst;
    for (auto* knob : { &registeredTwice, &paintedFirst })
        knob->setRange (0.0, 1.0, 0.0);

    // The second registration happens before any painting and must still be ignored: the arc keeps
    // the first colour.
    lnf.setSliderColourStops (registeredTwice, { { 1.0f, first } });
    lnf.setSliderColourStops (registeredTwice, { { 1.0f, second } });
    EXPECT_TRUE (near (arcPixel (drawKnob (lnf, registeredTwice, 1.0f), 0.35f), shaded (first)));

    // This knob is painted before it has stops. A registration made after that paint must leave
    // its arc looking the same as before.
    const auto before = arcPixel (drawKnob (lnf, paintedFirst, 1.0f), 0.35f);
    lnf.setSliderColourStops (paintedFirst, { { 1.0f, second } });
    EXPECT_TRUE (near (arcPixel (drawKnob (lnf, paintedFirst, 1.0f), 0.35f), before));
}

TEST_F (LookAndFeel, TextButtonFaceShadowAndText)
{
    juce::TextButton button ("Randomize");
    button.setBounds (0, 0, 97, 28);
    button.setLookAndFeel (&lnf);
    // For a 28-pixel-high button the font is 18 pixels high.
    EXPECT_FLOAT_EQ (lnf.getTextButtonFont (button, 28).getHeight(), 18.0f);

    // Snapshots are taken in the normal and the pressed state so the face offset and the text
    // shift can be compared.
    const auto up = button.createComponentSnapshot (button.getLocalBounds());
    button.setState (juce::Button::buttonDown);
    const auto down = button.createComponentSnapshot (button.getLocalBounds());
    button.setState (juce::Button::buttonNormal);
    button.setLookAndFeel (nullptr);

    const juce::Colour face (0xff505050), edge (0xff000000);
    // Up: face (0, 0, 95, 26), a 2-pixel black edge at the right and bottom.
    EXPECT_EQ (up.getPixelAt (0, 0), face);
    EXPECT_EQ (up.getPixelAt (94, 25), face);
    EXPECT_EQ (up.getPixelAt (95, 10), edge);
    EXPECT_EQ (up.getPixelAt (50, 26), edge);
    EXPECT_EQ (up.getPixelAt (96, 27), edge);
    // Down: the face moves to (1, 1, 95, 26).
    EXPECT_EQ (down.getPixelAt (0, 0).getAlpha(), 0) << "the top and left pixel rows stay unpainted";
    EXPECT_EQ (down.getPixelAt (1, 1), face);
    EXPECT_EQ (down.getPixelAt (95, 26), face);
    EXPECT_EQ (down.getPixelAt (96, 27), edge);

    // The text rectangle is (10, 5, 79, 16) up and (12, 7, 79, 16) down: centred on x 49.5, moved by (2, 2).
    const auto textUp = brightPixelBounds (up);
    const auto textDown = brightPixelBounds (down);
    EXPECT_FALSE (textUp.isEmpty());
    EXPECT_GE (textUp.getX(), 10);
    EXPECT_LE (textUp.getRight(), 89);
    EXPECT_NEAR (textUp.getCentreX(), 49.5, 2.0);
    // When pressed, the text must land on exactly the same pixels shifted two right and two down.
    // The face moves by only one pixel.
    EXPECT_EQ (textDown, textUp.translated (2, 2));
}

TEST_F (LookAndFeel, DisabledButtonTextIsWhite)
{
    // The button is disabled through its parent, since a JUCE component counts as disabled when
    // any parent is.
    juce::Component parent;
    juce::TextButton button ("Randomize");
    parent.setBounds (0, 0, 97, 28);
    button.setBounds (0, 0, 97, 28);
    parent.addAndMakeVisible (button);
    button.setLookAndFeel (&lnf);

    auto brightest = [&]
    {
        const auto image = button.createComponentSnapshot (button.getLocalBounds());
        // The red channel stands for brightness here, as the face and the text colours are greys.
        juce::uint8 most = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                most = std::max (most, image.getPixelAt (x, y).getRed());
        return most;
    };

    // Enabled text peaks at 0xa0, the same grey the text boxes use. Disabled text reaches full
    // white.
    EXPECT_EQ (brightest(), 0xa0);
    parent.setEnabled (false);
    EXPECT_EQ (brightest(), 0xff);
    button.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeel, LabelFontAndTextBoxColour)
{
    juce::Label label;
    label.setFont (juce::Font (juce::FontOptions ("DejaVu Serif", 30.0f, juce::Font::italic)));
    // Whatever height the label asks for, the font comes back 14.4 pixels high. The typeface name
    // and italic style are kept.
    const auto font = lnf.getLabelFont (label);
    EXPECT_FLOAT_EQ (font.getHeight(), 14.4f);
    EXPECT_EQ (font.getTypefaceName(), "DejaVu Serif");
    EXPECT_TRUE (font.isItalic());
    EXPECT_EQ (lnf.findColour (juce::Slider::textBoxTextColourId), juce::Colour (0xffa0a0a0));
}

TEST_F (LookAndFeel, DefaultSansSerifResolvesToAnInstalledTypeface)
{
    // The default font asks the module's default look-and-feel, which now names "Microsoft Sans Serif"; where
    // that is not installed an installed sans-serif must stand in, so text never lacks a typeface.
    const juce::Font defaultFont { juce::FontOptions {} };
    const auto face = defaultFont.getTypefacePtr();
    ASSERT_NE (face, nullptr);

    const auto installed = juce::Font::findAllTypefaceNames();
    EXPECT_TRUE (installed.contains (face->getName())) << face->getName();
    if (! installed.contains (VantrelLookAndFeel::sansSerifTypefaceName) && installed.contains ("Liberation Sans"))
        EXPECT_EQ (face->getName(), "Liberation Sans");

    // A second look-and-feel keeps the same typeface.
    VantrelLookAndFeel second;
    // Typeface pointers are compared, so building another look-and-feel must not create or pick a
    // different default face.
    EXPECT_EQ (juce::Font (juce::FontOptions {}).getTypefacePtr(), face);

    // Text actually renders: a line of text leaves glyph pixels.
    juce::Image image (juce::Image::RGB, 200, 30, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (18.0f);
    g.drawText ("Vantrel's Halcyra Filter", image.getBounds(), juce::Justification::centred);
    int lit = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
            lit += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
    EXPECT_GT (lit, 200);
}
