#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

#include "editor/ParameterSlider.h"
#include "editor/VantrelLookAndFeel.h"

class MainAudioProcessor;

/**
    The plug-in's window: a highpass and a lowpass column with three knobs each, the "Link" toggle between them,
    the "Show LFOs" and "Frequencer" toggles below, and two further columns holding either the two LFO panels or
    the two Frequencer panels (the window is 520 pixels wide while a pair is shown, else 266; always 546 high).

    A 33 ms timer copies the parameters into the controls, moves the LFO markers while an update is pending and
    lights the step lamps of the sequencer steps that are on. Knob moves write their parameter, notify the host and
    request a control update; the buttons and the offset field write parameters or panel flags only. Every write
    lies inside a change gesture: a knob's drag holds one open for its writes, any other write gets its own.
    Everything runs on the message thread; the processor outlives the editor.
*/
class MainAudioProcessorEditor : public juce::AudioProcessorEditor,
                                 private juce::Slider::Listener,
                                 private juce::Button::Listener,
                                 private juce::TextEditor::Listener,
                                 private juce::Timer
{
public:
    explicit MainAudioProcessorEditor (MainAudioProcessor& owner);
    ~MainAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    /** Lamps over the panel corners: a slope other than "bypass" on each filter column, and while the engine is
        moving, on both LFO panels when they are shown. */
    void paintOverChildren (juce::Graphics&) override;
    /** Does nothing: every bound is fixed by the constructor. */
    void resized() override;

    /** Shows the LFO or Frequencer pair as the panel flags say and sets the window's size. */
    void updateLayout();
    /** Keeps the panel flags exclusive; on its first call it shows the LFO panels when any LFO depth is away
        from its default, else the Frequencer panels when any step offset is. */
    void autoSelectPanel();
    /** Shows LFO lfoIndex's speed knob, or its sync-length knob while the LFO is tempo-synced. */
    void updateLfoRateKnobs (int lfoIndex);

    static constexpr int compactWidth = 266;
    static constexpr int editorHeight = 546;
    static constexpr int timerIntervalMs = 33;

    //==============================================================================
    // Components, in the order they are declared and destroyed.
    juce::Component mainPanel;
    juce::Component hpPanel, lpPanel;
    juce::DrawableRectangle hpPanelBackground, lpPanelBackground;
    juce::Label hpTitleLabel, lpTitleLabel;
    juce::Label hpFreqLabel, lpFreqLabel;
    juce::Label hpResoLabel, lpResoLabel;
    juce::Label hpModeLabel, lpModeLabel;
    juce::Label linkLabel;
    juce::Label showLfosLabel, frequencerLabel;
    juce::Label ladderLabel;
    ParameterSlider hpFreqSlider, hpResoSlider, hpModeSlider;
    ParameterSlider lpFreqSlider, lpResoSlider, lpModeSlider;
    juce::ToggleButton linkButton;
    juce::ToggleButton showLfosButton, frequencerButton;
    juce::ToggleButton ladderButton;
    std::array<juce::DrawableRectangle, 2> lfoPanelBackgrounds;
    std::array<juce::DrawableRectangle, 2> lfoMarkerTracks;
    std::array<juce::DrawableRectangle, 2> lfoMarkers;
    std::array<juce::DrawableRectangle, 10> stepLamps;
    std::array<juce::Component, 2> lfoPanels;
    std::array<juce::Label, 2> lfoTitleLabels;
    std::array<juce::Label, 2> lfoSpeedLabels, lfoPhaseLabels, lfoCurveLabels, lfoShapeLabels, lfoTempoModeLabels;
    std::array<juce::Label, 2> lfoToHpFreqLabels, lfoToLpFreqLabels, lfoToLpResoLabels, lfoToHpResoLabels, lfoToLfoLabels;
    std::array<ParameterSlider, 2> lfoSpeedSliders, lfoSyncLengthSliders, lfoPhaseSliders, lfoShapeSliders,
        lfoCurveSliders, lfoSyncTypeSliders, lfoToLpFreqSliders, lfoToHpFreqSliders, lfoToLpResoSliders,
        lfoToHpResoSliders, lfoToLfoSliders;
    std::array<juce::Component, 2> frequencerPanels;
    std::array<juce::DrawableRectangle, 2> frequencerPanelBackgrounds;
    std::array<ParameterSlider, 10> seqLpSliders, seqHpSliders;
    ParameterSlider randomHpAmountSlider, randomLpAmountSlider;
    juce::Label frequencerTitleLabel, seqOffsetLabel;
    juce::TextEditor seqOffsetEditor;
    juce::Label randomHpAmountLabel, randomLpAmountLabel;
    juce::TextButton randomizeButton;

    MainAudioProcessor& audioProcessor;
    VantrelLookAndFeel editorLookAndFeel;

    const int labelHeight = 17;
    const int margin = 10;
    const float cornerSize = 6.0f;
    bool linkUpdateInProgress = false;
    const float panelWidth = 117.0f;
    int panelHeight = 0;
    bool showLfos = false;
    bool showFrequencer = false;
    bool autoSelectPending = true;
    int timerTicks = 0;

private:
    void timerCallback() override;
    void syncControlsFromParameters();

    void sliderValueChanged (juce::Slider*) override;
    void applyFrequencyLink (juce::Slider* slider, float value);

    void buttonClicked (juce::Button*) override;
    void randomizeSteps();

    void textEditorReturnKeyPressed (juce::TextEditor&) override;

    /** A filled rectangle with rounded corners covering a whole column. */
    void addPanelBackground (juce::Component& panel, juce::DrawableRectangle& background);
    void addLabel (juce::Component& parent, juce::Label& label, const juce::String& text, juce::Rectangle<int> bounds,
                   juce::Justification justification);
    void addKnob (juce::Component& parent, ParameterSlider& knob, juce::AudioParameterFloatVantrel* parameter,
                  juce::Rectangle<int> bounds);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainAudioProcessorEditor)
};
