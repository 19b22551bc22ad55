// The countdown of ORVELAContent: the model against the wall clock, the time fields, the
// timer-face controls and the display.

#include "content/ORVELAContent.h"

#include <limits>

namespace ORVELA
{
namespace
{
    /** Leading white space, an optional sign, then decimal digits up to the first other
        character; 0 without digits. Saturates instead of overflowing. */
    int parseLeadingInteger (const juce::String& text)
    {
        auto p = text.getCharPointer().findEndOfWhitespace();
        const bool negative = *p == '-';

        if (*p == '-' || *p == '+')
            ++p;

        juce::int64 value = 0;

        for (; *p >= '0' && *p <= '9'; ++p)
            value = std::min<juce::int64> (value * 10 + (*p - '0'), std::numeric_limits<int>::max());

        return (int) (negative ? -value : value);
    }

    juce::String twoDigits (int value) { return juce::String::formatted ("%02d", value); }

} // namespace

//==============================================================================
juce::int64 ORVELAContent::now() const { return clock.wallClockMillis(); }

int ORVELAContent::secondsLeftAt (juce::int64 nowMs) const
{
    // Milliseconds left, rounded up to whole seconds; bounded so a wall clock set far back
    // cannot overflow.
    const auto seconds = (endTimeMs - nowMs + 999) / 1000;
    return (int) juce::jlimit<juce::int64> (0, std::numeric_limits<int>::max(), seconds);
}

void ORVELAContent::complete()
{
    remainingSeconds = 0;
    endTimeMs = 0;
    timerState = TimerState::completed;
}

void ORVELAContent::playEndSound()
{
    // No selection gives id 0 and so index -1, which the player plays as the first sound.
    soundPlayer->play (soundChooser.getSelectedId() - 1, volumeSlider.getValue(), muteToggle.getToggleState());
}

void ORVELAContent::updateRemainingFromClock()
{
    if (timerState != TimerState::running)
        return;

    const auto nowMs = now();

    if (nowMs < endTimeMs)
        remainingSeconds = secondsLeftAt (nowMs);
    else
        complete();
}

void ORVELAContent::timerCallback()
{
    const auto nowMs = now();

    // Only this tick plays the end sound; every other path completes silently.
    if (timerState == TimerState::running)
    {
        if (nowMs < endTimeMs)
        {
            remainingSeconds = secondsLeftAt (nowMs);
        }
        else
        {
            complete();
            playEndSound();
        }
    }

    retryHeldTimerPreferences (false);

    if (mode == ContentMode::application)
        refreshTimerUI (false);

    // A changed time is drawn within this wake-up rather than in one more a frame later. Asked on
    // every tick, not only after a change: it also takes the last blit's completion, and a
    // countdown then wakes the program 6.0 times a second rather than 6.6 (measured).
    if (auto* peer = getPeer())
        peer->performAnyPendingRepaintsNow();
}

//==============================================================================
void ORVELAContent::startTimerFromControls()
{
    if (timerState == TimerState::paused)
    {
        const auto nowMs = now();

        if (remainingSeconds > 0)
        {
            endTimeMs = nowMs + remainingSeconds * (juce::int64) 1000;
            timerState = TimerState::running;
        }
    }
    else if (timerState == TimerState::ready || timerState == TimerState::completed)
    {
        commitTimeFields();
        const auto nowMs = now();

        if (configuredSeconds > 0)
        {
            remainingSeconds = configuredSeconds;
            endTimeMs = nowMs + configuredSeconds * (juce::int64) 1000;
            timerState = TimerState::running;
        }
    }

    refreshTimerUI (true);
    grabKeyboardFocus(); // a field being edited loses the focus
}

void ORVELAContent::togglePause()
{
    const auto nowMs = now();

    if (timerState == TimerState::paused)
    {
        if (remainingSeconds > 0)
        {
            endTimeMs = nowMs + remainingSeconds * (juce::int64) 1000;
            timerState = TimerState::running;
        }
    }
    else if (timerState == TimerState::running)
    {
        // Pausing keeps whole seconds: 4.2 s left resumes from 5 s.
        if (nowMs < endTimeMs)
        {
            remainingSeconds = secondsLeftAt (nowMs);
            timerState = TimerState::paused;
            endTimeMs = 0;
        }
        else
        {
            complete();
        }
    }

    refreshTimerUI (true);
    grabKeyboardFocus();
}

void ORVELAContent::resetCountdown()
{
    remainingSeconds = configuredSeconds;
    endTimeMs = 0;
    timerState = TimerState::ready;
    refreshTimerUI (true);
    grabKeyboardFocus();
}

//==============================================================================
void ORVELAContent::commitTimeFields()
{
    if (syncingFields || timerState == TimerState::running || timerState == TimerState::paused)
        return;

    const auto hours = juce::jlimit (0, 99, parseLeadingInteger (timeFields[0].getText()));
    const auto minutes = juce::jlimit (0, 59, parseLeadingInteger (timeFields[1].getText()));
    const auto seconds = juce::jlimit (0, 59, parseLeadingInteger (timeFields[2].getText()));
    const auto total = hours * 3600 + minutes * 60 + seconds;

    configuredSeconds = total;
    remainingSeconds = total;
    timerState = TimerState::ready;
    endTimeMs = 0;

    syncTimeFields();
    saveTimerPreferences();
    refreshTimerUI (true);
}

void ORVELAContent::syncTimeFields()
{
    const juce::ScopedValueSetter<bool> syncing (syncingFields, true);

    timeFields[0].setText (twoDigits (configuredSeconds / 3600), false);
    timeFields[1].setText (twoDigits ((configuredSeconds / 60) % 60), false);
    timeFields[2].setText (twoDigits (configuredSeconds % 60), false);
}

void ORVELAContent::refreshTimerUI (bool force)
{
    if (! force && remainingSeconds == shownSeconds && (int) timerState == shownState)
        return;

    shownSeconds = remainingSeconds;
    shownState = (int) timerState;

    const auto seconds = juce::jlimit (0, TimerPreferences::maximumSeconds, remainingSeconds);
    countdownLabel.setText (
        juce::String::formatted ("%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60),
        juce::dontSendNotification);

    statusLabel.setText (statusText (timerState), juce::dontSendNotification);
    statusLabel.setColour (juce::Label::textColourId, statusColour());

    refreshButtons();

    // The panel behind the countdown is the content's own drawing: repaint that area only.
    const auto area = countdownLabel.getBounds().expanded (2).getIntersection (getLocalBounds());

    if (! area.isEmpty())
        repaint (area);
}

juce::Colour ORVELAContent::statusColour() const
{
    switch (timerState)
    {
        case TimerState::running:
            return ThemeColours::running;
        case TimerState::completed:
            return settings.baseColour.withAlpha ((juce::uint8) 0xff);
        case TimerState::paused:
            return ThemeColours::paused;
        case TimerState::ready:
            break;
    }

    return ThemeColours::forSettings (settings).text;
}

void ORVELAContent::refreshButtons()
{
    const auto paused = timerState == TimerState::paused;
    const auto counting = timerState == TimerState::running || paused;

    pauseButton.setButtonText (paused ? "Resume" : "Pause");
    pauseButton.setEnabled (counting);

    // While paused the start button reads "Resume" but stays disabled: resuming goes through
    // Pause, Space or Return.
    startButton.setButtonText (paused ? "Resume" : "Start");
    startButton.setEnabled (! counting && configuredSeconds > 0);

    for (auto& field : timeFields)
        field.setEnabled (! counting);
}

//==============================================================================
void ORVELAContent::setUpTimeFields()
{
    for (size_t i = 0; i < timeFields.size(); ++i)
    {
        auto& field = timeFields[i];
        const auto index = (int) i;

        field.setInputRestrictions (2, "0123456789");
        field.setJustification (juce::Justification::centred);
        field.setFont (juce::FontOptions (28.0f, juce::Font::bold));
        field.setSelectAllWhenFocused (true);
        field.setExplicitFocusOrder (index + 1);

        // The fields wrap around: back from hours reaches seconds.
        field.onNavigate = [this, index] (int step) { focusTimeField (std::max (0, (index + step + 3) % 3)); };
        field.onFocusLost = [this] { commitTimeFields(); };
        field.onReturnKey = [this] { startTimerFromControls(); };
    }
}

void ORVELAContent::focusTimeField (int index)
{
    auto& field = timeFields[(size_t) index];
    field.grabKeyboardFocus();
    field.selectAll();
}

void ORVELAContent::connectTimerCallbacks()
{
    startButton.onClick = [this] { startTimerFromControls(); };
    pauseButton.onClick = [this] { togglePause(); };
    resetButton.onClick = [this] { resetCountdown(); };

    previewButton.onClick = [this]
    {
        commitTimeFields();
        playEndSound();
    };

    // Each save takes the sound, volume and mute state from the controls themselves.
    soundChooser.onChange = [this] { saveTimerPreferences(); };
    volumeSlider.onValueChange = [this] { saveTimerPreferences(); };
    muteToggle.onClick = [this] { saveTimerPreferences(); };
}

} // namespace ORVELA
