#pragma once

#include "content/ContentTypes.h"
#include "content/HeaderIconButton.h"
#include "content/ThemeColours.h"
#include "content/TimeFieldEditor.h"
#include "foundation/Clock.h"
#include "persistence/HeldFile.h"
#include "persistence/Settings.h"
#include "persistence/TimerPreferences.h"
#include "sound/NotificationSoundPlayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace ORVELA
{

/** The one component that fills the window. It carries every control of every face; a face
    is a choice of visible controls and a way of painting the background. It runs the countdown
    against the wall clock in every face, keeps the timer preferences and plays the end sound.
    It reports the user's requests to the window only through its Actions. Message thread only. */
class ORVELAContent final : public juce::Component, public juce::Timer
{
public:
    /** The window's answers to the user's requests; each may be empty and is then skipped.
        The content never applies an appearance change itself: it sends a complete record
        through settingsChanged and shows it once the window presents the face again. */
    struct Actions
    {
        std::function<void()> closeRequested;       ///< Close header button
        std::function<void()> settingsRequested;    ///< Settings header button in the timer face
        std::function<void()> paletteRequested;     ///< "Border Color"
        std::function<void()> paletteClosed;        ///< "Back" in the palette face
        std::function<void()> settingsClosed;       ///< Settings header button in the settings or palette face
        std::function<void()> globalGhostRequested; ///< Shift with Ctrl or Command and G, in every face

        /** The Pin header button, with its new state. */
        std::function<void (bool pinned)> pinnedChanged;

        /** A settings control or a swatch; border and label are never both off. */
        std::function<void (Settings)> settingsChanged;

        /** The pointer entered, in any face, or moved over the ghost. */
        std::function<void (juce::Point<int> screenPosition)> pointerEntered;

        std::function<void()> pointerLeft; ///< left, and outside the active hit area
        std::function<void()> dragStarted; ///< a press started moving the window
        std::function<void()> dragEnded;   ///< the release (or next press) after dragStarted
    };

    /** Builds every control, loads the timer preferences (without writing them), shows the
        timer face and starts the 250 ms tick. The clock gives the wall-clock time of the
        countdown; the player plays the end sound (tests pass their own). */
    explicit ORVELAContent (
        Clock& clock = SystemClock::instance(),
        std::unique_ptr<NotificationSoundPlayer> soundPlayer = std::make_unique<NotificationSoundPlayer>());

    /** Stops the tick and saves the timer preferences, even when nothing changed. */
    ~ORVELAContent() override;

    //==============================================================================
    // Faces

    /** Shows a face with the given appearance (normalised first) and writes the appearance
        into the controls without firing their callbacks. */
    void setMode (ContentMode newMode, const Settings& newSettings);

    ContentMode getMode() const noexcept { return mode; }

    /** The normalised appearance last given to setMode. */
    const Settings& getSettings() const noexcept { return settings; }

    /** Lays out every control for the current size, whatever the face. */
    void resized() override;

    void paint (juce::Graphics& g) override;

    /** The box of the ghost label, centred in the content; also the ghost's hit area when its
        border is off. */
    juce::Rectangle<int> ghostLabelHitBounds() const;

    //==============================================================================
    // Pointer

    /** Whether the pointer is over the part of the content that counts as inside for the
        current face: the whole content, except a ghost without border, which is only its label. */
    bool pointerIsInsideActiveHitArea() const;

    /** Whether the content takes a pointer event at this local point: the same decision as
        pointerIsInsideActiveHitArea, so a ghost without border lets the pointer through
        everywhere but on its label. */
    bool hitTest (int x, int y) override;

    /** Reports entry in every face and movement over the ghost through pointerEntered. */
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;

    /** Reports pointerLeft only when the pointer is really outside the active hit area, not
        when it merely moves from one child to another. */
    void mouseExit (const juce::MouseEvent& e) override;

    /** A press in the header strip off the buttons, or a Shift-press on the ghost, starts
        moving the window (dragStarted); the matching release ends it (dragEnded). */
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** Replaces the desktop's real-time pointer position read by pointerIsInsideActiveHitArea
        (screen coordinates); an empty function restores it. For tests. */
    void setPointerPositionSource (std::function<juce::Point<float>()> screenPositionOfPointer);

    //==============================================================================
    // Countdown

    /** Start, or resume a paused countdown; then the content takes the keyboard focus. */
    void startTimerFromControls();

    /** Pause a running countdown or resume a paused one; then the content takes the focus. */
    void togglePause();

    /** Back to the configured length, ready; then the content takes the focus. */
    void resetCountdown();

    /** Takes the fields' values as the new countdown length (ignored while running or paused)
        and saves the timer preferences. */
    void commitTimeFields();

    /** Writes the configured length into the three fields. */
    void syncTimeFields();

    /** Brings the countdown display, the status and the enabled states up to date; without
        force only when the shown second or state changed. Repaints the countdown area only. */
    void refreshTimerUI (bool force);

    /** Marks a running countdown whose end time has passed as completed, without sound;
        otherwise recomputes the remaining seconds. */
    void updateRemainingFromClock();

    /** The 250 ms tick: follows the clock, plays the end sound when the countdown reaches zero
        and refreshes the timer face; once a second it reads a preferences file that another
        program held at start-up again. Public so tests can tick with a stepped clock. */
    void timerCallback() override;

    TimerState getTimerState() const noexcept { return timerState; }
    int getRemainingSeconds() const noexcept { return remainingSeconds; }
    int getConfiguredSeconds() const noexcept { return configuredSeconds; }
    juce::int64 getEndTimeMs() const noexcept { return endTimeMs; }

    //==============================================================================
    // Timer preferences

    /** Takes the length, sound, volume and mute state from the countdown and the controls and
        writes the preferences file. Failures are silent. */
    void saveTimerPreferences();

    const TimerPreferences& getTimerPreferences() const noexcept { return timerPreferences; }

    //==============================================================================
    // Keyboard

    /** Global Ghost in every face; Escape, Space, Return and keypad equals in the timer face. */
    bool keyPressed (const juce::KeyPress& key) override;

private:
    Clock& clock;

public:
    /** Filled by the window right after construction. */
    Actions actions;

private:
    ContentMode mode = ContentMode::application;
    Settings settings;

public:
    /** Written by the window before it presents the transition and ghost faces. */
    juce::String ghostLabelText{"Timer"};
    juce::Image snapshot;
    float snapshotOpacity = 0.0f;
    float borderOpacity = 1.0f;

private:
    //==============================================================================
    // Construction steps
    void buildHeader();
    void addControlsAsChildren();
    void styleLabels();
    void setUpTimeFields();
    void setUpTimerControls();
    void loadTimerPreferences();
    void showTimerPreferences();
    TimerPreferences preferencesFromControls() const;
    void retryHeldTimerPreferences (bool evenIfNotDue);
    void connectTimerCallbacks();
    void connectHeaderCallbacks();
    void connectSettingsCallbacks();
    void connectSwatchCallbacks();
    void setUpSettingsSliders();
    void setUpSwatches();
    void listenToAllChildren (bool shouldListen);

    // Faces and painting
    void writeSettingsIntoControls();
    void applyThemeColours();
    void showControlsOfFace();
    std::vector<juce::Component*> controlsOfFace (ContentMode face);
    std::array<juce::Slider*, 3> settingsSliders();
    void paintPanelFace (juce::Graphics& g);
    void paintSettingsCaptions (juce::Graphics& g);
    void paintCountdownPanel (juce::Graphics& g);
    void paintGhostOrTransition (juce::Graphics& g);

    // Header, settings and palette controls
    void settingsButtonClicked();
    void sendSettingsFromControls();
    void sendBorderChange();
    void sendLabelChange();
    void sendBaseline();
    void sendSwatch (size_t index);

    // Pointer
    bool isInsideActiveHitArea (juce::Point<int> local) const;
    bool isOnHeaderButton (juce::Point<int> local) const;
    void startWindowDrag (const juce::MouseEvent& e);
    void endWindowDrag();

    // Countdown
    juce::int64 now() const;
    int secondsLeftAt (juce::int64 nowMs) const;
    void complete();
    void playEndSound();
    void focusTimeField (int index);
    void refreshButtons();
    juce::Colour statusColour() const;

    bool updatingControls = false;
    bool syncingFields = false;
    juce::ComponentDragger dragger;
    bool draggingWindow = false;
    int shownSeconds = -1;
    int shownState = 3;

    juce::Label titleLabel;
    HeaderIconButton closeButton{"Close", HeaderIconButton::Icon::close};
    HeaderIconButton pinButton{"Pin", HeaderIconButton::Icon::pin};
    HeaderIconButton settingsButton{"Settings", HeaderIconButton::Icon::settings};

    int configuredSeconds = 300;
    int remainingSeconds = 300;
    juce::int64 endTimeMs = 0;
    TimerState timerState = TimerState::ready;
    TimerPreferences timerPreferences;
    HeldFileRetry heldPreferencesFile; // the file another program held when it was loaded
    std::unique_ptr<NotificationSoundPlayer> soundPlayer;

    // Timer face
    juce::Label setTimeLabel;
    std::array<TimeFieldEditor, 3> timeFields;
    std::array<juce::Label, 3> timeUnitLabels;
    juce::Label countdownLabel;
    juce::Label statusLabel;
    juce::TextButton startButton{"Start"};
    juce::TextButton pauseButton{"Pause"};
    juce::TextButton resetButton{"Reset"};
    juce::Label notificationLabel;
    juce::ComboBox soundChooser;
    juce::TextButton previewButton{"Preview"};
    juce::Label volumeLabel;
    juce::Slider volumeSlider;
    juce::ToggleButton muteToggle{"Mute"};
    juce::Label globalGhostHint;

    // Settings face
    juce::Label settingsTitleLabel;
    juce::Slider ghostScaleSlider;
    juce::Slider borderWidthSlider;
    juce::Slider labelFontSizeSlider;
    juce::ToggleButton borderToggle{"Border"};
    juce::ToggleButton labelToggle{"Label"};
    juce::ToggleButton animationToggle{"Animation"};
    juce::ToggleButton darkThemeToggle{"Dark theme"};
    juce::TextButton borderColourButton{"Border Color"};
    juce::TextButton resetBaselineButton{"Reset Baseline"};
    juce::Label timingLabel;

    // Palette face
    juce::Label paletteTitleLabel;
    juce::TextButton backButton{"Back"};
    std::array<juce::TextButton, 12> swatchButtons;

    std::function<juce::Point<float>()> pointerPositionSource;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORVELAContent)
};

} // namespace ORVELA
