/*
 * Sets a knob up from its parameter and holds one host change gesture per run of nested drags: the
 * drag callbacks count, only the outer pair begins and ends the gesture, and the destructor ends
 * one left open.
 */
#include "editor/ParameterSlider.h"

ParameterSlider::ParameterSlider()
{
    // An unattached knob is rotary too.
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
}

ParameterSlider::~ParameterSlider()
{
    // The window closed mid-drag: JUCE's slider ends its drag only once this part of the knob is gone.
    if (isGestureOpen())
        parameter->endChangeGesture();
}

void ParameterSlider::attachToParameter (juce::AudioParameterFloatVantrel* parameterToAttach)
{
    parameter = parameterToAttach;
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    textFromValueFunction = [this] (double value) { return textFromParameterValue (value); };

    const auto steps = (double) parameter->numSteps;
    const auto names = (double) parameter->choiceNames.size();
    if (parameter->kind == ParameterKind::choice)
    {
        // A choice knob stops at its last name: 4 names and 5 steps give a maximum of 0.75 and an
        // interval of 0.25, one detent per name.
        const double maximum = (names - 1.0) / (steps - 1.0);
        setRange (0.0, maximum, maximum / (names - 1.0));
    }
    else
    {
        // Fewer than 2 steps gives interval 0, a continuous knob; 11 steps gives 0.1.
        setRange (0.0, 1.0, steps >= 2.0 ? 1.0 / (steps - 1.0) : 0.0);
    }

    setTextBoxStyle (juce::Slider::TextBoxBelow, true, 100, 20);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff909090));

    setVelocityModeParameters (0.05, 1, 0.1, false);
    setVelocityBasedMode (false);

    onDragStart = [this] { applyDragSensitivity(); };
    setDoubleClickReturnValue (true, (double) parameter->normalisedDefault, juce::ModifierKeys::ctrlModifier);
}

void ParameterSlider::startedDragging()
{
    // Only the outer start of nested drags begins the gesture.
    if (parameter != nullptr && openDrags++ == 0)
        parameter->beginChangeGesture();
}

void ParameterSlider::stoppedDragging()
{
    // A stop with no open drag is ignored, so the count never goes below zero.
    if (parameter != nullptr && openDrags > 0 && --openDrags == 0)
        parameter->endChangeGesture();
}

void ParameterSlider::applyDragSensitivity()
{
    const bool fine = juce::ModifierKeys::currentModifiers.isAltDown();
    // Read once at drag start; Alt pressed mid-drag takes effect from the next drag.
    setMouseDragSensitivity ((int) (fine ? fineDragPixels : normalDragPixels));
}

juce::String ParameterSlider::textFromParameterValue (double value) const
{
    return juce::String::fromUTF8 (parameter->getTextForValue ((float) value).c_str());
}
