/*
 * Holds the window content's controls and switches between its faces: setMode stores the
 * appearance, writes it into the controls without notifications and leaves visible only what
 * controlsOfFace lists. Timer preferences travel from the file into timerPreferences, then through
 * showTimerPreferences into the countdown length and the controls; preferencesFromControls
 * collects them again for saving. When the file cannot be read at start, retryHeldTimerPreferences
 * reads it again later and merges it with the session's values. The constructor's order matters:
 * items and ranges come before values, and children exist before they are listened to.
 */
#include "content/ORVELAContent.h"

#include "foundation/StatePaths.h"
#include "foundation/TimerWakeUps.h"
#include "sound/NotificationSounds.h"

#include <algorithm>

namespace ORVELA
{
namespace
{
    /** A plain font of the given height; the label ignores clicks so they reach the content. */
    void styleLabel (juce::Label& label, float height, juce::Justification justification)
    {
        label.setFont (juce::FontOptions (height));
        label.setJustificationType (justification);
        label.setInterceptsMouseClicks (false, false);
    }

    // The version is joined on by literal concatenation, so ORVELA_VERSION_STRING must itself be a
    // string literal.
    const juce::String timerTitle{"ORVELA Timer " ORVELA_VERSION_STRING};
    const juce::String settingsTitle{"ORVELA Settings " ORVELA_VERSION_STRING};
    const juce::String paletteTitle{"Border Color"};

    // "Global Ghost", three spaces, the command and shift signs, then the Ctrl spelling.
    const juce::String globalGhostHintText{
        juce::CharPointer_UTF8 ("Global Ghost   \xe2\x8c\x98\xe2\x87\xa7G / Ctrl+Shift+G")};

    // True for the faces that carry the header controls. Transition and ghost give false, and
    // controlsOfFace then returns an empty list for them.
    bool showsPanel (ContentMode mode)
    {
        return mode == ContentMode::application || mode == ContentMode::settings || mode == ContentMode::palette;
    }
} // namespace

//==============================================================================
ORVELAContent::ORVELAContent (Clock& clockToUse, std::unique_ptr<NotificationSoundPlayer> player)
    : clock (clockToUse)
    , soundPlayer (std::move (player))
{
    // Must be set before loadTimerPreferences, which hands this path to readTimerPreferences.
    timerPreferences.file = StatePaths::forCurrentUser().timerPreferencesFile();

    buildHeader();
    addControlsAsChildren();
    styleLabels();
    setUpTimeFields();
    // Comes before loading, because the sound items and the volume range must exist when the
    // stored values are selected. With JUCE's default slider range of 0 to 10, a stored volume of
    // 80 would be cut to 10.
    setUpTimerControls();
    loadTimerPreferences();
    connectTimerCallbacks();
    connectHeaderCallbacks();
    connectSettingsCallbacks();
    setUpSettingsSliders();
    setUpSwatches();
    // Registers only with the children present at this moment, so a control added later would need
    // its own listener.
    listenToAllChildren (true);

    refreshTimerUI (true);
    // Both arguments are already the members' values; the call is needed because every child is
    // still visible until showControlsOfFace hides those of the other faces.
    setMode (ContentMode::application, settings);
    updateRemainingFromClock();
    refreshTimerUI (true);

    shareWakeUps (*this);
    startTimer (250);
}

ORVELAContent::~ORVELAContent()
{
    // The juce::Timer base is destroyed after the members, so the tick has to end here, before the
    // controls it works on are gone.
    stopTimer();
    // Precedes the save: a successful retry puts the merged values into the controls, and
    // saveTimerPreferences then reads them back from there. It does nothing when no file is held.
    retryHeldTimerPreferences (true); // a file held all session long still gets its changes
    saveTimerPreferences();
    listenToAllChildren (false);

    // A field losing the focus while the controls are torn down must not commit into them.
    for (auto& field : timeFields)
    {
        field.onFocusLost = nullptr;
        field.onReturnKey = nullptr;
        field.onNavigate = nullptr;
    }
}

//==============================================================================
void ORVELAContent::buildHeader()
{
    for (auto* button : {&closeButton, &pinButton, &settingsButton})
        button->setTooltip (button->getName());

    // JUCE flips the state before the click callback runs, so a handler reads the new pin state.
    // The Settings button does not toggle by itself; setMode sets its state from the face.
    pinButton.setClickingTogglesState (true);
}

void ORVELAContent::addControlsAsChildren()
{
    setOpaque (false);
    // Without this the content itself could not take the keyboard focus, which keyPressed relies
    // on for its shortcuts.
    setWantsKeyboardFocus (true);

    struct NamedControl
    {
        juce::Component& control;
        juce::String id;
    };

    // A new control needs an entry here and one in controlsOfFace; listed only here, it is hidden
    // by the next setMode.
    std::vector<NamedControl> controls{
        {titleLabel, "titleLabel"},
        {closeButton, "closeButton"},
        {pinButton, "pinButton"},
        {settingsButton, "settingsButton"},
        {setTimeLabel, "setTimeLabel"},
        {countdownLabel, "countdownLabel"},
        {statusLabel, "statusLabel"},
        {startButton, "startButton"},
        {pauseButton, "pauseButton"},
        {resetButton, "resetButton"},
        {notificationLabel, "notificationLabel"},
        {soundChooser, "soundChooser"},
        {previewButton, "previewButton"},
        {volumeLabel, "volumeLabel"},
        {volumeSlider, "volumeSlider"},
        {muteToggle, "muteToggle"},
        {globalGhostHint, "globalGhostHint"},
        {settingsTitleLabel, "settingsTitleLabel"},
        {ghostScaleSlider, "ghostScaleSlider"},
        {borderWidthSlider, "borderWidthSlider"},
        {labelFontSizeSlider, "labelFontSizeSlider"},
        {borderToggle, "borderToggle"},
        {labelToggle, "labelToggle"},
        {animationToggle, "animationToggle"},
        {darkThemeToggle, "darkThemeToggle"},
        {borderColourButton, "borderColourButton"},
        {resetBaselineButton, "resetBaselineButton"},
        {timingLabel, "timingLabel"},
        {paletteTitleLabel, "paletteTitleLabel"},
        {backButton, "backButton"},
    };

    // The array members are appended, so they follow backButton in child order. Their ids count
    // from zero: timeFields0 to timeFields2.
    for (size_t i = 0; i < timeFields.size(); ++i)
        controls.push_back ({timeFields[i], "timeFields" + juce::String ((int) i)});

    for (size_t i = 0; i < timeUnitLabels.size(); ++i)
        controls.push_back ({timeUnitLabels[i], "timeUnitLabels" + juce::String ((int) i)});

    // The ids run from swatchButtons0 to swatchButtons11, one below the number each button shows.
    for (size_t i = 0; i < swatchButtons.size(); ++i)
        controls.push_back ({swatchButtons[i], "swatchButtons" + juce::String ((int) i)});

    // The order of the children is their order on screen and for keyboard traversal. Each is
    // findable by its member name (findChildWithID), for tools and tests.
    for (auto& [control, id] : controls)
    {
        control.setComponentID (id);
        addAndMakeVisible (control);
    }
}

void ORVELAContent::styleLabels()
{
    titleLabel.setText (timerTitle, juce::dontSendNotification);
    setTimeLabel.setText ("SET TIME", juce::dontSendNotification);
    notificationLabel.setText ("Notification", juce::dontSendNotification);
    volumeLabel.setText ("Volume", juce::dontSendNotification);
    globalGhostHint.setText (globalGhostHintText, juce::dontSendNotification);
    settingsTitleLabel.setText ("ORVELA Settings", juce::dontSendNotification);
    // Plain text that is not derived from any timing value, so it has to be edited by hand if
    // those times change.
    timingLabel.setText ("Production timing (fixed)   Hover 0.13s   Ghost 0.26s   Leave 0.20s",
                         juce::dontSendNotification);
    paletteTitleLabel.setText ("Border Color - 12 colors", juce::dontSendNotification);

    // Indexed together with timeUnitLabels, so it needs a name for each label; a longer label
    // array would read past its end.
    const char* const unitNames[] = {"HOURS", "MINUTES", "SECONDS"};

    for (size_t i = 0; i < timeUnitLabels.size(); ++i)
    {
        timeUnitLabels[i].setText (unitNames[i], juce::dontSendNotification);
        styleLabel (timeUnitLabels[i], 10.0f, juce::Justification::centred);
    }

    styleLabel (titleLabel, 15.0f, juce::Justification::centredLeft);
    styleLabel (setTimeLabel, 12.0f, juce::Justification::centred);
    styleLabel (countdownLabel, 62.0f, juce::Justification::centred);
    // Lets JUCE squeeze the large digits to 55 percent of their width before it shortens the text
    // with an ellipsis.
    countdownLabel.setMinimumHorizontalScale (0.55f);
    styleLabel (statusLabel, 13.0f, juce::Justification::centred);
    styleLabel (notificationLabel, 13.0f, juce::Justification::centredLeft);
    styleLabel (volumeLabel, 13.0f, juce::Justification::centredLeft);
    styleLabel (globalGhostHint, 12.0f, juce::Justification::centred);
    styleLabel (settingsTitleLabel, 24.0f, juce::Justification::centredLeft);
    styleLabel (timingLabel, 12.5f, juce::Justification::centredLeft);
    styleLabel (paletteTitleLabel, 24.0f, juce::Justification::centredLeft);
}

void ORVELAContent::setUpTimerControls()
{
    // JUCE reserves item id 0 for no selection, so ids are the sound index plus one: sound 0 has
    // id 1 and sound 4 has id 5. showTimerPreferences and preferencesFromControls rely on the same
    // offset.
    for (int id = 1; id <= 5; ++id)
        soundChooser.addItem (NotificationSounds::name (id - 1), id);

    volumeSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    volumeSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 52, 24);
    volumeSlider.setRange (0.0, 100.0, 1.0);
    volumeSlider.setTextValueSuffix ("%");
}

void ORVELAContent::setUpSettingsSliders()
{
    struct SliderSetup
    {
        juce::Slider& slider;
        const char* name;
        double minimum, maximum, step;
    };

    for (const auto& setup : {SliderSetup{ghostScaleSlider, "Ghost Scale", 0.1, 0.8, 0.01},
                              SliderSetup{borderWidthSlider, "Border Width", 1.0, 5.0, 0.1},
                              SliderSetup{labelFontSizeSlider, "Label Font Size", 8.0, 28.0, 1.0}})
    {
        setup.slider.setName (setup.name);
        setup.slider.setSliderStyle (juce::Slider::LinearHorizontal);
        setup.slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 58, 22);
        // Values set later are clamped to this range and snapped to its step, so it must be in
        // place before setMode. A ghost scale of 0.256 becomes 0.26, and one of 0.9 becomes 0.8.
        setup.slider.setRange (setup.minimum, setup.maximum, setup.step);
    }
}

void ORVELAContent::setUpSwatches()
{
    for (size_t i = 0; i < swatchButtons.size(); ++i)
    {
        swatchButtons[i].setButtonText (juce::String ((int) i + 1));
        // Swatch and colour share the index, so palette must have an entry for each of the twelve
        // buttons.
        swatchButtons[i].setColour (juce::TextButton::buttonColourId, palette[i]);
    }

    connectSwatchCallbacks();
}

// Adds or removes the content as mouse listener on its direct children. The destructor calls it
// with false while those children still exist.
void ORVELAContent::listenToAllChildren (bool shouldListen)
{
    // Nested listening: the content sees the pointer events of the children's own children too.
    for (auto* child : getChildren())
    {
        if (shouldListen)
            child->addMouseListener (this, true);
        else
            child->removeMouseListener (this);
    }
}

//==============================================================================
void ORVELAContent::setMode (ContentMode newMode, const Settings& newSettings)
{
    mode = newMode;
    // Stored before the steps below, which read the members and not the arguments.
    settings = normaliseSettings (newSettings);

    writeSettingsIntoControls();
    applyThemeColours();

    settingsButton.setToggleState (mode == ContentMode::settings || mode == ContentMode::palette,
                                   juce::dontSendNotification);
    // Transition and ghost also fall into the last case, but the title is hidden in those faces.
    titleLabel.setText (mode == ContentMode::application ? timerTitle
                        : mode == ContentMode::settings  ? settingsTitle
                                                         : paletteTitle,
                        juce::dontSendNotification);

    showControlsOfFace();
    repaint();
}

// Copies the appearance into the controls. Each setter is told not to notify, and updatingControls
// is raised meanwhile as a second guard for handlers that check it.
void ORVELAContent::writeSettingsIntoControls()
{
    // Restored also when a control throws: the callbacks must not stay muted.
    const juce::ScopedValueSetter<bool> muteCallbacks (updatingControls, true);

    ghostScaleSlider.setValue (settings.ghostScale, juce::dontSendNotification);
    borderWidthSlider.setValue (settings.borderWidth, juce::dontSendNotification);
    labelFontSizeSlider.setValue (settings.labelFontSize, juce::dontSendNotification);
    borderToggle.setToggleState (settings.borderEnabled, juce::dontSendNotification);
    labelToggle.setToggleState (settings.labelEnabled, juce::dontSendNotification);
    animationToggle.setToggleState (settings.animationEnabled, juce::dontSendNotification);
    darkThemeToggle.setToggleState (settings.darkTheme, juce::dontSendNotification);
    pinButton.setToggleState (settings.pinned, juce::dontSendNotification);
    borderColourButton.setColour (juce::TextButton::buttonColourId, settings.baseColour);
}

// The single place that decides which controls belong to a face. The order of the result has no
// meaning, since showControlsOfFace only searches it.
std::vector<juce::Component*> ORVELAContent::controlsOfFace (ContentMode face)
{
    std::vector<juce::Component*> controls;

    if (showsPanel (face))
        controls = {&titleLabel, &closeButton, &pinButton, &settingsButton};

    switch (face)
    {
        case ContentMode::application:
            // The element type is spelled out because pointers to different control classes have
            // no common type that could be deduced.
            for (juce::Component* c : std::initializer_list<juce::Component*>{
                     &setTimeLabel, &countdownLabel, &statusLabel, &startButton, &pauseButton, &resetButton,
                     &notificationLabel, &soundChooser, &previewButton, &volumeLabel, &volumeSlider, &muteToggle,
                     &globalGhostHint})
                controls.push_back (c);

            for (auto& field : timeFields)
                controls.push_back (&field);

            for (auto& label : timeUnitLabels)
                controls.push_back (&label);

            break;

        case ContentMode::settings:
            for (juce::Component* c : std::initializer_list<juce::Component*>{
                     &settingsTitleLabel, &ghostScaleSlider, &borderWidthSlider, &labelFontSizeSlider, &borderToggle,
                     &labelToggle, &animationToggle, &darkThemeToggle, &borderColourButton, &resetBaselineButton,
                     &timingLabel})
                controls.push_back (c);

            break;

        case ContentMode::palette:
            controls.push_back (&paletteTitleLabel);
            controls.push_back (&backButton);

            for (auto& swatch : swatchButtons)
                controls.push_back (&swatch);

            break;

        // Nothing is added, so every child gets hidden and only the painted content remains.
        case ContentMode::transition:
        case ContentMode::ghost:
            break;
    }

    return controls;
}

void ORVELAContent::showControlsOfFace()
{
    // Works on all children, so controls of the previous face are hidden in the same pass that
    // shows the new ones.
    const auto shown = controlsOfFace (mode);

    for (auto* child : getChildren())
        child->setVisible (std::find (shown.begin(), shown.end(), child) != shown.end());
}

std::array<juce::Slider*, 3> ORVELAContent::settingsSliders()
{
    return {&ghostScaleSlider, &borderWidthSlider, &labelFontSizeSlider};
}

//==============================================================================
void ORVELAContent::loadTimerPreferences()
{
    timerPreferences = readTimerPreferences (timerPreferences.file);
    showTimerPreferences();

    // Starts the retry schedule; until a retry succeeds, the session runs on the values this read
    // returned.
    if (timerPreferences.fileUnreadable)
        heldPreferencesFile.stillHeld (clock.millisecondCounter());
}

// Used for the first load and after a successful retry, so it can meet a countdown that is already
// running, paused or completed.
void ORVELAContent::showTimerPreferences()
{
    // A countdown the user has started keeps its length.
    if (timerState == TimerState::ready)
    {
        configuredSeconds = timerPreferences.configuredSeconds;
        remainingSeconds = timerPreferences.configuredSeconds;
        endTimeMs = 0;
    }

    // No notifications: loading must never save the file back.
    soundChooser.setSelectedId (timerPreferences.notificationSound + 1, juce::dontSendNotification);
    volumeSlider.setValue (timerPreferences.volume, juce::dontSendNotification);
    muteToggle.setToggleState (timerPreferences.muted, juce::dontSendNotification);
    // Writes configuredSeconds, not the stored length, so after a start the fields keep showing
    // the length in use.
    syncTimeFields();
}

void ORVELAContent::retryHeldTimerPreferences (bool evenIfNotDue)
{
    const auto nowMs = clock.millisecondCounter();

    // evenIfNotDue skips only the waiting time; without a held file the method returns in either
    // case.
    if (! heldPreferencesFile.isHeld() || ! (evenIfNotDue || heldPreferencesFile.isDue (nowMs)))
        return;

    const auto stored = readTimerPreferences (timerPreferences.file);

    if (stored.fileUnreadable)
    {
        // Schedules the next attempt from this time and leaves preferences and controls untouched.
        heldPreferencesFile.stillHeld (nowMs);
        return;
    }

    heldPreferencesFile.released();
    // The merge gets three records: defaults carrying only the path, the values in use now, and
    // the file's contents.
    TimerPreferences atStart;
    atStart.file = timerPreferences.file;
    // Must be taken before timerPreferences is replaced and showTimerPreferences overwrites the
    // controls, or the user's changes of this session would be lost.
    const auto current = preferencesFromControls();
    timerPreferences = adoptStoredPreferences (atStart, current, stored);

    // Once started, the countdown's length is the user's: the file's length would not be shown.
    if (timerState != TimerState::ready)
        timerPreferences.configuredSeconds = current.configuredSeconds;

    showTimerPreferences();
    refreshTimerUI (true);
    // Writes the merged record itself instead of reading it back from the controls.
    writeTimerPreferences (timerPreferences);
}

TimerPreferences ORVELAContent::preferencesFromControls() const
{
    const auto soundId = soundChooser.getSelectedId();
    // Starts from a copy so that the file path and whatever else the record holds survive; only
    // the four values below are replaced.
    auto preferences = timerPreferences;
    preferences.configuredSeconds = configuredSeconds;
    // Undoes the offset of the item ids: id 4 gives sound 3. Id 0, meaning nothing selected, gives
    // sound 0 just like id 1, so the index is never negative.
    preferences.notificationSound = soundId < 2 ? 0 : soundId - 1;
    preferences.volume = volumeSlider.getValue();
    preferences.muted = muteToggle.getToggleState();
    return preferences;
}

void ORVELAContent::saveTimerPreferences()
{
    // The member is updated too, so getTimerPreferences returns the record handed to the writer.
    timerPreferences = preferencesFromControls();
    writeTimerPreferences (timerPreferences);
}

} // namespace ORVELA
