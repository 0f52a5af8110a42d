/*
 * Checks the editor's layout: the bounds of its panels, labels, knobs and buttons, the window
 * width and the panel set chosen at opening, knob-to-parameter bindings and the offset field's
 * input filter. Each test uses EditorFixture, which owns a processor and opens its editor.
 * expectFixedGeometry holds the one table of expected rectangles that the first two tests share,
 * so a layout change is edited in a single place. Every rectangle is relative to the component's
 * parent, so knobs inside a column start near 0,0.
 */
#include "EditorTestSupport.h"

using editortest::EditorFixture;

namespace
{
    // Pairs expected bounds with a readable name, which is printed when a comparison fails because
    // a pointer alone would not say which component moved.
    struct Expected
    {
        const char* name;
        juce::Rectangle<int> bounds;
    };

    // Uses EXPECT rather than ASSERT, so every mismatching entry in the table is reported, not
    // just the first.
    void expectBounds (const std::vector<std::pair<const juce::Component*, Expected>>& table)
    {
        for (const auto& [component, expected] : table)
            EXPECT_EQ (component->getBounds(), expected.bounds) << expected.name;
    }
} // namespace

class EditorLayout : public EditorFixture
{
protected:
    // These bounds hold whether a panel is visible or not. The LFO and Frequencer panels share the
    // same two column slots, x 254 and 381 inside mainPanel, and only one set is shown at a time.
    void expectFixedGeometry()
    {
        auto& e = *editor;
        // An example of the nesting: hpPanel sits at 0,0 in mainPanel, and mainPanel sits at 10,37
        // in the window, so hpPanel's top-left corner is at 10,37 in window coordinates.
        std::vector<std::pair<const juce::Component*, Expected>> table {
            { &e.showLfosLabel, { "showLfosLabel", { 32, 519, 90, 21 } } },
            { &e.showLfosButton, { "showLfosButton", { 7, 519, 21, 21 } } },
            { &e.frequencerLabel, { "frequencerLabel", { 159, 519, 90, 21 } } },
            { &e.frequencerButton, { "frequencerButton", { 134, 519, 21, 21 } } },
            { &e.mainPanel, { "mainPanel", { 10, 37, 500, 477 } } },
            { &e.hpPanel, { "hpPanel", { 0, 0, 117, 475 } } },
            { &e.lpPanel, { "lpPanel", { 127, 0, 117, 475 } } },
            { &e.linkLabel, { "linkLabel", { 96, 79, 50, 17 } } },
            { &e.linkButton, { "linkButton", { 109, 95, 21, 21 } } },
            { &e.lfoPanels[0], { "lfoPanels[0]", { 254, 0, 117, 475 } } },
            { &e.lfoPanels[1], { "lfoPanels[1]", { 381, 0, 117, 475 } } },
            { &e.frequencerPanels[0], { "frequencerPanels[0]", { 254, 0, 117, 475 } } },
            { &e.frequencerPanels[1], { "frequencerPanels[1]", { 381, 0, 117, 475 } } },
            { &e.hpTitleLabel, { "hpTitleLabel", { 0, 5, 117, 17 } } },
            { &e.lpFreqLabel, { "lpFreqLabel", { 0, 32, 117, 17 } } },
            { &e.hpResoLabel, { "hpResoLabel", { 0, 182, 117, 17 } } },
            { &e.lpModeLabel, { "lpModeLabel", { 0, 332, 117, 17 } } },
            { &e.hpFreqSlider, { "hpFreqSlider", { 0, 42, 117, 117 } } },
            { &e.lpResoSlider, { "lpResoSlider", { 0, 192, 117, 117 } } },
            { &e.hpModeSlider, { "hpModeSlider", { 0, 342, 117, 117 } } },
            { &e.lfoPanelBackgrounds[1], { "lfoPanelBackgrounds[1]", { 0, 0, 117, 475 } } },
            { &e.lfoPhaseLabels[0], { "lfoPhaseLabels[0]", { 58, 30, 58, 17 } } },
            { &e.lfoTempoModeLabels[1], { "lfoTempoModeLabels[1]", { 0, 172, 117, 17 } } },
            { &e.lfoSpeedSliders[0], { "lfoSpeedSliders[0]", { 0, 40, 58, 58 } } },
            { &e.lfoSyncLengthSliders[1], { "lfoSyncLengthSliders[1]", { 0, 40, 58, 58 } } },
            { &e.lfoCurveSliders[1], { "lfoCurveSliders[1]", { 58, 110, 58, 58 } } },
            { &e.lfoSyncTypeSliders[0], { "lfoSyncTypeSliders[0]", { 0, 180, 117, 58 } } },
            { &e.lfoToLpFreqSliders[1], { "lfoToLpFreqSliders[1]", { 58, 250, 58, 58 } } },
            { &e.lfoToHpResoSliders[0], { "lfoToHpResoSliders[0]", { 0, 320, 58, 58 } } },
            { &e.lfoToLfoSliders[1], { "lfoToLfoSliders[1]", { 0, 390, 58, 58 } } },
            { &e.lfoToHpFreqLabels[0], { "lfoToHpFreqLabels[0]", { 0, 242, 58, 17 } } },
            { &e.lfoToLpResoLabels[1], { "lfoToLpResoLabels[1]", { 58, 312, 58, 17 } } },
            { &e.lfoToLfoLabels[0], { "lfoToLfoLabels[0]", { 0, 382, 58, 17 } } },
            { &e.lfoMarkerTracks[0], { "lfoMarkerTracks[0]", { 2, 450, 113, 15 } } },
            { &e.seqHpSliders[0], { "seqHpSliders[0]", { 0, 0, 58, 58 } } },
            { &e.seqLpSliders[9], { "seqLpSliders[9]", { 58, 405, 58, 58 } } },
            { &e.frequencerTitleLabel, { "frequencerTitleLabel", { 0, 5, 117, 17 } } },
            { &e.seqOffsetLabel, { "seqOffsetLabel", { 0, 30, 117, 17 } } },
            { &e.seqOffsetEditor, { "seqOffsetEditor", { 10, 50, 97, 22 } } },
            { &e.randomizeButton, { "randomizeButton", { 10, 100, 97, 28 } } },
            { &e.randomHpAmountLabel, { "randomHpAmountLabel", { 8, 147, 109, 17 } } },
            { &e.randomLpAmountLabel, { "randomLpAmountLabel", { 8, 192, 109, 17 } } },
            { &e.randomHpAmountSlider, { "randomHpAmountSlider", { 58, 130, 58, 58 } } },
            { &e.randomLpAmountSlider, { "randomLpAmountSlider", { 58, 175, 58, 58 } } },
        };
        // After the table, each step lamp is checked: lamp 0 sits at y 27 and lamp 9 at 45 * 9 +
        // 27 = 432, each 9 by 9 at x 53.5.
        expectBounds (table);

        // Float rectangles: the lamps sit between the knobs of their row, the marker starts at the left.
        for (size_t k = 0; k < e.stepLamps.size(); ++k)
            EXPECT_EQ (e.stepLamps[k].getRectangle().getBoundingBox(),
                       juce::Rectangle<float> (53.5f, 45.0f * (float) k + 27.0f, 9.0f, 9.0f)) << "lamp " << k;
        EXPECT_EQ (e.lfoMarkers[1].getRectangle().getBoundingBox(), juce::Rectangle<float> (4.0f, 452.0f, 11.0f, 11.0f));
    }
};

// With no parameter moved, only the two filter columns are shown and the window is 266 wide. The
// hidden panels must still keep their fixed bounds.
TEST_F (EditorLayout, CompactWindowWhenNothingIsInUse)
{
    openEditor();
    EXPECT_EQ (editor->getWidth(), 266);
    EXPECT_EQ (editor->getHeight(), 546);
    EXPECT_FALSE (editor->lfoPanels[0].isVisible());
    EXPECT_FALSE (editor->frequencerPanels[1].isVisible());
    expectFixedGeometry();
}

TEST_F (EditorLayout, WideWindowKeepsEveryBound)
{
    // Moving one lowpass step parameter to 0.525 is enough to open the Frequencer panels and widen
    // the window to 520.
    processor.seqLpParam[4]->setValueNotifyingHost (0.525f);
    openEditor();
    EXPECT_EQ (editor->getWidth(), 520);
    EXPECT_EQ (editor->getHeight(), 546);
    EXPECT_TRUE (editor->frequencerPanels[0].isVisible());
    EXPECT_TRUE (editor->frequencerPanels[1].isVisible());
    EXPECT_FALSE (editor->lfoPanels[0].isVisible());
    expectFixedGeometry();

    // The four columns in window coordinates, and nothing moves when the host resizes the window.
    const int columnX[] = { 10, 137, 264, 391 };
    // getLocalArea maps each column into editor coordinates. For example, lpPanel's 127 plus
    // mainPanel's 10 gives 137, and frequencerPanels[0]'s 254 plus 10 gives 264.
    const juce::Component* columns[] = { &editor->hpPanel, &editor->lpPanel, &editor->frequencerPanels[0],
                                         &editor->frequencerPanels[1] };
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ (editor->getLocalArea (columns[c], columns[c]->getLocalBounds()),
                   juce::Rectangle<int> (columnX[c], 37, 117, 475));
    // A host resize to 700 by 600 must not lay the components out again, so the same table must
    // still match.
    editor->setSize (700, 600);
    expectFixedGeometry();
}

// Each case builds its own processor and editor instead of using the fixture's, so the parameters
// set in one case cannot carry into the next.
TEST_F (EditorLayout, AutomaticPanelChoiceAtOpening)
{
    struct Case
    {
        const char* what;
        std::function<void (MainAudioProcessor&)> setUp;
        // These are the expected panel flags. At most one is true, because the LFO panels take
        // precedence when both kinds of parameter are in use.
        bool lfos, frequencer;
    };
    const Case cases[] = {
        { "all at defaults", [] (MainAudioProcessor&) {}, false, false },
        { "within 0.01 of the default", [] (MainAudioProcessor& p) { p.lfoToLfoParam[1]->setValueNotifyingHost (0.509f); }, false, false },
        { "LFO depth at +5 %", [] (MainAudioProcessor& p) { p.lfoToLpResoParam[1]->setValueNotifyingHost (0.525f); }, true, false },
        { "step at +5 %", [] (MainAudioProcessor& p) { p.seqHpParam[9]->setValueNotifyingHost (0.525f); }, false, true },
        { "both in use: LFOs win", [] (MainAudioProcessor& p)
          {
              // Both parameters are set to an end of their range, far from any default, so both
              // panel sets qualify and the LFO panels are chosen.
              p.seqHpParam[0]->setValueNotifyingHost (0.0f);
              p.lfoToHpFreqParam[0]->setValueNotifyingHost (1.0f);
          }, true, false },
    };

    for (const auto& c : cases)
    {
        MainAudioProcessor fresh;
        c.setUp (fresh);
        // Constructing the editor runs the automatic panel choice once; the assertions below read
        // its result.
        MainAudioProcessorEditor window (fresh);
        EXPECT_EQ (window.showLfos, c.lfos) << c.what;
        EXPECT_EQ (window.showFrequencer, c.frequencer) << c.what;
        EXPECT_EQ (window.lfoPanels[1].isVisible(), c.lfos) << c.what;
        EXPECT_EQ (window.frequencerPanels[0].isVisible(), c.frequencer) << c.what;
        EXPECT_EQ (window.getWidth(), c.lfos || c.frequencer ? 520 : 266) << c.what;

        // Later parameter moves change nothing by themselves.
        fresh.lfoToHpFreqParam[1]->setValueNotifyingHost (0.0f);
        // Even an explicit call keeps the choice made at opening. For example, in "all at
        // defaults" showLfos stays false although an LFO depth now sits at 0.0.
        window.autoSelectPanel();
        EXPECT_EQ (window.showLfos, c.lfos) << c.what;
    }
}

TEST_F (EditorLayout, KnobsAreBoundAndLadderPairIsNotShown)
{
    openEditor();
    auto& e = *editor;
    // Bindings are compared as parameter pointers, so each knob must hold the processor's own
    // parameter object, not a copy.
    EXPECT_EQ (e.hpFreqSlider.parameter, processor.hpFreqParam);
    EXPECT_EQ (e.lpModeSlider.parameter, processor.lpModeParam);
    EXPECT_EQ (e.lfoToLfoSliders[0].parameter, processor.lfoToLfoParam[0]);
    EXPECT_EQ (e.lfoSyncLengthSliders[1].parameter, processor.lfoSyncLengthParam[1]);
    EXPECT_EQ (e.seqHpSliders[3].parameter, processor.seqHpParam[3]);
    EXPECT_EQ (e.seqLpSliders[7].parameter, processor.seqLpParam[7]);
    EXPECT_EQ (e.randomLpAmountSlider.parameter, processor.randomLpAmountParam);

    EXPECT_EQ (e.lfoToLfoLabels[0].getText(), "LFO 2 spd");
    EXPECT_EQ (e.lfoTitleLabels[1].getText(), "LFO 2");
    EXPECT_EQ (e.randomizeButton.getButtonText(), "Randomize");
    // The ladder label and button exist as members but are given no parent, so they are never
    // drawn.
    EXPECT_EQ (e.ladderLabel.getParentComponent(), nullptr);
    EXPECT_EQ (e.ladderButton.getParentComponent(), nullptr);

    // The offset field's restrictions: at most 7 characters from "1234567890.+-".
    e.seqOffsetEditor.setText ({}, false);
    // Worked example: 'a' is rejected, which leaves "1234.5678", and the 7-character limit then
    // cuts it to "1234.56".
    e.seqOffsetEditor.insertTextAtCaret ("12a34.5678");
    EXPECT_EQ (e.seqOffsetEditor.getText(), "1234.56");

    // Every component uses the window's look-and-feel.
    EXPECT_EQ (&e.seqLpSliders[2].getLookAndFeel(), &e.editorLookAndFeel);
}
