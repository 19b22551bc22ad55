/*
 * Checks how SettingsStore turns the text of a settings file into a PersistentState and back. The
 * loading tests pass hand-written JSON through loadText, or straight to placementFromVar, and
 * compare the result with the values expected. The saving tests look at the written text itself
 * and then load it again, so that a mistake made alike in both directions still shows. The last
 * tests put an obstacle where the file or its folder belongs and check what a save leaves behind.
 */
#include "persistence/SettingsStore.h"
#include "support/FilePermissions.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace ORVELA
{
namespace
{
    class SettingsStoreTest : public ::testing::Test
    {
    protected:
        // The members are initialised in this order: file takes its path from home, and store
        // takes file. Reordering them would use one before it exists.
        test::TemporaryHome home;
        juce::File file = home.folder().getChildFile ("Core/local.orvela.timer.json");
        SettingsStore store{file};

        // Replaces the whole file on each call, so a test can load one text after another through
        // the same store.
        PersistentState loadText (const juce::String& text)
        {
            file.getParentDirectory().createDirectory();
            file.replaceWithText (text);
            return store.load();
        }
    };

    // The exact text a save of the default state must give: one line, the keys in this order,
    // whole doubles with a decimal point (2.0, not 2) and the colour as bare hex digits. A changed
    // default, key name or key order fails against it.
    const char* const defaultFileText =
        R"({"schemaVersion": 1, "timingProfile": "M4L-production-2026-08-05", "settings": {"ghostScale": 0.5, )"
        R"("borderWidth": 2.0, "borderEnabled": true, "labelEnabled": true, "labelFontSize": 12.0, )"
        R"("colorSaturation": 1.0, "colorBrightness": 1.0, "animationEnabled": true, "pinned": false, )"
        R"("darkTheme": true, "baseColour": "e659c7ff"}, "visible": {"valid": false, "bounds": {"x": 0, "y": 0, )"
        R"("width": 0, "height": 0}, "displayBounds": {"x": 0, "y": 0, "width": 0, "height": 0}, "displayScale": 1.0}, )"
        R"("ghost": {"valid": false, "bounds": {"x": 0, "y": 0, "width": 0, "height": 0}, "displayBounds": {"x": 0, )"
        R"("y": 0, "width": 0, "height": 0}, "displayScale": 1.0}})";
} // namespace

TEST_F (SettingsStoreTest, UnusableFilesLoadAsDefaults)
{
    const PersistentState defaults;
    EXPECT_EQ (store.load(), defaults) << "missing file";

    // These cover text that does not parse, valid JSON whose top level is no object, an object
    // without settings, and settings that are a number or an array.
    for (const auto* text :
         {"", "not json", "[1, 2]", "42", "\"text\"", "{\"settings\": 7}", "{}", "{\"settings\": [] }"})
        EXPECT_EQ (loadText (text), defaults) << text;

    // The last loadText left a plain file at this path, and a folder cannot be created until it is
    // gone.
    file.deleteFile();
    file.createDirectory();
    EXPECT_EQ (store.load(), defaults) << "a folder in the file's place";
}

// A row holds the JSON placed under the "settings" key and the change it makes to default
// Settings. An empty function means that the result equals the defaults.
struct SettingsCase
{
    const char* settingsJson;
    std::function<void (Settings&)> expectedChange;

    // GoogleTest finds this by argument-dependent lookup and prints the JSON for a failed row
    // instead of the raw bytes of the struct.
    friend void PrintTo (const SettingsCase& c, std::ostream* os) { *os << c.settingsJson; }
};

class SettingsValuesTest : public SettingsStoreTest, public ::testing::WithParamInterface<SettingsCase>
{
};

TEST_P (SettingsValuesTest, LoadsAsExpected)
{
    // Starting from the defaults means that a field the row does not mention must keep its default
    // too.
    Settings expected;
    GetParam().expectedChange (expected);
    const auto loaded = loadText (juce::String ("{\"settings\": ") + GetParam().settingsJson + "}");
    EXPECT_EQ (loaded.settings, expected) << GetParam().settingsJson;
}

// Numbers out of range move to the nearer limit: ghostScale 0.05 becomes 0.1 and 0.95 becomes 0.8.
// A wrong JSON type, such as "3" for borderWidth or 1 for pinned, leaves the default. Border and
// label cannot both be off: if both are stored as false, the border comes back on. Colours are
// read as hex digits of which the last eight count, so "FFE659C7FF" gives e659c7ff, the default;
// the number 255 is read as the digits 255, giving 0x255, and "zz" gives 0.
INSTANTIATE_TEST_SUITE_P (
    Table, SettingsValuesTest,
    ::testing::Values (
        SettingsCase{R"({"ghostScale": 0.05})", [] (Settings& s) { s.ghostScale = 0.1; }},
        SettingsCase{R"({"ghostScale": 0.95})", [] (Settings& s) { s.ghostScale = 0.8; }},
        SettingsCase{R"({"ghostScale": 0.3, "borderWidth": 4})",
                     [] (Settings& s)
                     {
                         s.ghostScale = 0.3;
                         s.borderWidth = 4.0;
                     }},
        SettingsCase{R"({"labelFontSize": 40})", [] (Settings& s) { s.labelFontSize = 28.0; }},
        SettingsCase{R"({"labelFontSize": 1e400})", [] (Settings& s) { s.labelFontSize = 28.0; }},
        SettingsCase{R"({"borderWidth": "3"})", [] (Settings&) {}},
        SettingsCase{R"({"borderWidth": null, "ghostScale": true})", [] (Settings&) {}},
        SettingsCase{R"({"borderEnabled": false, "labelEnabled": false})",
                     [] (Settings& s) { s.labelEnabled = false; }},
        SettingsCase{R"({"borderEnabled": false})", [] (Settings& s) { s.borderEnabled = false; }},
        SettingsCase{R"({"pinned": 1, "darkTheme": "false"})", [] (Settings&) {}},
        SettingsCase{R"({"pinned": true, "darkTheme": false, "animationEnabled": false})",
                     [] (Settings& s)
                     {
                         s.pinned = true;
                         s.darkTheme = false;
                         s.animationEnabled = false;
                     }},
        SettingsCase{R"({"colorSaturation": 0.3, "colorBrightness": 7})", [] (Settings&) {}},
        SettingsCase{R"({"baseColour": ""})", [] (Settings&) {}},
        SettingsCase{R"({"baseColour": "ff0000"})", [] (Settings& s) { s.baseColour = juce::Colour (0x00ff0000u); }},
        SettingsCase{R"({"baseColour": "#ff00ff"})", [] (Settings& s) { s.baseColour = juce::Colour (0x00ff00ffu); }},
        SettingsCase{R"({"baseColour": "zz"})", [] (Settings& s) { s.baseColour = juce::Colour (0x00000000u); }},
        SettingsCase{R"({"baseColour": "FFE659C7FF"})", [] (Settings&) {}},
        SettingsCase{R"({"baseColour": 255})", [] (Settings& s) { s.baseColour = juce::Colour (0x00000255u); }}));

// A placement is valid only if its flag converts to true and neither width nor height is zero. The
// bounds are read either way, so an invalid placement still carries its numbers. Unlike the
// switches in the settings, a flag of 1 counts as true here.
TEST_F (SettingsStoreTest, PlacementsAreReadWithTheirValidityRules)
{
    struct Case
    {
        const char* json;
        bool valid;
        juce::Rectangle<int> bounds;
    };

    // In the fifth row the text "7" gives 7, 6.9 is cut to 6 and the missing height counts as 0,
    // which makes the placement invalid although its flag is true.
    const Case cases[] = {
        {R"({"valid": true, "bounds": {"x": 5, "y": 6, "width": 300, "height": 200}, "displayScale": 2})",
         true,
         {5, 6, 300, 200}},
        {R"({"valid": true, "bounds": {"x": 5, "y": 6, "width": 0, "height": 200}})", false, {5, 6, 0, 200}},
        {R"({"valid": 1, "bounds": {"x": 5, "y": 6, "width": 30, "height": 20}})", true, {5, 6, 30, 20}},
        {R"({"bounds": {"x": 5, "y": 6, "width": 30, "height": 20}})", false, {5, 6, 30, 20}},
        {R"({"valid": true, "bounds": {"x": "7", "y": 6.9, "width": 30}})", false, {7, 6, 30, 0}},
        {R"({"valid": true, "bounds": [1, 2, 3, 4]})", false, {}},
        // Values outside the int range saturate instead of overflowing.
        {R"({"valid": true, "bounds": {"x": -1e12, "y": 1e300, "width": 1e12, "height": 99999999999999999999999}})",
         true,
         {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
          std::numeric_limits<int>::max()}},
        {R"("not an object")", false, {}},
    };

    for (const auto& c : cases)
    {
        const auto placement = SettingsStore::placementFromVar (juce::JSON::parse (c.json));
        EXPECT_EQ (placement.valid, c.valid) << c.json;
        EXPECT_EQ (placement.bounds, c.bounds) << c.json;
    }

    // Only the first row stores a displayScale, so it is checked here instead of in a column of
    // its own.
    EXPECT_EQ (SettingsStore::placementFromVar (juce::JSON::parse (cases[0].json)).displayScale, 2.0);
}

TEST_F (SettingsStoreTest, SavesDefaultsExactly)
{
    store.save (PersistentState{});
    EXPECT_EQ (test::readText (file), juce::String (defaultFileText));
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1) << "a temporary file stays";
}

TEST_F (SettingsStoreTest, SavesAndReloadsANonDefaultState)
{
    PersistentState state;
    state.settings.ghostScale = 0.35;
    state.settings.borderWidth = 3.5;
    state.settings.borderEnabled = false;
    state.settings.labelEnabled = false; // normalised: border comes back on
    // Normalisation sets this back as well: the file must hold 1.0.
    state.settings.colorSaturation = 0.3;
    state.settings.pinned = true;
    // Leading zeros are not written, so this colour is stored as "abcd" and must still load as the
    // same value.
    state.settings.baseColour = juce::Colour (0x0000abcdu);
    state.visible = {{120, 140, 500, 520}, {0, 0, 1920, 1080}, 1.5, true};
    state.ghost = {{-10, 5, 250, 260}, {0, 0, 1920, 1080}, 1.0, true};

    store.save (state);
    const auto text = test::readText (file);

    EXPECT_TRUE (text.contains (R"("borderEnabled": true, "labelEnabled": false)")) << text;
    EXPECT_TRUE (text.contains (R"("colorSaturation": 1.0)")) << text;
    EXPECT_TRUE (text.contains (R"("baseColour": "abcd"})")) << text;
    EXPECT_TRUE (
        text.contains (R"("visible": {"valid": true, "bounds": {"x": 120, "y": 140, "width": 500, "height": 520}, )"
                       R"("displayBounds": {"x": 0, "y": 0, "width": 1920, "height": 1080}, "displayScale": 1.5})"))
        << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    // The file holds the normalised settings, so a reload matches the normalised copy and not the
    // state passed to save. The placements come back unchanged.
    auto expected = state;
    expected.settings = normaliseSettings (state.settings);
    EXPECT_EQ (store.load(), expected);
}

TEST_F (SettingsStoreTest, SavingTwiceWritesTheSameBytes)
{
    PersistentState state;
    state.settings.ghostScale = 0.1 + 0.2; // not exactly representable
    state.visible = {{1, 2, 3, 4}, {}, 1.25, true};

    store.save (state);
    // Raw bytes are compared, so no text decoding can hide a difference.
    juce::MemoryBlock first;
    file.loadFileAsData (first);
    store.save (state);
    juce::MemoryBlock second;
    file.loadFileAsData (second);
    EXPECT_EQ (first, second);
}

TEST_F (SettingsStoreTest, SaveIntoAnUnwritableFolderIsSilentAndKeepsTheOldFile)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "Windows marks no folder unwritable with its read-only flag";
#endif
    // Permission bits do not normally stop root on Linux, where the second save could then
    // succeed. The object has a name so that it lives until the test ends.
    const test::FilePermissionsBindRoot permissionsBindRoot;

    store.save (PersistentState{});
    file.getParentDirectory().setReadOnly (true);

    PersistentState changed;
    changed.settings.pinned = true;
    store.save (changed);

    // Entries of a folder without write permission cannot be deleted, so access is restored before
    // the test ends.
    file.getParentDirectory().setReadOnly (false);
    EXPECT_EQ (store.load(), PersistentState{});
}

TEST_F (SettingsStoreTest, SaveWhereTheFolderCannotBeCreatedWritesNothing)
{
    // A plain file takes the name of the parent folder, so neither that folder nor anything in it
    // can be created.
    home.folder().getChildFile ("Core").replaceWithText ("a file where the folder should be");
    store.save (PersistentState{});
    EXPECT_FALSE (file.exists());
}

TEST_F (SettingsStoreTest, AnEmptyFolderInPlaceOfTheFileGivesWayToTheNextSave)
{
    PersistentState state;
    state.settings.pinned = true;

    // This also creates the missing parent folder, and leaves an empty folder under the file's own
    // name.
    file.createDirectory();
    EXPECT_EQ (store.load(), PersistentState{});
    store.save (state);
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (store.load(), state);
}

TEST_F (SettingsStoreTest, AFolderWithContentInPlaceOfTheFileIsLeftAlone)
{
    PersistentState state;
    state.settings.pinned = true;

    // One file inside is the whole difference from the test before: replacing the folder would now
    // lose content, so the save has to give up.
    const auto inside = file.getChildFile ("kept.txt");
    file.createDirectory();
    inside.replaceWithText ("kept");
    store.save (state);
    EXPECT_TRUE (file.isDirectory());
    EXPECT_EQ (test::readText (inside), "kept");
    EXPECT_EQ (store.load(), PersistentState{});
}

} // namespace ORVELA
