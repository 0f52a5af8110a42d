#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/AudioParameterFloatVantrel.h"

/**
    The editor's knob: a rotary slider bound to one parameter.

    Once attached, its range and interval follow the parameter (a choice knob spans exactly the named choices), its
    read-only text box shows the parameter's text for the knob's position, a double-click or a Ctrl-click returns
    it to the parameter's default, and Alt held at the start of a drag makes that drag ten times finer. Dragging is
    never velocity-sensitive. The knob never writes its parameter: the editor's slider listener does.
*/
class ParameterSlider : public juce::Slider
{
public:
    ParameterSlider();
    ~ParameterSlider() override;

    /** Binds the knob to a parameter owned by the processor, which outlives the knob. Does not set the value. */
    void attachToParameter (juce::AudioParameterFloatVantrel* parameterToAttach);

    /** The bound parameter, or null before attachToParameter. */
    juce::AudioParameterFloatVantrel* parameter = nullptr;

    /** Drag distance in pixels that sweeps the whole range, without and with Alt. */
    static constexpr double normalDragPixels = 250.0;
    static constexpr double fineDragPixels = 2500.0;

private:
    void applyDragSensitivity();
    juce::String textFromParameterValue (double value) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterSlider)
};
