#pragma once

#include <gtest/gtest.h>

#include "editor/MainAudioProcessorEditor.h"
#include "engine/MainAudioProcessor.h"

#include <functional>
#include <memory>

namespace juce::detail
{
    // One step of JUCE's Linux message loop (juce_Messaging_linux.cpp), as JUCE's own plug-in client uses it.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace editortest
{
    /** Runs the message loop until the condition holds or the time is up; returns the condition. */
    inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }
        return true;
    }

    inline void pumpFor (int ms)
    {
        pumpUntil ([] { return false; }, ms);
    }

    /** A mouse event on the target as JUCE's input source would deliver it, taken now. */
    inline juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position,
                                        juce::Point<float> downPosition, juce::ModifierKeys mods, int clicks)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &target, &target, now, downPosition, now,
                                 clicks, false);
    }

    /** A processor and its editor, opened the way the host opens it. */
    struct EditorFixture : public ::testing::Test
    {
        juce::ScopedJuceInitialiser_GUI gui;
        MainAudioProcessor processor;
        std::unique_ptr<MainAudioProcessorEditor> editor;

        void openEditor()
        {
            editor.reset (dynamic_cast<MainAudioProcessorEditor*> (processor.createEditorIfNeeded()));
            ASSERT_NE (editor, nullptr);
        }

        void TearDown() override { editor.reset(); }

        /** Lets the editor's timer run the given number of ticks through the message loop. */
        void waitTicks (int ticks = 1)
        {
            const int target = editor->timerTicks + ticks;
            ASSERT_TRUE (pumpUntil ([&] { return editor->timerTicks >= target; }));
        }
    };
} // namespace editortest
