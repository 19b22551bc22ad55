#pragma once

#include "content/ORVELAContent.h"
#include "support/ManualClock.h"
#include "support/RecordingSoundPlayer.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace ORVELA::test
{

/** A content of the window's default size in a temporary home, with a stepped clock and a
    recording sound player. */
class ContentFixture : public ::testing::Test
{
protected:
    TemporaryHome home;
    ManualClock clock;
    std::vector<RecordingSoundPlayer::Request> sounds;
    std::unique_ptr<ORVELAContent> content;

    void SetUp() override { makeContent(); }

    void makeContent (int width = 500, int height = 520)
    {
        content.reset();
        content = std::make_unique<ORVELAContent> (clock, std::make_unique<RecordingSoundPlayer> (sounds));
        content->setSize (width, height);
    }

    /** A control found by its member name, e.g. "startButton" or "timeFields1". */
    template <typename ComponentType = juce::Component> ComponentType& control (const juce::String& id) const
    {
        auto* found = dynamic_cast<ComponentType*> (content->findChildWithID (id));

        if (found == nullptr)
            throw std::runtime_error (("no control " + id).toStdString());

        return *found;
    }

    juce::TextEditor& field (int index) const
    {
        return control<juce::TextEditor> ("timeFields" + juce::String (index));
    }
    juce::String countdownText() const { return control<juce::Label> ("countdownLabel").getText(); }
    juce::String statusText() const { return control<juce::Label> ("statusLabel").getText(); }

    void typeTime (const juce::String& hours, const juce::String& minutes, const juce::String& seconds)
    {
        field (0).setText (hours, false);
        field (1).setText (minutes, false);
        field (2).setText (seconds, false);
    }

    /** What a mouse click does, without the message loop: nothing on a disabled button,
        otherwise flip a toggling button, then its onClick. */
    void click (const juce::String& buttonId)
    {
        auto& button = control<juce::Button> (buttonId);

        if (! button.isEnabled())
            return;

        if (button.getClickingTogglesState())
            button.setToggleState (! button.getToggleState(), juce::dontSendNotification);

        if (button.onClick != nullptr)
            button.onClick();
    }

    /** Advances the clock and delivers one tick of the content's timer. */
    void tickAfter (double milliseconds)
    {
        clock.advance (milliseconds);
        content->timerCallback();
    }

    juce::File preferencesFile() const { return home.stateFolder().getChildFile ("Timer/local.orvela.timer.json"); }
};

} // namespace ORVELA::test
