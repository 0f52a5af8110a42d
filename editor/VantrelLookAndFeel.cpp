/*
 * Provides the editor's custom drawing for buttons, labels and rotary knobs, and on construction
 * makes sure JUCE's shared default look-and-feel has a sans-serif typeface that resolves. Buttons
 * are drawn as a black shadow with a grey face offset from it, and their text moves with the
 * pressed state. A knob is painted in layers, back to front: black ticks, the value arc in colour
 * zones, faint ticks over the arc, the ring, the shaded body, then the pointer. Each knob's colour
 * zones live in a map keyed by the slider's address and are read on every paint.
 */
#include "editor/VantrelLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace
{
    /** Sets the default sans-serif name on JUCE's default look-and-feel. When no installed typeface answers to
        that name, the closest installed sans-serif is made the default sans-serif typeface instead, so that text
        in a default font never ends up without a typeface. A later call finds both already in place. */
    void setModuleSansSerif (juce::LookAndFeel& defaultLookAndFeel)
    {
        defaultLookAndFeel.setDefaultSansSerifTypefaceName (VantrelLookAndFeel::sansSerifTypefaceName);

        const juce::Font defaultFont { juce::FontOptions {} };
        // A typeface found for a default font means the name resolved, so the fallbacks below are
        // skipped.
        if (defaultLookAndFeel.getTypefaceForFont (defaultFont) != nullptr)
            return;

        // The candidates are tried in order; the first one the system can create becomes the
        // default sans-serif.
        for (auto* name : { "Liberation Sans", "DejaVu Sans" })
        {
            if (auto face = juce::Typeface::createSystemTypefaceFor (juce::Font (juce::FontOptions (name, 14.0f, juce::Font::plain))))
            {
                defaultLookAndFeel.setDefaultSansSerifTypeface (face);
                return;
            }
        }

        // This last resort guarantees that some typeface is always set.
        defaultLookAndFeel.setDefaultSansSerifTypeface (juce::Font::getDefaultTypefaceForFont (defaultFont));
    }

    juce::Path rotatedAroundCentre (juce::Path path, float angle, double centreX, double centreY)
    {
        // The path is rotated about the origin before it is moved to the centre, so callers must
        // build their shapes around the origin. Translating first would swing the shape around the
        // wrong point.
        path.applyTransform (juce::AffineTransform::rotation (angle).translated ((float) centreX, (float) centreY));
        return path;
    }
} // namespace

VantrelLookAndFeel::VantrelLookAndFeel()
{
    setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffa0a0a0));
    // This changes the shared default look-and-feel, not this instance, so every construction
    // repeats the check.
    setModuleSansSerif (juce::LookAndFeel::getDefaultLookAndFeel());
}

VantrelLookAndFeel::~VantrelLookAndFeel() = default;

void VantrelLookAndFeel::setSliderColourStops (juce::Slider& slider, ColourStops stops)
{
    // emplace leaves an existing entry untouched. Because drawRotarySlider's operator[] inserts an
    // empty entry for a knob that has no stops, any registration after the first paint is ignored.
    sliderColourStops.emplace (&slider, std::move (stops));
}

//==============================================================================
void VantrelLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool, bool shouldDrawButtonAsDown)
{
    const int w = button.getWidth();
    const int h = button.getHeight();
    const int dx = std::min (w, 2);
    const int dy = std::min (h, 2);
    // The shadow leaves out 2 px at the top and left, or less on a button narrower or shorter than
    // 2 px.
    const juce::Rectangle<int> shadow (dx, dy, w - dx, h - dy);

    g.setColour (juce::Colour (0xff000000));
    g.fillRect (shadow);

    const int d = shouldDrawButtonAsDown ? 1 : 0;
    g.setColour (juce::Colour (0xff505050));
    // For a 40×20 button, the shadow is (2,2,38,18). The face sits at (0,0) when up and at (1,1)
    // when down, so the 2 px shadow edge narrows to 1 px when the button is pressed.
    g.fillRect (shadow.translated (d - 2, d - 2));
}

juce::Font VantrelLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return juce::Font (juce::FontOptions (baseFontHeight, juce::Font::plain));
}

void VantrelLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool,
                                         bool shouldDrawButtonAsDown)
{
    const int w = button.getWidth();
    const int h = button.getHeight();

    const auto font = getTextButtonFont (button, h);
    g.setFont (font);
    g.setColour (juce::Colour (button.isEnabled() ? 0xffa0a0a0 : 0xffffffff));

    // For an 80×20 button with the 18 px font: yIndent = 4, cornerSize = 10 and fontHeight = 11.
    // The left indent is 7, or 4 when connected on the left (10 / 4 = 2), which leaves a text
    // width of 66.
    const int yIndent = std::min (4, juce::roundToInt (h * 0.3));
    const int cornerSize = std::min (w, h) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6);
    const int leftIndent = std::min (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = std::min (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = w - leftIndent - rightIndent;

    // A button too narrow for any text after the indents draws no text at all.
    if (textWidth <= 0)
        return;

    // When pressed, the text shifts 2 px further down and right than when up.
    const int offset = shouldDrawButtonAsDown ? 3 : 1;
    g.drawFittedText (button.getButtonText(), leftIndent + offset, yIndent + offset, textWidth,
                      h - 2 * yIndent - 4, juce::Justification::centred, 2);
}

juce::Font VantrelLookAndFeel::getLabelFont (juce::Label& label)
{
    auto font = label.getFont();
    // The label keeps its own typeface and style; only the height changes, to 14.4 with the base
    // height of 18.
    font.setHeight (baseFontHeight * 0.8f);
    return font;
}

//==============================================================================
void VantrelLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                           float sliderPosProportional, float rotaryStartAngle,
                                           float rotaryEndAngle, juce::Slider& slider)
{
    // Example: for a 100×120 area, r = 40, u = 1.6 and ticks are 4 long. The centre sits 6 px
    // below the middle of the area.
    const double r = 0.4 * std::min (width, height);
    const double cx = x + width / 2.0;
    const double cy = y + height / 2.0 + 6.0;
    const double u = 0.04 * r;
    const float tickLength = (float) (0.1 * r);
    const float valueAngle = rotaryStartAngle + (rotaryEndAngle - rotaryStartAngle) * sliderPosProportional;

    // The first pass goes under the arc; the second, after the arc, lays faint marks over it.
    drawRotaryTicks (g, slider, rotaryStartAngle, rotaryEndAngle, r, u, cx, cy, tickLength, true);

    // Value arc: one stroke per colour zone, ending at the value.
    const auto& stops = sliderColourStops[&slider];
    float segStart = rotaryStartAngle;
    // The map is sorted by position, so zones run in the direction of travel. With stops {0.5: A,
    // 1.0: B} and a value of 0.7, A covers 0 to 0.5 and B covers 0.5 to 0.7. Once segStart reaches
    // the value, the remaining stops draw nothing. If the last stop lies below the value, the arc
    // ends at that stop.
    for (const auto& [position, colour] : stops)
    {
        const float stopAngle = rotaryStartAngle + (rotaryEndAngle - rotaryStartAngle) * position;
        const float segEnd = std::min (stopAngle, valueAngle);
        if (segStart < valueAngle)
        {
            const auto arcRadius = (float) (r - 2.25 * u);
            juce::Path arc;
            arc.addCentredArc ((float) cx, (float) cy, arcRadius, arcRadius, 0.0f, segStart, segEnd, true);
            g.setColour (colour);
            g.strokePath (arc, juce::PathStrokeType (1.8f * tickLength, juce::PathStrokeType::mitered,
                                                     juce::PathStrokeType::butt));
            segStart = segEnd;
        }
    }

    drawRotaryTicks (g, slider, rotaryStartAngle, rotaryEndAngle, r, u, cx, cy, tickLength, false);

    // Ring.
    juce::Path ring;
    // The ring at 1.02 r lies outside the ticks, which start at r − u.
    ring.addEllipse ((float) (cx - 1.02 * r), (float) (cy - 1.02 * r), (float) (2.04 * r), (float) (2.04 * r));
    g.setColour (juce::Colour (0xff000000));
    g.strokePath (ring, juce::PathStrokeType ((float) (u / 2), juce::PathStrokeType::mitered,
                                              juce::PathStrokeType::butt));
    juce::DropShadow (juce::Colour (0x50000000), std::max (1, (int) (0.02 * r)), { 0, -(int) u }).drawForPath (g, ring);

    // Body with a light rim above and a dark rim below.
    const auto bodyX = (float) (cx - 0.8 * r);
    const auto bodyY = (float) (cy - 0.8 * r);
    const auto bodySize = (float) (1.6 * r);
    juce::Path body;
    body.addEllipse (bodyX, bodyY, bodySize, bodySize);
    // Order matters here. The white ellipse 1 px up and the black one 1 px down are mostly covered
    // by the gradient body, leaving only a light upper rim and a dark lower rim.
    juce::DropShadow (juce::Colour (0xff000000), std::max (1, (int) u), { 0, (int) u }).drawForPath (g, body);
    g.setColour (juce::Colour (0xffffffff));
    g.fillEllipse (bodyX, bodyY - 1.0f, bodySize, bodySize);
    g.setColour (juce::Colour (0xff000000));
    g.fillEllipse (bodyX, bodyY + 1.0f, bodySize, bodySize);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffa0a0a0), (float) cx, (float) (cy - 0.6 * r),
                                             juce::Colour (0xff707070), (float) cx, (float) (cy + r + 0.1), true));
    g.fillEllipse (bodyX, bodyY, bodySize, bodySize);

    // Pointer from 0.32 r to 0.72 r towards the value.
    juce::Path bar;
    // With u = 0.04 r, the bar spans from 0.72 r to 0.32 r on the negative-y side of the origin,
    // 3u wide and centred on x = 0.
    bar.addRectangle ((float) (-1.5 * u), (float) (2.0 * u - 0.8 * r), (float) (3.0 * u), (float) (0.4 * r));
    const auto pointer = rotatedAroundCentre (bar, valueAngle, cx, cy);
    juce::DropShadow (juce::Colour (0xff000000), std::max (1, (int) (0.02 * r)), { 0, (int) u }).drawForPath (g, pointer);
    g.setColour (juce::Colour (0xfff0f0f0));
    g.fillPath (pointer);
}

void VantrelLookAndFeel::drawRotaryTicks (juce::Graphics& g, juce::Slider& slider, float startAngle, float endAngle,
                                          double radius, double unit, double centreX, double centreY,
                                          double tickLength, bool firstPass)
{
    // Example: an interval of 1 on a range of 0 to 10 gives 0.1, which means 11 marks. An interval
    // of 0 gives 0, and an empty range gives infinity or NaN; all of these fall back to 0.1.
    float step = (float) (slider.getInterval() / (slider.getMaximum() - slider.getMinimum()));
    if (step < 0.019f || step > 0.79f || std::isnan (step))
        step = 0.1f;

    const double w = (firstPass ? 0.707 : 0.4) * unit;
    const juce::DropShadow glint (juce::Colour (0x40ffffff), std::max (1, (int) (0.1 * unit)), { 0, (int) (0.25 * unit) });

    float p = 0.0f;
    do
    {
        juce::Path mark;
        // The mark runs from x = −w to 0 and reaches inward from r − unit by tickLength.
        mark.addRectangle ((float) -w, (float) -(radius - unit), (float) w, (float) tickLength);
        mark = rotatedAroundCentre (mark, startAngle + (endAngle - startAngle) * p, centreX, centreY);

        if (firstPass)
        {
            glint.drawForPath (g, mark);
            g.setColour (juce::Colour (0xff000000));
        }
        else
        {
            g.setColour (juce::Colour (0x50000000));
        }
        g.fillPath (mark);
        p += step;
    } while (p <= 1.01f);
}
