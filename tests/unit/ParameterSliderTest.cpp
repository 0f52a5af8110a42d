/*
 * Tests that a ParameterSlider, once attachToParameter has been called, takes its range, step
 * interval, text and default from that parameter, and handles mouse input the way the editor
 * needs. Each test builds its own MainAudioProcessor inside a GUI initialiser fixture and attaches
 * a fresh knob to one of the processor's parameter fields. The knob is driven by calling its mouse
 * handlers directly, with events built by the support helper mouseEvent. The dragUp helper sets
 * the global current modifiers for the length of a gesture and clears them afterwards, so a held
 * key cannot leak into the next case.
 */
#include "EditorTestSupport.h"

#include <set>

using editortest::mouseEvent;

namespace
{
    /** Presses at (50, 300), drags straight up by the given pixels and releases. */
    void dragUp (juce::Slider& knob, float pixels, juce::ModifierKeys mods)
    {
        // The press point is low in the component, so a 250-pixel drag upwards stays inside a knob
        // that is 400 pixels high. Every event after the press passes the press point as its
        // second position.
        const juce::Point<float> down (50.0f, 300.0f), up (50.0f, 300.0f - pixels);
        // Only the press and the drag carry the left-button flag. The release gets the caller's
        // modifiers without it.
        const auto pressed = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
        // Slider code may read the global juce::ModifierKeys::currentModifiers instead of the
        // event's own modifiers, so the global is set to match for the whole gesture.
        juce::ModifierKeys::currentModifiers = pressed;
        knob.mouseDown (mouseEvent (knob, down, down, pressed, 1));
        knob.mouseDrag (mouseEvent (knob, up, down, pressed, 1));
        knob.mouseUp (mouseEvent (knob, up, down, mods, 1));
        juce::ModifierKeys::currentModifiers = {};
    }
} // namespace

// Members are built in the order they are declared, so the JUCE GUI initialiser exists before the
// processor and outlives it.
class ParameterKnob : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    MainAudioProcessor processor;
};

TEST_F (ParameterKnob, RangeAndIntervalFollowTheParameter)
{
    struct Case
    {
        juce::AudioParameterFloatVantrel* parameter;
        double maximum, interval;
        // The number of distinct values the knob can settle on. Zero marks a continuous parameter,
        // which has no step grid to count.
        int positions; // 0: continuous
    };
    // Choice knobs span only the named choices, not all of the parameter's steps. For example,
    // hp_mode has 10 steps and 5 names, so its interval is 1/9 and its maximum is 4/9. lfo shape
    // has 30 steps and 6 names, which gives a maximum of 5/29. The sync length has 17 named steps,
    // so it reaches 1 in steps of 1/16.
    const Case cases[] = {
        { processor.hpFreqParam, 1.0, 0.0, 0 },
        { processor.lfoToLfoParam[1], 1.0, 0.0, 0 },
        { processor.seqLpParam[3], 1.0, 0.0, 0 },
        { processor.hpModeParam, 4.0 / 9.0, 1.0 / 9.0, 5 },
        { processor.lpModeParam, 4.0 / 9.0, 1.0 / 9.0, 5 },
        { processor.lfoSyncLengthParam[0], 1.0, 1.0 / 16.0, 17 },
        { processor.lfoShapeParam[1], 5.0 / 29.0, 1.0 / 29.0, 6 },
        { processor.lfoSyncTypeParam[0], 3.0 / 9.0, 1.0 / 9.0, 4 },
    };
    for (const auto& c : cases)
    {
        ParameterSlider knob;
        knob.attachToParameter (c.parameter);
        const auto id = c.parameter->getParameterID();
        EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag) << id;
        EXPECT_DOUBLE_EQ (knob.getMinimum(), 0.0) << id;
        EXPECT_NEAR (knob.getMaximum(), c.maximum, 1e-12) << id;
        EXPECT_NEAR (knob.getInterval(), c.interval, 1e-12) << id;

        if (c.positions == 0)
        {
            // A value that lies on no step grid must come back unchanged from a continuous knob.
            knob.setValue (0.123456, juce::dontSendNotification);
            EXPECT_DOUBLE_EQ (knob.getValue(), 0.123456) << id << " is not quantised";
            continue;
        }
        // A choice knob stops only on the named choices, each at index / (N - 1).
        std::set<double> stops;
        // Sweeping 201 even values across 0..1 collects every stop the knob snaps to. The sweep
        // includes values above the maximum, so the largest stop must equal the last named choice,
        // which shows those values are limited to it.
        for (int i = 0; i <= 200; ++i)
        {
            knob.setValue (i / 200.0, juce::dontSendNotification);
            stops.insert (knob.getValue());
        }
        EXPECT_EQ ((int) stops.size(), c.positions) << id;
        EXPECT_NEAR (*stops.rbegin(), c.maximum, 1e-12) << id;
    }
}

TEST_F (ParameterKnob, TextBoxIsReadOnlyAndShowsTheParameterText)
{
    ParameterSlider knob;
    knob.attachToParameter (processor.hpModeParam);
    knob.setBounds (0, 0, 117, 117);

    EXPECT_FALSE (knob.isTextBoxEditable());
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_EQ (knob.getTextBoxWidth(), 100);
    EXPECT_EQ (knob.getTextBoxHeight(), 20);
    // The outline colour is fully transparent and the text is a fixed grey.
    EXPECT_EQ (knob.findColour (juce::Slider::textBoxOutlineColourId), juce::Colour (0x00000000));
    EXPECT_EQ (knob.findColour (juce::Slider::textBoxTextColourId), juce::Colour (0xff909090));

    // The text is the parameter's for the knob's position, not the parameter's current value.
    knob.setValue (2.0 / 9.0, juce::dontSendNotification);
    // The value 2/9 is choice index 2, so the text is the third slope name.
    EXPECT_EQ (knob.getTextFromValue (knob.getValue()), "12 dB/oct");
    juce::Label* box = nullptr;
    // The text box is found as the knob's Label child. If several labels were present, the last
    // one found would be kept.
    for (auto* child : knob.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            box = label;
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getText(), "12 dB/oct");
    // Clicks must not open an editor on the label either, not only on the slider's own flag.
    EXPECT_FALSE (box->isEditableOnSingleClick() || box->isEditableOnDoubleClick());
}

TEST_F (ParameterKnob, DoubleClickAndCtrlClickReturnToTheDefault)
{
    struct Case
    {
        juce::AudioParameterFloatVantrel* parameter;
        double expected;
    };
    // The default may lie at either end of the range.
    const Case cases[] = { { processor.lpFreqParam, 1.0 }, { processor.hpFreqParam, 0.0 },
                           { processor.lfoPhaseParam[0], 0.5 } };

    for (const auto& c : cases)
    {
        for (const bool ctrlClick : { false, true })
        {
            ParameterSlider knob;
            knob.attachToParameter (c.parameter);
            knob.setBounds (0, 0, 117, 117);
            // Each case starts at 0.3, so returning to any of the defaults, 0 and 1 included, is a
            // visible change.
            knob.setValue (0.3, juce::dontSendNotification);

            int notified = 0;
            // Exactly one callback shows that the reset is sent with notification, and sent only
            // once.
            knob.onValueChange = [&] { ++notified; };
            const juce::Point<float> at (50.0f, 50.0f);
            // Ctrl-click is sent as a single mouseDown with Ctrl and the left button held. The
            // double click is sent with a click count of 2.
            if (ctrlClick)
                knob.mouseDown (mouseEvent (knob, at, at, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier
                                                                               | juce::ModifierKeys::leftButtonModifier), 1));
            else
                knob.mouseDoubleClick (mouseEvent (knob, at, at, juce::ModifierKeys::leftButtonModifier, 2));

            EXPECT_DOUBLE_EQ (knob.getValue(), c.expected) << c.parameter->getParameterID() << " ctrl " << ctrlClick;
            EXPECT_EQ (notified, 1) << "the editor's listener must hear the change";
        }
    }
}

TEST_F (ParameterKnob, AltMakesTheDragTenTimesFinerAndNoKeySwitchesToVelocityMode)
{
    struct Case
    {
        juce::ModifierKeys mods;
        // A plain drag of 250 pixels reaches the top of the range, and with Alt held the same drag
        // moves only a tenth as far.
        double expected; // after a 250-pixel drag up from 0
    };
    const Case cases[] = {
        { {}, 1.0 },
        { juce::ModifierKeys::altModifier, 0.1 },
        // Ctrl, Alt and Cmd together would swap into velocity mode on a default slider.
        { juce::ModifierKeys::ctrlAltCommandModifiers, 0.1 },
        { juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 1.0 },
    };

    for (const auto& c : cases)
    {
        ParameterSlider knob;
        knob.attachToParameter (processor.lfoCurveParam[0]);
        // The bounds are tall enough that the whole 250-pixel drag lands inside the knob.
        knob.setBounds (0, 0, 117, 400);
        knob.setValue (0.0, juce::dontSendNotification);
        dragUp (knob, 250.0f, c.mods);
        EXPECT_NEAR (knob.getValue(), c.expected, 1e-9) << c.mods.getRawFlags();
        EXPECT_FALSE (knob.getVelocityBasedMode());
        // Velocity mode must be off and must not be swappable, whatever keys are held.
        EXPECT_FALSE (knob.getVelocityModeIsSwappable());
    }
}
