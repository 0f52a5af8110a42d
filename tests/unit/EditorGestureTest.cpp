/*
 * Records, for each parameter, the listener callbacks that the editor's controls cause, and checks
 * that each kind of input writes inside balanced begin/end gestures. The inputs are knob drag,
 * mouse wheel, double-click, Ctrl-click, a set from code, the linked frequency knobs, buttons, the
 * offset text field, and closing the editor during a drag. The mouse helpers send synthetic events
 * at one fixed point straight to a slider. A recorder listens from its construction until its
 * destruction, so each case creates it after its set-up writes and before the input under test.
 */
#include "EditorTestSupport.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

using editortest::EditorFixture;
using editortest::mouseEvent;
using editortest::pumpUntil;

namespace
{
    /** What each parameter tells its listeners (JUCE's VST3 wrapper among them): "(" a change gesture begins,
        "v" a value is written, ")" the gesture ends. */
    class GestureRecorder : private juce::AudioProcessorParameter::Listener
    {
    public:
        // Registers on every parameter of the processor; removal in the destructor needs the
        // processor to outlive the recorder.
        explicit GestureRecorder (juce::AudioProcessor& processorToWatch) : processor (processorToWatch)
        {
            for (auto* parameter : processor.getParameters())
                parameter->addListener (this);
        }

        ~GestureRecorder() override
        {
            for (auto* parameter : processor.getParameters())
                parameter->removeListener (this);
        }

        // Returns an empty string for a parameter that never reported; entries are keyed by
        // parameter index.
        std::string trace (const juce::AudioProcessorParameter* parameter) const
        {
            const auto found = traces.find (parameter->getParameterIndex());
            return found == traces.end() ? std::string() : found->second;
        }

        // One entry per parameter that reported anything, so the size of the map shows how many
        // parameters were touched.
        std::map<int, std::string> traces;
        // The value from the latest write callback for each parameter index.
        std::map<int, float> lastValues;

    private:
        void parameterValueChanged (int index, float value) override
        {
            traces[index] += 'v';
            lastValues[index] = value;
        }

        void parameterGestureChanged (int index, bool starting) override { traces[index] += starting ? '(' : ')'; }

        juce::AudioProcessor& processor;
    };

    // All presses and releases happen here; drags are placed relative to this point.
    const juce::Point<float> pressPoint { 50.0f, 300.0f };

    void press (juce::Slider& knob, int clicks, juce::ModifierKeys keys = {})
    {
        // The left button is added to any given modifiers, so a Ctrl-click arrives as Ctrl plus
        // the left button.
        const auto mods = keys.withFlags (juce::ModifierKeys::leftButtonModifier);
        knob.mouseDown (mouseEvent (knob, pressPoint, pressPoint, mods, clicks));
    }

    /** Moves the pressed mouse to the given number of pixels above the press point. */
    void dragUpTo (juce::Slider& knob, float pixels)
    {
        // The mouse-down position stays at the press point; a negative y offset moves the pointer
        // upwards.
        knob.mouseDrag (mouseEvent (knob, pressPoint.translated (0.0f, -pixels), pressPoint,
                                    juce::ModifierKeys::leftButtonModifier, 1));
    }

    void release (juce::Slider& knob, int clicks)
    {
        // A release carries no button flags.
        knob.mouseUp (mouseEvent (knob, pressPoint, pressPoint, {}, clicks));
    }

    /** A double-click as JUCE delivers it: press, release, press (counted twice), the double-click, release. */
    void doubleClickWithoutFinalRelease (juce::Slider& knob)
    {
        press (knob, 1);
        release (knob, 1);
        // The second press carries a click count of 2, as JUCE reports it within a double-click.
        press (knob, 2);
        knob.mouseDoubleClick (mouseEvent (knob, pressPoint, pressPoint, juce::ModifierKeys::leftButtonModifier, 2));
    }
} // namespace

class EditorGestures : public EditorFixture
{
};

TEST_F (EditorGestures, EveryKnobInputWritesInsideOneBalancedGesture)
{
    struct Case
    {
        const char* input;
        std::function<void (juce::Slider&)> apply;
        std::string expected;
    };
    const Case cases[] = {
        { "drag", [] (juce::Slider& knob) { press (knob, 1); dragUpTo (knob, 25.0f); dragUpTo (knob, 50.0f); release (knob, 1); },
          "(vv)" },
        { "mouse wheel", [] (juce::Slider& knob)
          { knob.mouseWheelMove (mouseEvent (knob, pressPoint, pressPoint, {}, 0), { 0.0f, 0.25f, false, false, false }); },
          "(v)" },
        // The first click is a press without a move: an empty gesture. JUCE reports the second press's drag
        // start and the double-click's own start and end inside it; the host must see one gesture.
        { "double-click", [] (juce::Slider& knob) { doubleClickWithoutFinalRelease (knob); release (knob, 2); }, "()(v)" },
        { "Ctrl-click", [] (juce::Slider& knob) { press (knob, 1, juce::ModifierKeys::ctrlModifier); release (knob, 1); },
          "(v)" },
        // A change JUCE does not wrap in drag notifications (a value set with notification from code).
        { "notifying set", [] (juce::Slider& knob) { knob.setValue (0.6, juce::sendNotificationSync); }, "(v)" },
    };

    openEditor();
    auto* parameter = processor.hpResoParam;
    // The start value 0.3 must differ from the default, so that any case resetting to the default
    // still produces a write.
    ASSERT_NE (parameter->normalisedDefault, 0.3f);

    for (const auto& c : cases)
    {
        // The parameter and the knob are reset before the recorder exists, so these writes do not
        // appear in the trace.
        parameter->setValueNotifyingHost (0.3f);
        editor->hpResoSlider.setValue (0.3, juce::dontSendNotification);
        GestureRecorder recorder (processor);

        c.apply (editor->hpResoSlider);

        EXPECT_EQ (recorder.trace (parameter), c.expected) << c.input;
        EXPECT_EQ (recorder.traces.size(), 1u) << c.input << ": no other parameter is written";
        // The last value seen by the listeners must match what the parameter holds at the end.
        EXPECT_FLOAT_EQ (recorder.lastValues[parameter->getParameterIndex()], parameter->get()) << c.input;
    }
}

TEST_F (EditorGestures, LinkPartnerWritesGetTheirOwnGestureUnlessThePartnerIsHeld)
{
    processor.hpFreqParam->setValueNotifyingHost (0.2f);
    processor.lpFreqParam->setValueNotifyingHost (0.7f);
    // Link is on, so dragging the highpass knob also writes the lowpass parameter.
    processor.linkParam->setValueNotifyingHost (1.0f);
    openEditor();
    waitTicks(); // the Link toggle follows the parameter

    auto dragHighpass = [&]
    {
        press (editor->hpFreqSlider, 1);
        dragUpTo (editor->hpFreqSlider, 10.0f);
        dragUpTo (editor->hpFreqSlider, 20.0f);
        release (editor->hpFreqSlider, 1);
    };

    {
        GestureRecorder recorder (processor);
        dragHighpass();
        EXPECT_EQ (recorder.trace (processor.hpFreqParam), "(vv)");
        // Two drag moves give two partner writes, each in a gesture of its own.
        EXPECT_EQ (recorder.trace (processor.lpFreqParam), "(v)(v)");
    }
    {
        // The lowpass knob is held (a second pointer): the partner writes belong to its open gesture.
        GestureRecorder recorder (processor);
        // Pressing the lowpass knob first opens its gesture before the highpass drag begins.
        press (editor->lpFreqSlider, 1);
        dragHighpass();
        release (editor->lpFreqSlider, 1);
        EXPECT_EQ (recorder.trace (processor.hpFreqParam), "(vv)");
        // The partner writes fall inside the held knob's gesture: one begin, two writes, one end.
        EXPECT_EQ (recorder.trace (processor.lpFreqParam), "(vv)");
    }
}

TEST_F (EditorGestures, ButtonsAndTheOffsetFieldBracketEachWrite)
{
    // A step value away from the centre is set before the editor opens; the test then requires the
    // step panel to be shown.
    processor.seqHpParam[0]->setValueNotifyingHost (0.6f);
    openEditor();
    ASSERT_TRUE (editor->showFrequencer);

    // The 20 step parameters, with highpass and lowpass interleaved; Randomize is expected to
    // write each of them once.
    std::vector<const juce::AudioProcessorParameter*> steps;
    for (size_t k = 0; k < 10; ++k)
    {
        steps.push_back (processor.seqHpParam[k]);
        steps.push_back (processor.seqLpParam[k]);
    }

    struct Case
    {
        const char* control;
        std::function<void()> use; // the control reports through the message loop
        std::vector<const juce::AudioProcessorParameter*> written;
    };
    // The Link button is clicked twice, first switching it on and then off, and each click must
    // form its own gesture.
    const Case cases[] = {
        { "Link", [&] { editor->linkButton.triggerClick(); }, { processor.linkParam } },
        { "Link off", [&] { editor->linkButton.triggerClick(); }, { processor.linkParam } },
        { "Randomize", [&] { editor->randomizeButton.triggerClick(); }, steps },
        { "Ladder", [&] { editor->ladderButton.triggerClick(); }, { processor.filterModeParam } },
        { "offset field", [&]
          {
              editor->seqOffsetEditor.setText ("12", false);
              // The typed text is only committed when the Return key is pressed.
              editor->seqOffsetEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
          },
          { processor.seqOffsetParam } },
    };

    for (const auto& c : cases)
    {
        GestureRecorder recorder (processor);
        c.use();
        // The writes arrive through the message loop, so the test waits until the last listed
        // parameter reports; a timeout stops the case.
        ASSERT_TRUE (pumpUntil ([&] { return ! recorder.trace (c.written.back()).empty(); })) << c.control;

        for (const auto* parameter : c.written)
            EXPECT_EQ (recorder.trace (parameter), "(v)") << c.control << ": " << parameter->getName (32);
        // No parameter outside the listed ones may report.
        EXPECT_EQ (recorder.traces.size(), c.written.size()) << c.control;
    }
}

TEST_F (EditorGestures, ClosingTheWindowMidDragEndsTheGesture)
{
    struct Case
    {
        const char* state;
        std::function<void (juce::Slider&)> begin;
        std::string expected;
    };
    // Neither input is completed, so each closing ")" can only come from the editor being
    // destroyed.
    const Case cases[] = {
        { "dragging", [] (juce::Slider& knob) { press (knob, 1); dragUpTo (knob, 30.0f); }, "(v)" },
        { "double-click held", [] (juce::Slider& knob) { doubleClickWithoutFinalRelease (knob); }, "()(v)" },
    };

    for (const auto& c : cases)
    {
        processor.lpResoParam->setValueNotifyingHost (0.3f);
        openEditor();
        editor->lpResoSlider.setValue (0.3, juce::dontSendNotification);
        GestureRecorder recorder (processor);

        c.begin (editor->lpResoSlider);
        // Destroying the editor during the held gesture must end that gesture.
        editor.reset();

        EXPECT_EQ (recorder.trace (processor.lpResoParam), c.expected) << c.state;
    }
}
