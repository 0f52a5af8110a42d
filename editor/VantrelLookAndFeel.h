#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

/**
    The editor's look: text buttons with a hard shadow, labels at 0.8 of the button font, and rotary knobs drawn
    with tick marks, a value arc in colour zones, a ring, a shaded body and a pointer.

    Constructing one sets the default sans-serif typeface name of JUCE's default look-and-feel to
    "Microsoft Sans Serif", which every text in a default font of the module then uses. Where that typeface is not
    installed, an installed sans-serif takes its place (Liberation Sans, whose metrics match, else DejaVu Sans, else
    JUCE's own default), so text always renders.
*/
class VantrelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Colour zones of one knob: each stop ends a zone that starts at the previous stop (or the start of travel). */
    using ColourStops = std::map<float, juce::Colour>;

    VantrelLookAndFeel();
    ~VantrelLookAndFeel() override;

    /** Registers a knob's colour zones. Only the first registration of a knob counts, and it must come before the
        knob is first painted: a knob painted without stops gets an empty entry and draws no value arc. */
    void setSliderColourStops (juce::Slider& slider, ColourStops stops);

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    juce::Font getLabelFont (juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** The typeface name set as the module's default sans-serif name. */
    static constexpr const char* sansSerifTypefaceName = "Microsoft Sans Serif";

private:
    /** Marks at every multiple of the knob's interval (as a share of its range) from 0 up to 1.01 of the travel;
        a share below 0.019, above 0.79 or not a number gives a mark every 0.1. The first pass draws black marks
        with a light shadow, the second a faint overlay over the value arc. */
    void drawRotaryTicks (juce::Graphics&, juce::Slider&, float startAngle, float endAngle, double radius, double unit,
                          double centreX, double centreY, double tickLength, bool firstPass);

    std::map<const juce::Slider*, ColourStops> sliderColourStops;
    float baseFontHeight = 18.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantrelLookAndFeel)
};
