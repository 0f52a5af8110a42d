#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/AudioParameterFloatVantrel.h"

/**
    The editor's knob: a rotary slider bound to one parameter.

    Once attached, its range and interval follow the parameter (a choice knob spans exactly the named choices), its
    read-only text box shows the parameter's text for the knob's position, a double-click or a Ctrl-click returns
    it to the parameter's default, and Alt held at the start of a drag makes that drag ten times finer. Dragging is
    never velocity-sensitive. The knob never writes its parameter: the editor's slider listener does.

    The knob holds a change gesture open on its parameter from the start to the end of every drag JUCE reports:
    a mouse drag, and the short ones JUCE wraps around a mouse-wheel step and a return to the default. JUCE
    nests these reports (a double-click arrives inside the drag of its second press), so they are counted and the
    host sees one gesture. A gesture still open when the knob is destroyed (the window closed mid-drag) is ended.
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

    /** Whether a drag holds the parameter's change gesture open; writes made meanwhile belong to that gesture. */
    bool isGestureOpen() const noexcept { return openDrags > 0; }

    void startedDragging() override;
    void stoppedDragging() override;

    /** Drag distance in pixels that sweeps the whole range, without and with Alt. */
    static constexpr double normalDragPixels = 250.0;
    static constexpr double fineDragPixels = 2500.0;

private:
    void applyDragSensitivity();
    juce::String textFromParameterValue (double value) const;

    int openDrags = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterSlider)
};
