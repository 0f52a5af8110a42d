#include "EditorTestSupport.h"
#include "ScopedLocale.h"

#include <atomic>
#include <cmath>
#include <thread>

using editortest::EditorFixture;
using editortest::pumpFor;
using editortest::pumpUntil;

namespace
{
    float valueOf (const juce::AudioProcessorParameter* parameter)
    {
        return parameter->getValue();
    }

    /** Records what the host hears through the processor's listener list. */
    struct HostListener : public juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            changes.emplace_back (index, value);
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::vector<std::pair<int, float>> changes;
    };

    /** Moves a knob the way a user does: JUCE notifies the editor's listener. */
    void turn (juce::Slider& knob, double value)
    {
        knob.setValue (value, juce::sendNotificationSync);
    }

    void click (juce::ToggleButton& toggle)
    {
        toggle.setToggleState (! toggle.getToggleState(), juce::sendNotificationSync);
    }
} // namespace

class EditorTimer : public EditorFixture
{
protected:
    void openWithLfoPanel()
    {
        processor.lfoToHpFreqParam[0]->setValueNotifyingHost (0.6f);
        openEditor();
        ASSERT_TRUE (editor->showLfos);
    }

    void openWithFrequencer()
    {
        processor.seqHpParam[0]->setValueNotifyingHost (0.6f);
        openEditor();
        ASSERT_TRUE (editor->showFrequencer);
    }

    void typeOffset (const juce::String& text, bool pressReturn)
    {
        auto& field = editor->seqOffsetEditor;
        field.setText ({}, false);
        field.insertTextAtCaret (text);
        if (pressReturn)
        {
            const auto before = valueOf (processor.seqOffsetParam);
            field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); // reported through the message loop
            EXPECT_TRUE (pumpUntil ([&] { return valueOf (processor.seqOffsetParam) != before; })) << text;
        }
    }

    // Without a window the field never has keyboard focus, so a timer tick that lands between typing and the
    // Return message puts the parameter's text back first. A user's field has focus; retry until no tick came
    // between, which a fault in the Return handling would never do.
    void typeOffsetAndReturn (const juce::String& text, float startValue, float expected)
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            processor.seqOffsetParam->setValueNotifyingHost (startValue);
            processor.updateRequested.store (false);
            typeOffset (text, true);
            if (std::abs (valueOf (processor.seqOffsetParam) - expected) <= 1e-6f)
                return;
        }
    }
};

TEST_F (EditorTimer, MarkersFollowTheDisplayValueWhileAnUpdateIsPending)
{
    openWithLfoPanel();
    const std::pair<float, float> cases[] = { { -1.0f, 4.0f }, { 0.0f, 53.0f }, { 1.0f, 102.0f } };
    for (const auto& [value, x] : cases)
    {
        processor.lfoDisplayValue[1].store (value);
        processor.updateRequested.store (true);
        waitTicks();
        EXPECT_EQ (editor->lfoMarkers[1].getRectangle().getBoundingBox(), juce::Rectangle<float> (x, 452.0f, 11.0f, 11.0f))
            << "value " << value;
        EXPECT_TRUE (editor->lfoMarkers[1].isVisible());
    }

    processor.updateRequested.store (false);
    waitTicks();
    EXPECT_FALSE (editor->lfoMarkers[0].isVisible());
    EXPECT_FALSE (editor->lfoMarkers[1].isVisible());
}

TEST_F (EditorTimer, StepLampsLightForOnStepsWithinAFifthOfASecond)
{
    openWithFrequencer();
    processor.stepOn[2].store (true);

    struct Case
    {
        double sampleRate;
        int samplesSinceUpdate;
        bool lit;
    };
    // The fifth of a second is 0.2f (slightly above 0.2) times the rate: 19200 samples at 96 kHz still light.
    const Case cases[] = { { 96000.0, 0, true }, { 96000.0, 19200, true }, { 96000.0, 19201, false },
                           { 44100.0, 8820, true }, { 44100.0, 8821, false } };
    for (const auto& c : cases)
    {
        processor.sampleRate.store (c.sampleRate);
        processor.samplesSinceUpdate.store (c.samplesSinceUpdate);
        waitTicks();
        EXPECT_EQ (editor->stepLamps[2].isVisible(), c.lit) << c.sampleRate << " Hz, " << c.samplesSinceUpdate;
        EXPECT_FALSE (editor->stepLamps[3].isVisible()) << "a step that is off stays dark";
    }

    // The lamps belong to the Frequencer panel: with the LFO panels shown they stay dark.
    processor.samplesSinceUpdate.store (0);
    click (editor->showLfosButton);
    waitTicks();
    EXPECT_FALSE (editor->stepLamps[2].isVisible());
}

TEST_F (EditorTimer, KnobMoveWritesNotifiesAndRequestsAnUpdate)
{
    openEditor();
    HostListener host;
    processor.addListener (&host);
    processor.updateRequested.store (false);
    processor.samplesSinceUpdate.store (500);

    turn (editor->lpResoSlider, 0.7);

    EXPECT_FLOAT_EQ (valueOf (processor.lpResoParam), 0.7f);
    ASSERT_EQ (host.changes.size(), 1u);
    EXPECT_EQ (host.changes[0].first, processor.lpResoParam->getParameterIndex());
    EXPECT_FLOAT_EQ (host.changes[0].second, 0.7f);
    EXPECT_TRUE (processor.updateRequested.load());
    EXPECT_EQ (processor.samplesSinceUpdate.load(), 0);

    // The timer copies host changes back without writing them again.
    processor.lpResoParam->setValueNotifyingHost (0.25f);
    host.changes.clear();
    waitTicks();
    EXPECT_DOUBLE_EQ (editor->lpResoSlider.getValue(), (double) 0.25f);
    EXPECT_TRUE (host.changes.empty());
    processor.removeListener (&host);
}

TEST_F (EditorTimer, SyncTypeKnobSwapsTheRateKnobsAndAsksForAReset)
{
    openWithLfoPanel();
    EXPECT_TRUE (editor->lfoSpeedSliders[0].isVisible());
    EXPECT_FALSE (editor->lfoSyncLengthSliders[0].isVisible());

    turn (editor->lfoSyncTypeSliders[0], 3.0 / 9.0); // "Tempo"
    EXPECT_TRUE (processor.lfoResetRequested[0].load());
    EXPECT_FALSE (processor.lfoResetRequested[1].load());
    EXPECT_EQ (processor.lfoSyncTypeParam[0]->getChoiceIndex(), 3);
    EXPECT_EQ (editor->lfoSyncLengthSliders[0].isVisible(), processor.isLfoTempoSynced (0));
    EXPECT_NE (editor->lfoSpeedSliders[0].isVisible(), editor->lfoSyncLengthSliders[0].isVisible());

    // A change from the host moves the knob but neither swaps the knobs nor resets the LFO.
    processor.lfoSyncTypeParam[1]->setValueNotifyingHost (3.0f / 9.0f);
    waitTicks();
    EXPECT_NEAR (editor->lfoSyncTypeSliders[1].getValue(), 3.0 / 9.0, 1e-6);
    EXPECT_TRUE (editor->lfoSpeedSliders[1].isVisible());
    EXPECT_FALSE (processor.lfoResetRequested[1].load());
}

TEST_F (EditorTimer, ResonanceLabelsNameTheLadderCharacter)
{
    openEditor();
    processor.filterModeParam->setValueNotifyingHost (1.0f / 9.0f);
    waitTicks();
    EXPECT_EQ (editor->hpResoLabel.getText(), "Grunge");
    EXPECT_EQ (editor->lpResoLabel.getText(), "Grunge");
    processor.filterModeParam->setValueNotifyingHost (0.0f);
    waitTicks();
    EXPECT_EQ (editor->lpResoLabel.getText(), "Resonance");
}

TEST_F (EditorTimer, LinkCapturesTheDistanceAndCarriesThePartnerWithClamping)
{
    processor.hpFreqParam->setValueNotifyingHost (0.2f);
    processor.lpFreqParam->setValueNotifyingHost (0.7f);
    openEditor();
    waitTicks();

    click (editor->linkButton);
    EXPECT_FLOAT_EQ (valueOf (processor.linkParam), 1.0f);
    EXPECT_FLOAT_EQ (processor.linkOffset, -100.0f) << "switching Link on captures nothing yet";

    struct Step
    {
        bool highpass; // which knob is turned
        double to;
        float expectedPartner;
    };
    const Step steps[] = {
        { true, 0.3, 0.7f },  // the first move captures the current distance 0.4: lp stays
        { true, 0.5, 0.9f },
        { true, 0.8, 1.0f },  // clamped at the top
        { true, 0.4, 0.8f },  // back into the old distance
        { false, 0.3, 0.0f }, // the lp knob: hp follows, clamped at the bottom
        { false, 0.6, 0.2f },
    };
    for (const auto& s : steps)
    {
        turn (s.highpass ? editor->hpFreqSlider : editor->lpFreqSlider, s.to);
        const auto* partner = s.highpass ? processor.lpFreqParam : processor.hpFreqParam;
        EXPECT_NEAR (valueOf (partner), s.expectedPartner, 1e-6) << "turned to " << s.to;
        waitTicks(); // the partner knob follows at the next tick
    }
    EXPECT_NEAR (processor.linkOffset, 0.4f, 1e-6);

    // Link switched by the host keeps the offset; switched off with the button it is dropped.
    processor.linkParam->setValueNotifyingHost (0.0f);
    processor.linkParam->setValueNotifyingHost (1.0f);
    waitTicks();
    EXPECT_NEAR (processor.linkOffset, 0.4f, 1e-6);
    click (editor->linkButton);
    EXPECT_FLOAT_EQ (valueOf (processor.linkParam), 0.0f);
    EXPECT_FLOAT_EQ (processor.linkOffset, -100.0f);

    // With Link off the partner stays.
    const auto lpBefore = valueOf (processor.lpFreqParam);
    turn (editor->hpFreqSlider, 0.1);
    EXPECT_FLOAT_EQ (valueOf (processor.lpFreqParam), lpBefore);
}

TEST_F (EditorTimer, RandomizeScalesRandomOffsetsByTheAmounts)
{
    processor.seqLpParam[0]->setValueNotifyingHost (0.9f);
    openEditor();

    auto randomize = [&]
    {
        for (size_t k = 0; k < 10; ++k)
        {
            processor.seqHpParam[k]->setValueNotifyingHost (0.123f);
            processor.seqLpParam[k]->setValueNotifyingHost (0.123f);
        }
        processor.updateRequested.store (false);
        editor->randomizeButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return valueOf (processor.seqHpParam[9]) != 0.123f; }));
        EXPECT_FALSE (processor.updateRequested.load()) << "the sound follows at the next update";
    };

    struct Case
    {
        bool link;
        float hpAmount, lpAmount;
    };
    const Case cases[] = { { true, 0.5f, 1.0f }, { false, 0.5f, 1.0f }, { true, 0.0f, 0.0f }, { false, 0.0f, 0.0f } };
    for (const auto& c : cases)
    {
        processor.linkParam->setValueNotifyingHost (c.link ? 1.0f : 0.0f);
        processor.randomHpAmountParam->setValueNotifyingHost (c.hpAmount);
        processor.randomLpAmountParam->setValueNotifyingHost (c.lpAmount);
        randomize();

        bool anyApart = false;
        for (size_t k = 0; k < 10; ++k)
        {
            const float hp = valueOf (processor.seqHpParam[k]) - 0.5f;
            const float lp = valueOf (processor.seqLpParam[k]) - 0.5f;
            EXPECT_LE (std::abs (hp), 0.5f * c.hpAmount + 1e-6f);
            EXPECT_LE (std::abs (lp), 0.5f * c.lpAmount + 1e-6f);
            if (c.hpAmount == 0.0f)
                continue;
            if (c.link)
                EXPECT_NEAR (hp / c.hpAmount, lp / c.lpAmount, 1e-5f) << "step " << k;
            anyApart = anyApart || std::abs (hp / c.hpAmount - lp / c.lpAmount) > 1e-4f;
        }
        if (c.hpAmount != 0.0f && ! c.link)
            EXPECT_TRUE (anyApart) << "with Link off the two filters draw separately";
    }
}

TEST_F (EditorTimer, OffsetFieldTakesANumberOnReturn)
{
    openWithFrequencer();
    struct Case
    {
        const char* typed;
        float stored;
    };
    const Case cases[] = { { "3.7", (3.7f + 1024.0f) / 2048.0f }, { "5000", 1.0f }, { "-5000", 0.0f },
                           { "-", 0.5f }, { ".", 0.5f }, { "-512", 0.25f } };
    for (const auto& c : cases)
    {
        typeOffsetAndReturn (c.typed, 0.9f, c.stored);
        EXPECT_NEAR (valueOf (processor.seqOffsetParam), c.stored, 1e-6f) << c.typed;
        EXPECT_FALSE (processor.updateRequested.load());
        waitTicks();
        EXPECT_EQ (editor->seqOffsetEditor.getText(), processor.seqOffsetParam->getCurrentValueAsText().trim()) << c.typed;
    }

    // Leaving the field without Return applies nothing; the next tick puts the parameter's text back.
    typeOffset ("77", false);
    waitTicks();
    EXPECT_NEAR (valueOf (processor.seqOffsetParam), 0.25f, 1e-6f);
    EXPECT_EQ (editor->seqOffsetEditor.getText(), processor.seqOffsetParam->getCurrentValueAsText().trim());
}

using EditorTimerInCommaLocale = testlocale::InCommaDecimalLocale<EditorTimer>;

// In a host that runs in a locale with a decimal comma, the field shows the offset's text and reads it back on
// Return to the same value; a number typed with a decimal point reads as elsewhere.
TEST_F (EditorTimerInCommaLocale, OffsetFieldReadsBackWhatItShows)
{
    openWithFrequencer();
    struct Case
    {
        float value;
        const char* shown;
    };
    const Case cases[] = { { 0.75f, "+512" }, { 0.25f, "-512" }, { 0.5f, "0" }, { 0.0f, "-1024" },
                           { 1025.0f / 2048.0f, "+1" } };
    for (const auto& c : cases)
    {
        processor.seqOffsetParam->setValueNotifyingHost (c.value);
        waitTicks();
        const auto shown = editor->seqOffsetEditor.getText();
        EXPECT_EQ (shown, c.shown);
        typeOffsetAndReturn (shown, 0.9f, c.value);
        EXPECT_NEAR (valueOf (processor.seqOffsetParam), c.value, 1e-6f) << shown;
    }

    typeOffsetAndReturn ("12.5", 0.9f, (12.5f + 1024.0f) / 2048.0f);
    EXPECT_NEAR (valueOf (processor.seqOffsetParam), (12.5f + 1024.0f) / 2048.0f, 1e-6f);
    waitTicks();
    EXPECT_EQ (editor->seqOffsetEditor.getText(), "+13");
}

TEST_F (EditorTimer, PanelTogglesSwapAndCloseThePanels)
{
    openWithFrequencer();
    EXPECT_EQ (editor->getWidth(), 520);

    click (editor->showLfosButton);
    EXPECT_TRUE (editor->showLfos);
    EXPECT_FALSE (editor->showFrequencer);
    EXPECT_TRUE (editor->lfoPanels[0].isVisible());
    EXPECT_FALSE (editor->frequencerPanels[0].isVisible());
    waitTicks();
    EXPECT_FALSE (editor->frequencerButton.getToggleState());

    click (editor->showLfosButton);
    EXPECT_FALSE (editor->showLfos || editor->showFrequencer);
    EXPECT_EQ (editor->getWidth(), 266);
    EXPECT_FALSE (editor->lfoPanels[1].isVisible());
}

TEST_F (EditorTimer, OpenAndCloseRepeatedlyWhileAudioRuns)
{
    processor.lfoToLpFreqParam[1]->setValueNotifyingHost (0.9f);
    processor.prepareToPlay (48000.0, 256);
    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        while (running.load())
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
    });

    juce::Random random (42);
    for (int round = 0; round < 40; ++round)
    {
        openEditor();
        if (round % 2 == 0)
            turn (editor->hpFreqSlider, random.nextDouble());
        pumpFor (random.nextInt (80));
        if (round % 4 == 0)
            juce::Thread::sleep (40); // close while a tick is due
        editor.reset();
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
        pumpFor (random.nextInt (40)); // a tick still queued must not reach the closed editor
    }

    running.store (false);
    audio.join();
}
