/*
 * Builds and runs the plug-in window: the constructor lays out every column at fixed positions,
 * binds each knob to a processor parameter and starts a timer. Data flows two ways. The timer
 * copies parameter values into the controls without notification and drives the LFO markers and
 * step lamps from the processor's atomics. Knob, button and text-field callbacks write parameters
 * through writeParameter and then ask the processor for an update. The panel flags showLfos and
 * showFrequencer are shared by the layout, the timer and the painting, and autoSelectPanel keeps
 * them from both being true.
 */
#include "editor/MainAudioProcessorEditor.h"

#include "engine/MainAudioProcessor.h"

#include <cmath>
#include <cstdlib>

namespace
{
    const VantrelLookAndFeel::ColourStops frequencyStops { { 1.0f, juce::Colour (0xff30c0c0) } };
    const VantrelLookAndFeel::ColourStops resonanceStops { { 0.5f, juce::Colour (0xff60b030) },
                                                           { 0.8f, juce::Colour (0xffffd820) },
                                                           { 1.0f, juce::Colour (0xffff4000) } };

    const juce::Colour backgroundColour (0xff404040);
    const juce::Colour panelColour (0xff303030);
    const juce::Colour lampColour (0xff98d800);
    const juce::Colour lampGlowColour (0xffb3ff00);

    /** Stores a value, clamped into 0..1, and tells the host, inside a change gesture: the one the knob's drag
        holds open, else one around this write alone (the host expects every edit inside a gesture). */
    void writeParameter (juce::AudioProcessorParameter& parameter, float value, const ParameterSlider* knob = nullptr)
    {
        // A knob mid-drag already holds a gesture open (its drag count is above zero), so a second
        // one here would nest gestures for the host; any other caller, or a knob not being
        // dragged, gets a begin/end pair around this write alone.
        const bool ownGesture = knob == nullptr || ! knob->isGestureOpen();
        if (ownGesture)
            parameter.beginChangeGesture();

        // Clamping covers values pushed out of range by callers: a link offset of 0.3 applied to
        // 0.9 gives 1.2, stored as 1.0.
        value = juce::jlimit (0.0f, 1.0f, value);
        parameter.setValue (value);
        parameter.sendValueChangedMessageToListeners (value);

        if (ownGesture)
            parameter.endChangeGesture();
    }

    /** The normalised 0..1 value, as the host sees it. */
    float valueOf (const juce::AudioProcessorParameter* parameter)
    {
        return parameter->getValue();
    }

    // A parameter counts as moved only when it is more than 0.01 in normalised units from its
    // default: with a default of 0.5, 0.505 still counts as default and 0.52 does not.
    bool isAwayFromDefault (const juce::AudioParameterFloatVantrel* parameter)
    {
        return std::abs (valueOf (parameter) - parameter->normalisedDefault) > 0.01f;
    }

    /** A random offset in -0.5..0.5 from the C runtime's generator, taken as a draw of 0..32767 (the
        generator's whole range where RAND_MAX is 32767, its low 15 bits where the range is wider). */
    float randomOffset()
    {
        // The mask keeps the draw within 0..32767 and the factor is about 1/32767, so a draw of 0
        // gives -0.5, 32767 gives about 0.5 and 16384 gives about 0.
        return (float) (std::rand() & 0x7fff) * 3.0518509e-05f - 0.5f;
    }
} // namespace

MainAudioProcessorEditor::MainAudioProcessorEditor (MainAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner), audioProcessor (owner)
{
    // Sizing first gives the window its 546-pixel height, which the bottom row below reads through
    // getHeight.
    updateLayout();

    mainPanel.setBounds (10, 37, 500, 477);
    // Columns are 475 pixels high: 485 less the 10-pixel margin.
    panelHeight = 485 - margin;

    const int panelW = (int) panelWidth;
    const int halfWidth = (int) (panelWidth * 0.5f);
    // pitch is the 127-pixel step from one column's left edge to the next (117 wide plus the 10
    // margin), so the columns start at 0, 127, 254 and 381 inside mainPanel.
    const int pitch = (int) (panelWidth + (float) margin);

    hpPanel.setBounds (0, 0, panelW, panelHeight);
    lpPanel.setBounds (pitch, 0, panelW, panelHeight);
    addPanelBackground (hpPanel, hpPanelBackground);
    addPanelBackground (lpPanel, lpPanelBackground);

    const auto centred = juce::Justification::centred;
    addLabel (hpPanel, hpTitleLabel, "HIGHPASS", { 0, margin / 2, panelW, labelHeight }, centred);
    addLabel (lpPanel, lpTitleLabel, "LOWPASS", { 0, margin / 2, panelW, labelHeight }, centred);
    addLabel (hpPanel, hpFreqLabel, "Frequency", { 0, margin + 5 + labelHeight, panelW, labelHeight }, centred);
    addLabel (lpPanel, lpFreqLabel, "Frequency", { 0, margin + 5 + labelHeight, panelW, labelHeight }, centred);
    addLabel (hpPanel, hpResoLabel, "Resonance", { 0, margin + 172, panelW, labelHeight }, centred);
    addLabel (lpPanel, lpResoLabel, "Resonance", { 0, margin + 172, panelW, labelHeight }, centred);
    addLabel (hpPanel, hpModeLabel, "Mode", { 0, margin + 322, panelW, labelHeight }, centred);
    addLabel (lpPanel, lpModeLabel, "Mode", { 0, margin + 322, panelW, labelHeight }, centred);

    mainPanel.addAndMakeVisible (hpPanel);
    mainPanel.addAndMakeVisible (lpPanel);

    // Every filter knob is a 117-pixel square spanning the column width; its left edge works out
    // to 0 and its top is 58 above the given centre, so centres 100, 250 and 400 put the tops at
    // 42, 192 and 342.
    auto filterKnobBounds = [&] (int centreY)
    {
        return juce::Rectangle<int> ((int) (panelWidth * 0.5f - 58.0f), centreY - 58, panelW, panelW);
    };
    addKnob (hpPanel, hpFreqSlider, audioProcessor.hpFreqParam, filterKnobBounds (100));
    addKnob (lpPanel, lpFreqSlider, audioProcessor.lpFreqParam, filterKnobBounds (100));
    addKnob (hpPanel, hpResoSlider, audioProcessor.hpResoParam, filterKnobBounds (250));
    addKnob (lpPanel, lpResoSlider, audioProcessor.lpResoParam, filterKnobBounds (250));
    addKnob (hpPanel, hpModeSlider, audioProcessor.hpModeParam, filterKnobBounds (400));
    addKnob (lpPanel, lpModeSlider, audioProcessor.lpModeParam, filterKnobBounds (400));

    addLabel (mainPanel, linkLabel, "Link", { 96, 79, 50, 17 }, centred);
    linkButton.setBounds (109, 95, 21, 21);
    // The editor listens to every button itself; buttonClicked tells them apart by address.
    linkButton.addListener (this);
    mainPanel.addAndMakeVisible (linkButton);

    // The bottom row: the window already has its height.
    const int rowY = getHeight() - margin - labelHeight;
    const auto left = juce::Justification::left;
    addLabel (*this, showLfosLabel, "Show LFOs", { margin + 22, rowY, 90, 21 }, left);
    showLfosButton.setBounds (margin - 3, rowY, 21, 21);
    showLfosButton.addListener (this);
    addAndMakeVisible (showLfosButton);
    // The Frequencer toggle and its label sit one column pitch to the right of the Show LFOs pair.
    addLabel (*this, frequencerLabel, "Frequencer", { margin + 22 + pitch, rowY, 90, 21 }, left);
    frequencerButton.setBounds (margin - 3 + pitch, rowY, 21, 21);
    frequencerButton.addListener (this);
    addAndMakeVisible (frequencerButton);

    // The filter character is chosen from the host: this pair is prepared but not shown.
    ladderLabel.setText ("Ladder", juce::dontSendNotification);
    ladderLabel.setBounds (margin + 22 + 2 * pitch, rowY, 90, 21);
    ladderLabel.setJustificationType (left);
    ladderButton.setBounds (margin - 3 + 2 * pitch, rowY, 21, 21);
    ladderButton.addListener (this);

    // Colour stops are set per knob in the look-and-feel; the mode knobs share the frequency
    // stops.
    editorLookAndFeel.setSliderColourStops (hpFreqSlider, frequencyStops);
    editorLookAndFeel.setSliderColourStops (lpFreqSlider, frequencyStops);
    editorLookAndFeel.setSliderColourStops (hpModeSlider, frequencyStops);
    editorLookAndFeel.setSliderColourStops (lpModeSlider, frequencyStops);
    editorLookAndFeel.setSliderColourStops (hpResoSlider, resonanceStops);
    editorLookAndFeel.setSliderColourStops (lpResoSlider, resonanceStops);

    for (size_t i = 0; i < 2; ++i)
    {
        auto& panel = lfoPanels[i];
        // number is this panel's LFO (1 or 2) and other the opposite one, used to label the knob
        // that sets the other LFO's speed.
        const juce::String number ((int) i + 1), other (2 - (int) i);
        // The LFO panels take the third and fourth columns, the same places as the two Frequencer
        // panels; updateLayout shows only one pair at a time.
        panel.setBounds (2 * pitch + (int) i * pitch, 0, panelW, panelHeight);
        addPanelBackground (panel, lfoPanelBackgrounds[i]);

        addLabel (panel, lfoTitleLabels[i], "LFO " + number, { 0, margin / 2, panelW, labelHeight }, centred);
        addLabel (panel, lfoSpeedLabels[i], "Speed", { 0, 30, halfWidth, labelHeight }, centred);
        addLabel (panel, lfoPhaseLabels[i], "Phase", { halfWidth, 30, halfWidth, labelHeight }, centred);
        addLabel (panel, lfoShapeLabels[i], "Shape", { 0, 101, halfWidth, labelHeight }, centred);
        addLabel (panel, lfoCurveLabels[i], "Curve", { halfWidth, 101, halfWidth, labelHeight }, centred);
        addLabel (panel, lfoTempoModeLabels[i], "Tempo mode", { 0, 189 - labelHeight, panelW, labelHeight }, centred);

        addKnob (panel, lfoSpeedSliders[i], audioProcessor.lfoSpeedParam[i], { 0, 40, halfWidth, halfWidth });
        // The sync-length knob shares the speed knob's bounds; updateLfoRateKnobs shows only one
        // of the two.
        addKnob (panel, lfoSyncLengthSliders[i], audioProcessor.lfoSyncLengthParam[i], { 0, 40, halfWidth, halfWidth });
        addKnob (panel, lfoPhaseSliders[i], audioProcessor.lfoPhaseParam[i], { halfWidth, 40, halfWidth, halfWidth });
        addKnob (panel, lfoShapeSliders[i], audioProcessor.lfoShapeParam[i], { 0, 110, halfWidth, halfWidth });
        addKnob (panel, lfoCurveSliders[i], audioProcessor.lfoCurveParam[i], { halfWidth, 110, halfWidth, halfWidth });
        addKnob (panel, lfoSyncTypeSliders[i], audioProcessor.lfoSyncTypeParam[i], { 0, 180, panelW, halfWidth });
        addKnob (panel, lfoToHpFreqSliders[i], audioProcessor.lfoToHpFreqParam[i], { 0, 250, halfWidth, halfWidth });
        addKnob (panel, lfoToLpFreqSliders[i], audioProcessor.lfoToLpFreqParam[i], { halfWidth, 250, halfWidth, halfWidth });
        addKnob (panel, lfoToHpResoSliders[i], audioProcessor.lfoToHpResoParam[i], { 0, 320, halfWidth, halfWidth });
        addKnob (panel, lfoToLpResoSliders[i], audioProcessor.lfoToLpResoParam[i], { halfWidth, 320, halfWidth, halfWidth });
        addKnob (panel, lfoToLfoSliders[i], audioProcessor.lfoToLfoParam[i], { 0, 390, halfWidth, halfWidth });

        addLabel (panel, lfoToHpFreqLabels[i], "HP freq", { 0, 259 - labelHeight, halfWidth, labelHeight }, centred);
        addLabel (panel, lfoToLpFreqLabels[i], "LP freq", { halfWidth, 259 - labelHeight, halfWidth, labelHeight }, centred);
        addLabel (panel, lfoToHpResoLabels[i], "HP reso", { 0, 329 - labelHeight, halfWidth, labelHeight }, centred);
        addLabel (panel, lfoToLpResoLabels[i], "LP reso", { halfWidth, 329 - labelHeight, halfWidth, labelHeight }, centred);
        addLabel (panel, lfoToLfoLabels[i], "LFO " + other + " spd", { 0, 399 - labelHeight, halfWidth, labelHeight }, centred);

        // The track is a 15-pixel strip ending a margin above the panel's bottom, inset 2 pixels
        // at each side; the marker sits 2 pixels inside it and the timer moves it along.
        const auto trackY = (float) (panelHeight - margin - 15);
        lfoMarkerTracks[i].setRectangle (juce::Rectangle<float> (2.0f, trackY, panelWidth - 4.0f, 15.0f));
        lfoMarkerTracks[i].setFill (juce::Colour (0xff202020));
        panel.addAndMakeVisible (lfoMarkerTracks[i]);

        lfoMarkers[i].setRectangle (juce::Rectangle<float> (4.0f, (float) (panelHeight - margin - 13), 11.0f, 11.0f));
        lfoMarkers[i].setCornerSize ({ 3.0f, 3.0f });
        lfoMarkers[i].setFill (juce::Colour (0xff505050));
        panel.addAndMakeVisible (lfoMarkers[i]);

        mainPanel.addAndMakeVisible (panel);

        editorLookAndFeel.setSliderColourStops (lfoCurveSliders[i], frequencyStops);
        editorLookAndFeel.setSliderColourStops (lfoShapeSliders[i], frequencyStops);
        editorLookAndFeel.setSliderColourStops (lfoSpeedSliders[i], frequencyStops);
        editorLookAndFeel.setSliderColourStops (lfoSyncLengthSliders[i], frequencyStops);
        // Starts each LFO with the rate knob that matches its current tempo mode, before any
        // sync-type change arrives.
        updateLfoRateKnobs ((int) i);
    }

    for (size_t k = 0; k < 2; ++k)
    {
        // Frequencer panel 0 holds the step knobs and panel 1 the offset field and randomizer
        // controls.
        frequencerPanels[k].setBounds (2 * pitch + (int) k * pitch, 0, panelW, panelHeight);
        addPanelBackground (frequencerPanels[k], frequencerPanelBackgrounds[k]);
    }

    auto& controls = frequencerPanels[1];
    addLabel (controls, frequencerTitleLabel, "FREQUENCER", { 0, margin / 2, panelW, labelHeight }, centred);
    addLabel (controls, seqOffsetLabel, "Offset (bars)", { 0, 30, panelW, labelHeight }, centred);
    seqOffsetEditor.setText ({}, false);
    seqOffsetEditor.setBounds (10, 50, panelW - 20, labelHeight + 5);
    seqOffsetEditor.setMultiLine (false, false);
    seqOffsetEditor.setReturnKeyStartsNewLine (false);
    // At most 7 characters of digits, point and signs; the text is parsed and written only when
    // Return is pressed.
    seqOffsetEditor.setInputRestrictions (7, "1234567890.+-");
    seqOffsetEditor.setJustification (juce::Justification::topLeft);
    seqOffsetEditor.addListener (this);
    controls.addAndMakeVisible (seqOffsetEditor);
    randomizeButton.setBounds (10, 100, panelW - 20, 28);
    randomizeButton.setButtonText ("Randomize");
    randomizeButton.addListener (this);
    controls.addAndMakeVisible (randomizeButton);
    addLabel (controls, randomHpAmountLabel, "Highpass", { 8, labelHeight + 130, panelW - 8, labelHeight },
              juce::Justification::left);
    addLabel (controls, randomLpAmountLabel, "Lowpass", { 8, labelHeight + 175, panelW - 8, labelHeight },
              juce::Justification::left);
    addKnob (controls, randomHpAmountSlider, audioProcessor.randomHpAmountParam, { halfWidth, 130, halfWidth, halfWidth });
    addKnob (controls, randomLpAmountSlider, audioProcessor.randomLpAmountParam, { halfWidth, 175, halfWidth, halfWidth });

    auto& steps = frequencerPanels[0];
    // Ten rows 45 pixels apart (tops 0 to 405), each with the step's highpass knob on the left,
    // lowpass knob on the right and its lamp between them, 27 pixels below the row top.
    for (size_t k = 0; k < stepLamps.size(); ++k)
    {
        const int rowTop = 45 * (int) k;
        addKnob (steps, seqHpSliders[k], audioProcessor.seqHpParam[k], { 0, rowTop, halfWidth, halfWidth });
        addKnob (steps, seqLpSliders[k], audioProcessor.seqLpParam[k], { halfWidth, rowTop, halfWidth, halfWidth });
        stepLamps[k].setRectangle (juce::Rectangle<float> (panelWidth * 0.5f - 5.0f, (float) (rowTop + 27), 9.0f, 9.0f));
        stepLamps[k].setFill (lampColour);
        steps.addAndMakeVisible (stepLamps[k]);
    }

    mainPanel.addAndMakeVisible (frequencerPanels[0]);
    mainPanel.addAndMakeVisible (frequencerPanels[1]);
    addAndMakeVisible (mainPanel);

    // Set after every child is added; the children take it from their parent.
    setLookAndFeel (&editorLookAndFeel);
    // addAndMakeVisible has made every panel visible again after the first call, so this call
    // hides the pair the flags leave out and sets the final size.
    updateLayout();
    // Started last, once every knob is bound, since each tick reads every knob's parameter.
    startTimer (timerIntervalMs);
}

MainAudioProcessorEditor::~MainAudioProcessorEditor()
{
    // Ticks stop before teardown; clearing the look-and-feel here matters because
    // editorLookAndFeel is declared after the components and so is destroyed before them.
    stopTimer();
    setLookAndFeel (nullptr);
}

void MainAudioProcessorEditor::addPanelBackground (juce::Component& panel, juce::DrawableRectangle& background)
{
    // The background covers the column's full 117 by 475 pixels, so panelHeight must be set before
    // this is called.
    background.setRectangle (juce::Rectangle<float> (0.0f, 0.0f, panelWidth, (float) panelHeight));
    background.setCornerSize ({ cornerSize, cornerSize });
    background.setFill (panelColour);
    panel.addAndMakeVisible (background);
}

void MainAudioProcessorEditor::addLabel (juce::Component& parent, juce::Label& label, const juce::String& text,
                                         juce::Rectangle<int> bounds, juce::Justification justification)
{
    label.setText (text, juce::dontSendNotification);
    label.setBounds (bounds);
    label.setJustificationType (justification);
    parent.addAndMakeVisible (label);
}

void MainAudioProcessorEditor::addKnob (juce::Component& parent, ParameterSlider& knob,
                                        juce::AudioParameterFloatVantrel* parameter, juce::Rectangle<int> bounds)
{
    knob.setBounds (bounds);
    // Attaching sets range, text and default but not the value; the first timer tick copies the
    // value in.
    knob.attachToParameter (parameter);
    // Every knob reports to sliderValueChanged, which does the writing.
    knob.addListener (this);
    parent.addAndMakeVisible (knob);
}

//==============================================================================
void MainAudioProcessorEditor::updateLayout()
{
    // Runs first so the visibility below follows flags already made exclusive.
    autoSelectPanel();

    for (auto& panel : lfoPanels)
        panel.setVisible (showLfos);
    for (auto& panel : frequencerPanels)
        panel.setVisible (showFrequencer);

    // 117 + 266 + 117 + 20 = 520 pixels while a pair is shown, else 266.
    const int wideWidth = (int) (panelWidth + (float) compactWidth + panelWidth + (float) (2 * margin));
    setSize (showLfos || showFrequencer ? wideWidth : compactWidth, editorHeight);
}

void MainAudioProcessorEditor::autoSelectPanel()
{
    // Show LFOs wins when both flags are set.
    if (showLfos)
        showFrequencer = false;

    // The parameter scan runs once per editor; later calls only enforce exclusivity.
    if (! autoSelectPending)
        return;

    autoSelectPending = false;
    auto& p = audioProcessor;

    bool lfosInUse = false;
    // Five depth parameters per LFO, ten in all; any one moved selects the LFO panels.
    for (size_t i = 0; i < 2; ++i)
        for (auto* depth : { p.lfoToHpFreqParam[i], p.lfoToLpFreqParam[i], p.lfoToHpResoParam[i],
                             p.lfoToLpResoParam[i], p.lfoToLfoParam[i] })
            lfosInUse = lfosInUse || isAwayFromDefault (depth);

    bool stepsInUse = false;
    for (size_t k = 0; k < p.seqHpParam.size(); ++k)
        stepsInUse = stepsInUse || isAwayFromDefault (p.seqHpParam[k]) || isAwayFromDefault (p.seqLpParam[k]);

    showLfos = lfosInUse;
    // The LFO panels take priority: the Frequencer pair is chosen only when no LFO depth is moved
    // and at least one step is.
    showFrequencer = ! lfosInUse && stepsInUse;
}

void MainAudioProcessorEditor::updateLfoRateKnobs (int lfoIndex)
{
    const bool synced = audioProcessor.isLfoTempoSynced (lfoIndex);
    lfoSpeedSliders[(size_t) lfoIndex].setVisible (! synced);
    lfoSyncLengthSliders[(size_t) lfoIndex].setVisible (synced);
}

//==============================================================================
void MainAudioProcessorEditor::paint (juce::Graphics& g)
{
    const int width = getWidth();
    g.fillAll (backgroundColour);

    g.setColour (juce::Colour (0xff000000));
    // A bar 22 pixels high (label height plus 5) across the full width, behind the title.
    g.fillRect (0, 0, width, labelHeight + 5);

    const auto version = "version " + juce::String (juce::AudioProcessorVantrel::pluginVersionNumber) + " - "
                         + juce::String (VANTREL_WEBSITE);
    g.setColour (juce::Colour (0xff000000));
    g.setFont (13.5f);
    // The version line at y 21 sits just below the bar; both texts are fitted to one line across
    // the width less 7.
    g.drawFittedText (version, 7, 21, width - 7, labelHeight, juce::Justification::centred, 1);

    g.setColour (juce::Colour (0xffa0a0a0));
    g.setFont ((float) (labelHeight + 4));
    g.drawFittedText ("Vantrel's Halcyra Filter", 7, 2, width - 7, labelHeight, juce::Justification::centred, 1);
}

void MainAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    auto drawLamp = [&] (const juce::Component& panel)
    {
        // Painting here is in editor coordinates, so the panel's position in mainPanel and
        // mainPanel's in the editor are added; the 9-pixel lamp sits 9 pixels in from the panel's
        // top-left corner.
        const auto corner = mainPanel.getPosition() + panel.getPosition() + juce::Point<int> (9, 9);
        juce::Path square;
        square.addRectangle (juce::Rectangle<int> (corner.x, corner.y, 9, 9).toFloat());
        // The glow is drawn first so the filled square covers its inner part.
        juce::DropShadow (lampGlowColour, 4, {}).drawForPath (g, square);
        g.setColour (lampColour);
        g.fillPath (square);
    };

    // A mode choice index above 0 lights that column's lamp.
    if (audioProcessor.hpModeParam->getChoiceIndex() > 0)
        drawLamp (hpPanel);
    if (audioProcessor.lpModeParam->getChoiceIndex() > 0)
        drawLamp (lpPanel);

    if (audioProcessor.updateRequested.load())
    {
        // Keeps the flags exclusive before showLfos is read.
        autoSelectPanel();
        if (showLfos)
            for (auto& panel : lfoPanels)
                drawLamp (panel);
    }
}

void MainAudioProcessorEditor::resized()
{
}

//==============================================================================
void MainAudioProcessorEditor::timerCallback()
{
    // Copying uses no notification, so it never re-enters sliderValueChanged or writes values
    // back.
    syncControlsFromParameters();

    const bool moving = audioProcessor.updateRequested.load();
    for (size_t i = 0; i < lfoMarkers.size(); ++i)
    {
        const float v = audioProcessor.lfoDisplayValue[i].load();
        // Maps the LFO value -1..1 onto x 4..102: v = 0 gives 53, centring the 11-pixel marker in
        // the 117-pixel panel.
        const float x = (panelWidth - 19.0f) * (v + 1.0f) * 0.5f + 4.0f;
        const auto y = (float) (panelHeight - margin - 13);
        const juce::Rectangle<float> marker (x, y, 11.0f, 11.0f);
        // Only a changed position is set, so a still marker is not reset each tick.
        if (lfoMarkers[i].getRectangle() != juce::Parallelogram<float> (marker))
            lfoMarkers[i].setRectangle (marker);
        lfoMarkers[i].setVisible (moving);
    }

    // A lamp stays lit for 0.2 s of samples after the last update: at 48 kHz that is 9600 samples.
    const double lampSamples = audioProcessor.sampleRate.load() * (double) 0.2f;
    for (size_t k = 0; k < stepLamps.size(); ++k)
    {
        autoSelectPanel();
        // A step's lamp shows only while the Frequencer pair is shown, that step is on and the
        // last update is recent.
        stepLamps[k].setVisible (showFrequencer && audioProcessor.stepOn[k].load()
                                 && (double) audioProcessor.samplesSinceUpdate.load() < lampSamples);
    }

    ++timerTicks;
    // Repaints on the first tick and every 4096 ticks after, about every 135 s at 33 ms.
    if ((timerTicks & 0xFFF) == 1)
        repaint();
}

void MainAudioProcessorEditor::syncControlsFromParameters()
{
    auto& p = audioProcessor;
    auto sync = [] (ParameterSlider& knob, const juce::AudioParameterFloatVantrel* parameter)
    {
        knob.setValue (valueOf (parameter), juce::dontSendNotification);
    };

    sync (hpFreqSlider, p.hpFreqParam);
    sync (lpFreqSlider, p.lpFreqParam);
    sync (hpResoSlider, p.hpResoParam);
    sync (lpResoSlider, p.lpResoParam);
    sync (hpModeSlider, p.hpModeParam);
    sync (lpModeSlider, p.lpModeParam);

    // Link shows on when its normalised value is 0.5 or more, the same threshold randomizeSteps
    // uses.
    linkButton.setToggleState (valueOf (p.linkParam) >= 0.5f, juce::dontSendNotification);
    showLfosButton.setToggleState (showLfos, juce::dontSendNotification);
    frequencerButton.setToggleState (showFrequencer, juce::dontSendNotification);

    // Leaves the field alone while it has focus, so the parameter's text does not overwrite what
    // is being typed.
    if (! seqOffsetEditor.hasKeyboardFocus (false))
    {
        const auto text = p.seqOffsetParam->getCurrentValueAsText().trim();
        // Setting only on change avoids resetting the field on every tick.
        if (text != seqOffsetEditor.getText())
            seqOffsetEditor.setText (text, false);
    }

    sync (randomHpAmountSlider, p.randomHpAmountParam);
    sync (randomLpAmountSlider, p.randomLpAmountParam);

    for (size_t i = 0; i < 2; ++i)
    {
        sync (lfoSpeedSliders[i], p.lfoSpeedParam[i]);
        sync (lfoSyncLengthSliders[i], p.lfoSyncLengthParam[i]);
        sync (lfoPhaseSliders[i], p.lfoPhaseParam[i]);
        sync (lfoShapeSliders[i], p.lfoShapeParam[i]);
        sync (lfoCurveSliders[i], p.lfoCurveParam[i]);
        sync (lfoSyncTypeSliders[i], p.lfoSyncTypeParam[i]);
        sync (lfoToHpFreqSliders[i], p.lfoToHpFreqParam[i]);
        sync (lfoToLpFreqSliders[i], p.lfoToLpFreqParam[i]);
        sync (lfoToHpResoSliders[i], p.lfoToHpResoParam[i]);
        sync (lfoToLpResoSliders[i], p.lfoToLpResoParam[i]);
        sync (lfoToLfoSliders[i], p.lfoToLfoParam[i]);
    }

    for (size_t k = 0; k < seqHpSliders.size(); ++k)
    {
        sync (seqHpSliders[k], p.seqHpParam[k]);
        sync (seqLpSliders[k], p.seqLpParam[k]);
    }

    // Filter-mode choice index 1 relabels both resonance knobs.
    const juce::String resonanceText (p.filterModeParam->getChoiceIndex() == 1 ? "Grunge" : "Resonance");
    hpResoLabel.setText (resonanceText, juce::dontSendNotification);
    lpResoLabel.setText (resonanceText, juce::dontSendNotification);
}

//==============================================================================
void MainAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    // Only an attached ParameterSlider carries a parameter; any other slider is ignored.
    auto* knob = dynamic_cast<ParameterSlider*> (slider);
    if (knob == nullptr || knob->parameter == nullptr)
        return;

    const auto v = (float) knob->getValue();
    // Passing the knob lets the write join the gesture its drag holds open.
    writeParameter (*knob->parameter, v, knob);

    for (size_t i = 0; i < lfoSyncTypeSliders.size(); ++i)
    {
        // A sync-type change swaps the visible rate knob and asks the processor to reset that LFO.
        if (knob == &lfoSyncTypeSliders[i])
        {
            updateLfoRateKnobs ((int) i);
            audioProcessor.lfoResetRequested[i].store (true);
        }
    }

    // The flag stops a link write from starting another link; applyFrequencyLink itself acts only
    // for the two frequency knobs.
    if (! linkUpdateInProgress && linkButton.getToggleState())
        applyFrequencyLink (knob, v);

    // Every knob move ends with an update request, including a move whose link partner was written
    // too.
    audioProcessor.requestUpdate();
}

void MainAudioProcessorEditor::applyFrequencyLink (juce::Slider* slider, float value)
{
    linkUpdateInProgress = true;

    auto& offset = audioProcessor.linkOffset;
    // An offset at or below -90, such as the -100 written when Link is turned off, means none is
    // held: the gap is taken from the knobs, the moved one already at its new value, so the first
    // linked move leaves the partner in place. With lowpass 0.7 and highpass moved to 0.5 the
    // offset is 0.2; moving highpass on to 0.6 then writes lowpass 0.8.
    if (offset <= -90.0f)
        offset = (float) (lpFreqSlider.getValue() - hpFreqSlider.getValue());

    // The partner is another parameter: its write is a gesture of its own, unless its knob is held meanwhile.
    if (slider == &hpFreqSlider)
        writeParameter (*audioProcessor.lpFreqParam, value + offset, &lpFreqSlider);
    else if (slider == &lpFreqSlider)
        writeParameter (*audioProcessor.hpFreqParam, value - offset, &hpFreqSlider);

    linkUpdateInProgress = false;
}

void MainAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    // For the toggle buttons this is the state after the click.
    const bool on = button->getToggleState();

    if (button == &linkButton)
    {
        // Turning Link off also drops the held offset, so the next linked move captures a fresh
        // gap.
        writeParameter (*audioProcessor.linkParam, on ? 1.0f : 0.0f);
        if (! on)
            audioProcessor.linkOffset = -100.0f;
    }
    else if (button == &randomizeButton)
    {
        randomizeSteps();
    }
    else if (button == &showLfosButton)
    {
        // Choosing one pair clears the other flag, so at most one pair shows.
        showFrequencer = false;
        showLfos = on;
        updateLayout();
    }
    else if (button == &frequencerButton)
    {
        showLfos = false;
        showFrequencer = on;
        updateLayout();
    }
    else if (button == &ladderButton)
    {
        auto& mode = *audioProcessor.filterModeParam;
        // Flips the filter mode: writes normalised 0 while the choice index is 1, else 0.1.
        writeParameter (mode, mode.getChoiceIndex() == 1 ? 0.0f : 0.1f);
    }
}

void MainAudioProcessorEditor::randomizeSteps()
{
    auto& p = audioProcessor;
    std::rand();

    for (size_t k = 0; k < p.seqHpParam.size(); ++k)
    {
        const float a = randomOffset();
        // With Link on, a step's lowpass offset reuses its highpass draw, so both move together.
        const float b = valueOf (p.linkParam) >= 0.5f ? a : randomOffset();
        // Each step lands at 0.5 plus the amount times the offset: amount 0.5 and offset 0.4 give
        // 0.7; amount 1 spans the whole 0..1 range.
        writeParameter (*p.seqHpParam[k], valueOf (p.randomHpAmountParam) * a + 0.5f, &seqHpSliders[k]);
        writeParameter (*p.seqLpParam[k], valueOf (p.randomLpAmountParam) * b + 0.5f, &seqLpSliders[k]);
    }
}

void MainAudioProcessorEditor::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    // Dropping focus first lets the next timer tick replace the typed text with the parameter's
    // own text.
    juce::Component::unfocusAllComponents();

    auto& offset = *audioProcessor.seqOffsetParam;
    // Text that does not parse as a number reads as 0.
    const auto x = (float) editor.getText().getDoubleValue();
    // Maps the typed value from the parameter's range into 0..1: with a range of -8..8, typing 2
    // writes 0.625; values outside the range are clamped.
    writeParameter (offset, (x - offset.minValue) / (offset.maxValue - offset.minValue));
}
