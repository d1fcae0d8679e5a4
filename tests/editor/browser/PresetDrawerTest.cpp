/*
 * Drives the preset browser inside a real editor and checks its list, filters, undo, rename,
 * delete, dialogs and key handling. Tests that need saved presets build a BrowserFace, which sets
 * up the files, the face and the open drawer in that order. A list position is an index into
 * visibleRows, whose value is in turn an index into rows, so lookups go through both. Key clicks
 * and dialog results are followed by a short run of the message loop before the outcome is
 * checked. Files, favourites and the trash live under a temporary home, so each test starts from
 * the same state.
 */
#include "../OpenFace.h"
#include "../Snapshots.h"
#include "TemporaryUserFolder.h"
#include "qk/MouseEvents.h"

#include "editor/browser/Dialog.h"
#include "editor/browser/Favourites.h"
#include "editor/browser/PresetFiles.h"
#include "editor/lcd/LcdText.h"
#include "packs/PackLister.h"
#include "presets/FactoryLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    // The face with the browser open over a temporary home holding two own presets, Glow
    // and Pad, and the trash inside that home.
    struct BrowserFace
    {
        // The old value and whether there was one are kept apart, because an unset variable and
        // one set to nothing both read as an empty string, and the destructor has to restore the
        // right one of the two.
        BrowserFace()
            : savedData (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {})),
              hadData (std::getenv ("XDG_DATA_HOME") != nullptr)
        {
            ::setenv ("XDG_DATA_HOME", home.configHome().getSiblingFile ("data").getFullPathName().toRawUTF8(), 1);
            // The face is made after XDG_DATA_HOME points into the temporary home, so nothing it
            // does can see the real data folder.
            face = std::make_unique<facetest::OpenFace>();
            EXPECT_TRUE (face->processor.saveUserPreset ("Glow"));
            EXPECT_TRUE (face->processor.saveUserPreset ("Pad"));
            // Goes back to a factory preset after the saves, so a test starts with an empty
            // presetName and with factory index 0 as the current preset. The saves come before
            // open(), whose total counts both of them.
            face->processor.loadFactoryPreset (0);
            drawer().open();
        }

        // The face goes first, while the redirected variable and the temporary home are still
        // there for anything it does on closing. Only then is the environment put back, so the
        // next test finds it as it was.
        ~BrowserFace()
        {
            face.reset();
            if (hadData)
                ::setenv ("XDG_DATA_HOME", savedData.toRawUTF8(), 1);
            else
                ::unsetenv ("XDG_DATA_HOME");
        }

        PresetDrawer& drawer() { return face->editor->presetDrawer; }
        PresetBookkeeping current() { return face->processor.getPresetBookkeeping(); }

        // The list position of the first row of that name.
        int positionOf (const juce::String& name)
        {
            // Walks the filtered list, not rows, so a preset that the current scope, search or
            // filter hides gives -1 although it exists. The result is a list position, fit for
            // loadRow, selectRow and toggleFavourite, and goes stale when the list is rebuilt.
            auto& d = drawer();
            for (int n = 0; n < (int) d.visibleRows.size(); ++n)
                if (d.rows[(size_t) d.visibleRows[(size_t) n]].name == name)
                    return n;
            return -1;
        }

        // A click on a list row at a design x (of the drawer's space), through the row's own
        // component as the list box hands it the mouse.
        void clickRow (int position, float designX, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
        {
            auto& d = drawer();
            // A list box has components just for the rows in or near view, so the row must be
            // scrolled in before its component can be looked for.
            d.list.scrollToEnsureRowIsOnscreen (position);
            // The list box's own row component: the child of its content at the row's place.
            juce::Component* row = nullptr;
            // Row n sits at n times the row height within the scrolled content, so with rows 42
            // high position 3 is the child at y 126. Hidden children are passed over, since a
            // recycled component may still have an old place.
            for (auto* child : d.list.getViewport()->getViewedComponent()->getChildren())
                if (child->isVisible() && child->getY() == position * d.list.getRowHeight())
                    row = child;
            // A failed ASSERT leaves this helper only; the calling test runs on and fails at its
            // own checks.
            ASSERT_NE (row, nullptr);
            qktest::Mouse mouse { *row };
            // A release carries the button it lets go, as the framework's own events do.
            const juce::Point<float> at { designX * d.scale, 10.0f };
            mouse.press (at, mods);
            row->mouseUp (mouse.event (at, mods));
        }

        // Declared before the face, so it is built earlier and destroyed later. Moving it below
        // the face would take the folder away from under a living editor.
        TemporaryUserFolder home;
        juce::String savedData;
        bool hadData;
        std::unique_ptr<facetest::OpenFace> face;
    };

    // The parameter tree as text, so that two states compare in a single check. The bookkeeping
    // (preset name, factory index) is not looked at here, so tests compare it separately.
    juce::String stateXml (MoonforgeProcessor& processor)
    {
        return processor.parameters.copyState().toXmlString();
    }
}

TEST (PresetDrawer, OpensWithTheRowsAndTheCurrentPresetSelected)
{
    BrowserFace b;
    auto& d = b.drawer();
    EXPECT_TRUE (d.isOpen && d.isVisible());
    EXPECT_EQ (d.totalPresets, MoonforgeProcessor::getNumFactoryPresets() + 2);
    EXPECT_EQ (d.shownCount, d.totalPresets);
    // Stops here when nothing is selected, as -1 would otherwise become a huge index in the next
    // line.
    ASSERT_GE (d.list.getSelectedRow (0), 0);
    EXPECT_EQ (d.rows[(size_t) d.visibleRows[(size_t) d.list.getSelectedRow (0)]].factoryIndex, 0);
    EXPECT_TRUE (d.searchBox.hasKeyboardFocus (true));
    EXPECT_FALSE (d.undoKey.isEnabled());
    EXPECT_TRUE (b.face->announcements.back().first.startsWith ("Preset browser, " + juce::String (d.totalPresets) + " presets. "));
    // The categories leave out Init; the first chips are on.
    EXPECT_FALSE (d.categories.contains ("Init"));
    EXPECT_TRUE (d.categoryChips[0]->getToggleState());
    EXPECT_TRUE (d.scopeChips[0]->getToggleState());
}

// The list gets whole rows of 42 only. With three rows of keys it is 11 * 42 = 462 high; five rows
// of keys take 148 - 92 = 56 more, and the list gives up two rows, 84, because ten rows and the
// keys would need 420 + 148 = 568.
TEST (PresetDrawer, LayoutGivesTheListWhatTheKeyRowsLeave)
{
    BrowserFace b;
    auto& d = b.drawer();
    // The expected numbers below are in design units but are compared with component pixels, which
    // agree only at scale 1.
    ASSERT_FLOAT_EQ (d.scale, 1.0f);

    struct Case
    {
        // Null leaves the captions the drawer gave its keys. That case has to come first, because
        // the later ones overwrite the captions and nothing puts them back.
        const char* caption;     // every key's caption
        float keyBlockHeight;
        int listRows;
    };
    // Short captions: four keys in the first row, three in the next two; captions so wide
    // that only two fit a row: five rows.
    const Case cases[] = { { nullptr, 92.0f, 11 }, { "KEY", 92.0f, 11 }, { "WWWWWWWWWW", 148.0f, 9 } };
    mfbrowse::Chip* keys[] = { &d.prevKey, &d.nextKey, &d.favKey, &d.undoKey, &d.closeKey, &d.loadFileKey, &d.addPackKey,
                               &d.saveAsKey, &d.renameKey, &d.deleteKey };
    for (const auto& c : cases)
    {
        if (c.caption != nullptr)
            for (auto* key : keys)
                key->caption = c.caption;
        // Captions are set here as plain fields, so the layout is asked for by hand before it is
        // measured.
        d.resized();
        EXPECT_FLOAT_EQ (d.keyBlockHeight, c.keyBlockHeight) << c.caption;
        EXPECT_EQ (d.list.getHeight(), c.listRows * 42) << c.caption;
        EXPECT_EQ (d.list.getY(), 172);
        // Every key inside the panel, below the list.
        for (auto* key : keys)
        {
            EXPECT_GE (key->getY(), d.list.getBottom()) << c.caption;
            EXPECT_LE (key->getRight(), 270) << c.caption;
        }
    }
}

TEST (PresetDrawer, ARowClickStarsInTheStarColumnAndLoadsBeyondIt)
{
    BrowserFace b;
    auto& d = b.drawer();
    const int pad = b.positionOf ("Pad");
    ASSERT_GE (pad, 0);

    // 29 and 31 lie on either side of the star column's right edge, so together the clicks pin
    // that edge to within two design units.
    b.clickRow (pad, 29.0f);
    EXPECT_EQ (readFavourites(), juce::StringArray ("U Pad"));
    EXPECT_TRUE (b.current().presetName.isEmpty()) << "a star does not load";
    EXPECT_EQ (b.face->editor->status.lcdText, "FAVOURITE Pad");

    b.clickRow (pad, 31.0f, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (b.current().presetName.isEmpty()) << "a right click does nothing";
    EXPECT_FALSE (d.hasUndoSnapshot);

    b.clickRow (pad, 31.0f);
    EXPECT_EQ (b.current().presetName, "Pad");
    EXPECT_TRUE (d.hasUndoSnapshot);
    // The row of the current preset is given as a list position, the same kind of number as pad,
    // not as an index into rows.
    EXPECT_EQ (d.findCurrentPresetRow(), pad);

    // The Favs scope shows the star; unstarring there takes the row out at once.
    d.setScope (scopeFavourites);
    // Pad was starred by the first click, so it is the one row in this scope, and position 0 below
    // means Pad.
    ASSERT_EQ (d.visibleRows.size(), 1u);
    d.toggleFavourite (0);
    EXPECT_TRUE (d.visibleRows.empty());
    EXPECT_TRUE (readFavourites().isEmpty());
    d.toggleFavourite (-1);  // nothing selected: nothing written
    EXPECT_TRUE (readFavourites().isEmpty());
}

TEST (PresetDrawer, UndoGoesBackOneLoadOnce)
{
    BrowserFace b;
    auto& d = b.drawer();
    auto& processor = b.face->processor;

    // Two loads come before the one that is undone, so the check can tell going back one step (to
    // row 7) from going back to the start.
    d.loadRow (3);
    d.loadRow (7);
    const auto beforeThird = stateXml (processor);
    const auto bookkeepingBeforeThird = b.current();
    d.loadRow (b.positionOf ("Glow"));
    ASSERT_EQ (b.current().presetName, "Glow");
    EXPECT_TRUE (d.undoKey.isEnabled());

    d.undoKey.triggerClick();
    // A triggered click is delivered through the message queue, so the undo has not happened until
    // the loop has run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (stateXml (processor), beforeThird);
    EXPECT_EQ (b.current().factoryIndex, bookkeepingBeforeThird.factoryIndex);
    EXPECT_TRUE (b.current().presetName.isEmpty());
    EXPECT_EQ (b.face->editor->status.lcdText, "UNDONE");
    EXPECT_FALSE (d.undoKey.isEnabled());

    // A second undo does nothing; Ctrl+Z without a snapshot is not the drawer's.
    b.face->setParameter ("amp_vel", 0.9f);
    // The state is taken after a parameter was moved, so a second undo that restored anything
    // would show up as a difference.
    const auto changed = stateXml (processor);
    d.undoLastLoad();
    EXPECT_EQ (stateXml (processor), changed);
    EXPECT_FALSE (d.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));

    // A load of a header or outside the list takes no snapshot.
    d.loadRow (-1);
    d.loadRow ((int) d.visibleRows.size());
    EXPECT_FALSE (d.hasUndoSnapshot);
}

TEST (PresetDrawer, HeadersPassTheSelectionOnAndReturnLoadsTheFirstMatch)
{
    BrowserFace b;
    auto& d = b.drawer();
    // Two packs, each of one saved preset, listed after the own presets.
    const auto glowFile = MoonforgeProcessor::getUserPresetFile ("Glow");
    juce::Array<InstalledPack> packs;
    for (const auto* name : { "Night", "Dawn" })
    {
        // Both entries are the same file, so each pack adds a header and two rows without needing
        // more presets on disk.
        InstalledPack pack;
        pack.name = name;
        pack.author = "Ana";
        pack.presetFiles.add (glowFile);
        pack.presetFiles.add (glowFile);
        packs.add (pack);
    }
    // Rows from factoryRowCount on are replaced, not added to: the own rows the drawer had already
    // built do not appear twice. The user scope then holds 2 own rows and 2 * (1 + 2) pack rows, 8
    // in all.
    appendUserAndPackRows (d.rows, (size_t) d.factoryRowCount, MoonforgeProcessor::findUserPresets(), packs);
    d.setScope (scopeUser);
    // alpha-ordered own rows, then [Night] Glow Glow [Dawn] Glow Glow.
    ASSERT_EQ (d.visibleRows.size(), 8u);
    const int dawnHeader = 5;
    ASSERT_TRUE (d.rows[(size_t) d.visibleRows[dawnHeader]].isHeader);

    // A header cannot stay selected, and which neighbour gets the selection depends on where it
    // came from: from 4 onto 5 it goes on to 6, from 6 onto 5 it goes on to 4.
    d.list.selectRow (dawnHeader - 1);
    d.list.selectRow (dawnHeader);  // moving down onto the header
    EXPECT_EQ (d.list.getSelectedRow (0), dawnHeader + 1);
    d.list.selectRow (dawnHeader);  // moving up onto it
    EXPECT_EQ (d.list.getSelectedRow (0), dawnHeader - 1);

    // Return in the search box with no selection: the first match, past a leading header.
    d.setSearchText ("night");
    // With a row still selected, Return would not show that the first match is picked without one.
    d.list.deselectAllRows();
    ASSERT_TRUE (d.rows[(size_t) d.visibleRows[0]].isHeader);
    d.textEditorReturnKeyPressed (d.searchBox);
    EXPECT_EQ (b.current().presetName, "Glow");
    EXPECT_EQ (b.current().packName, "");  // the file is the own preset's, whatever pack lists it
    EXPECT_EQ (d.list.getSelectedRow (0), 1);

    // Escape clears the search first, then closes.
    d.textEditorEscapeKeyPressed (d.searchBox);
    EXPECT_TRUE (d.searchQuery.isEmpty());
    EXPECT_TRUE (d.isOpen);
    d.textEditorEscapeKeyPressed (d.searchBox);
    EXPECT_FALSE (d.isOpen);
}

TEST (PresetDrawer, FiltersStepWrapAndDescribeThemselves)
{
    BrowserFace b;
    auto& d = b.drawer();
    ASSERT_GE (d.tags.size(), 2);

    // The scopes form a ring: one step back from All (chip 0) is Factory (chip 3), and one step on
    // returns to All.
    d.stepScope (-1);
    EXPECT_EQ (d.scope, scopeFactory);
    EXPECT_TRUE (d.scopeChips[3]->getToggleState());
    d.stepScope (1);
    EXPECT_EQ (d.scope, scopeAll);

    // Stepping treats the tags as a ring with "none" between the last and the first. Several tags
    // at once have no place in that ring, so a step forward from two collapses to the first alone.
    d.stepTagFilter (-1);  // none on: the last tag
    EXPECT_EQ (d.filterValueText (1), d.tags[d.tags.size() - 1].toUpperCase());
    d.setTagSelected (d.tags[d.tags.size() - 1], false);
    d.setTagSelected (d.tags[0], true);
    d.setTagSelected (d.tags[1], true);
    EXPECT_EQ (d.filterValueText (1), d.tags[0].toUpperCase() + " +1");
    EXPECT_EQ (d.tagValueKey.getTitle(), "Tags filter: " + d.tags[0].toLowerCase() + " +1");
    d.stepTagFilter (1);  // two on: the first alone
    EXPECT_EQ (d.filterValueText (1), d.tags[0].toUpperCase());
    d.stepTagFilter (-1);  // the first alone: none
    EXPECT_EQ (d.filterValueText (1), "ANY");

    d.stepCategoryFilter (-1);  // All wraps to the last category
    EXPECT_EQ (d.categoryFilter, d.categories[d.categories.size() - 1]);
    EXPECT_TRUE (d.categoryChips.back()->getToggleState());
    // The badge of the chosen category equals the number of rows shown, and the All chip, now off,
    // has none.
    EXPECT_EQ (d.categoryChips.back()->badge, juce::String (d.shownCount));
    EXPECT_TRUE (d.categoryChips[0]->badge.isEmpty());
    d.stepCategoryFilter (1);
    EXPECT_TRUE (d.categoryFilter.isEmpty());
    EXPECT_EQ (d.filterValueText (0), "ALL");

    // The count is read out once, after the last of a run of changes.
    b.face->announcements.clear();
    d.setSearchText ("a");
    d.setSearchText ("ab");
    d.setSearchText ("zzzz");
    EXPECT_TRUE (b.face->announcements.empty());
    // The message loop does not run between the searches, so the timer cannot fire by itself;
    // calling its callback stands for the pause after the last change.
    d.timerCallback();
    ASSERT_EQ (b.face->announcements.size(), 1u);
    EXPECT_EQ (b.face->announcements[0].first, "No presets match.");
}

TEST (PresetDrawer, RenameThroughTheDialogKeepsNamesFilesAndStarsInStep)
{
    BrowserFace b;
    auto& d = b.drawer();
    const auto folder = MoonforgeProcessor::getUserPresetFolder();
    // Pad is made both current and a favourite, so the rename below has to carry the bookkeeping
    // and the star along with the file.
    d.loadRow (b.positionOf ("Pad"));
    d.toggleFavourite (b.positionOf ("Pad"));

    // Factory rows cannot be renamed: the key is off and the call does nothing.
    d.list.selectRow (0);
    EXPECT_FALSE (d.renameKey.isEnabled());
    d.renameSelected();
    EXPECT_EQ (mfbrowse::Dialog::current(), nullptr);

    // Types a name into the rename dialog and confirms it: closing with 1 accepts, with 0 cancels.
    // The loop then runs so that the rename is finished before the caller looks at the files.
    const auto rename = [&] (const juce::String& from, const juce::String& typed)
    {
        d.list.selectRow (b.positionOf (from));
        d.renameSelected();
        auto* dialog = mfbrowse::Dialog::current();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->field.getText(), from);
        dialog->field.setText (typed, false);
        dialog->close (1);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    };

    rename ("Pad", "Glow");
    EXPECT_EQ (b.face->editor->status.lcdText, "NAME TAKEN");
    EXPECT_TRUE (folder.getChildFile ("Pad.quillhaven").existsAsFile());

    // The dots, slash and colon are dropped from the typed name, so it becomes WarmPad and the
    // file stays inside the preset folder instead of landing in its parent.
    rename ("Pad", "../Warm:Pad");
    EXPECT_EQ (b.face->editor->status.lcdText, "RENAMED WarmPad");
    EXPECT_FALSE (folder.getChildFile ("Pad.quillhaven").exists());
    EXPECT_TRUE (folder.getChildFile ("WarmPad.quillhaven").existsAsFile());
    EXPECT_EQ (b.current().presetName, "WarmPad") << "the current preset follows its file";
    EXPECT_EQ (readFavourites(), juce::StringArray ("U WarmPad"));
    EXPECT_EQ (d.rows[(size_t) d.visibleRows[(size_t) d.list.getSelectedRow (0)]].name, "WarmPad");

    rename ("WarmPad", "WARMPAD");  // letter case alone
    EXPECT_TRUE (folder.getChildFile ("WARMPAD.quillhaven").existsAsFile());
    // Two files, Glow and WARMPAD, show that the old spelling did not remain beside the new one.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.quillhaven").size(), 2);

    // Cancel changes nothing.
    d.list.selectRow (b.positionOf ("Glow"));
    d.renameSelected();
    mfbrowse::Dialog::current()->field.setText ("Other", false);
    mfbrowse::Dialog::current()->close (0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (folder.getChildFile ("Glow.quillhaven").existsAsFile());
}

TEST (PresetDrawer, DeleteMovesAStarredPresetToTheTrashAndSaysSo)
{
    BrowserFace b;
    auto& d = b.drawer();
    const int glow = b.positionOf ("Glow");
    d.toggleFavourite (glow);
    d.list.selectRow (glow);
    EXPECT_TRUE (d.deleteKey.isEnabled());
    d.deleteSelected();
    ASSERT_NE (mfbrowse::Dialog::current(), nullptr);
    EXPECT_FALSE (mfbrowse::Dialog::current()->hasField);
    mfbrowse::Dialog::current()->close (1);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_FALSE (MoonforgeProcessor::getUserPresetFile ("Glow").exists());
    const auto trash = userTrashFolder();
    // The desktop trash keeps the file under files and a matching .trashinfo record under info; a
    // trash program needs both to offer the preset for restoring.
    EXPECT_TRUE (trash.getChildFile ("files/Glow.quillhaven").existsAsFile());
    EXPECT_TRUE (trash.getChildFile ("info/Glow.quillhaven.trashinfo").existsAsFile());
    EXPECT_EQ (b.face->editor->status.lcdText, "IN TRASH Glow");
    EXPECT_TRUE (readFavourites().isEmpty());
    EXPECT_EQ (b.positionOf ("Glow"), -1);
    EXPECT_EQ (d.totalPresets, MoonforgeProcessor::getNumFactoryPresets() + 1);
}

TEST (PresetDrawer, ADialogIsDismissedWithoutCallingBackWhenItsEditorCloses)
{
    auto face = std::make_unique<facetest::OpenFace>();
    bool called = false;
    mfbrowse::Dialog::show (*face->editor, "Rename preset", "A new name for Pad.", true, "Pad", "Rename",
                            [&] (int, const juce::String&) { called = true; });
    ASSERT_NE (mfbrowse::Dialog::current(), nullptr);
    face.reset();
    EXPECT_EQ (mfbrowse::Dialog::current(), nullptr);
    // Gives any callback still waiting in the queue its chance to run, so a late call would be
    // caught as well as an immediate one.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (called);
}

TEST (PresetDrawer, DialogsAreCentredInTheLeftColumnAndCutLongWords)
{
    facetest::OpenFace face;
    struct Case
    {
        bool hasField;
        int height, top;
    };
    // Both heights are centred on the middle of the 840 high face: 351 + 138 / 2 and 335 + 170 / 2
    // are each 420.
    for (const auto& c : { Case { false, 138, 351 }, Case { true, 170, 335 } })
    {
        int result = -1;
        juce::String text;
        auto* dialog = mfbrowse::Dialog::show (*face.editor, "Delete preset", "Delete it?", c.hasField, "Pad", "Delete",
                                               [&] (int r, const juce::String& t) { result = r; text = t; });
        EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (6, c.top, 286, c.height));
        EXPECT_EQ (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)), true);
        EXPECT_EQ (result, 0);
        // The field's text is handed over on cancelling too, so a callback has to look at the
        // result before it uses the text. Without a field the text is empty, even though "Pad" was
        // passed in.
        EXPECT_EQ (text, c.hasField ? "Pad" : "");
        dialog->close (1);  // a second close calls nothing
        EXPECT_EQ (result, 0);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    // A word of 300 letters has no space to break at, so it must be cut. Spaces are left out of
    // the last comparison because line breaks may fall on them; every other character has to
    // survive.
    const auto lines = mfbrowse::Dialog::messageLines ("A " + juce::String::repeatedString ("W", 300) + " B");
    ASSERT_GE (lines.size(), 3);
    for (const auto& line : lines)
        EXPECT_LE (dotTextWidth (line, 2.0f), 236.0f) << line;
    EXPECT_EQ (lines.joinIntoString ("").removeCharacters (" "), "A" + juce::String::repeatedString ("W", 300) + "B");
}

TEST (PresetDrawer, TheSearchLineRepaintsAllOfItsBoxAtEveryScale)
{
    TemporaryUserFolder home;
    // These are 1, 1.5 and 3 times the design size. At 1.5 edges can fall between pixels, where
    // rounding might let the box stick out of the area that gets repainted.
    for (const auto& size : { juce::Point<int> (1280, 840), juce::Point<int> (1920, 1260), juce::Point<int> (3840, 2520) })
    {
        facetest::OpenFace face (size.x, size.y);
        auto& d = face.editor->presetDrawer;
        d.open();
        EXPECT_TRUE (d.searchLineArea().contains (d.searchBox.getBounds())) << size.toString();
    }
}

TEST (PresetDrawer, AFilterChipShowsItsBadgeOnlyWhileOnAndWhereItFits)
{
    facetest::OpenFace face;
    mfbrowse::Chip chip ("Bass", *face.editor, true);
    chip.style = mfbrowse::Chip::filterChip;
    chip.badge = "12";
    // Measured on the upper-case text that is drawn, so full is the narrowest room that still
    // takes the badge and one unit less drops it.
    const float full = dotTextWidth ("BASS 12", 2.0f);
    EXPECT_EQ (chip.filterChipText (full, 2.0f), "BASS") << "off: no badge";
    chip.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (chip.filterChipText (full, 2.0f), "BASS 12");
    EXPECT_EQ (chip.filterChipText (full - 1.0f, 2.0f), "BASS") << "too narrow for the badge";
    chip.caption = "Low end";
    EXPECT_EQ (chip.shownText(), "Low end") << "a caption is shown as given, the label upper-cased";
}

TEST (PresetDrawer, KeysBackOutOfTheChoicesThenCloseAndLeaveModifiedLettersAlone)
{
    BrowserFace b;
    auto& d = b.drawer();
    auto& e = *b.face->editor;
    const auto escape = juce::KeyPress (juce::KeyPress::escapeKey);

    // The category choices switch straight to the tag choices; Escape closes them.
    d.categoryValueKey.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (d.openChoiceList, 0);
    EXPECT_FALSE (d.list.isVisible());
    d.tagValueKey.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (d.openChoiceList, 1);
    EXPECT_TRUE (d.tagChips.front()->isVisible() && d.doneKey.isVisible());
    EXPECT_TRUE (d.tagValueKey.getToggleState()) << "lit while its choices are open";
    // Chips stand three to a row, and the row count is rounded up: seven tags would take (7 + 2) /
    // 3 = 3 rows, putting DONE at 172 + 66 + 4 = 242.
    EXPECT_EQ (d.tagChips.back()->getRight(), 262) << "the last tag chip reaches the right edge";
    // Rows of chips 22 apart from the list's top, DONE 4 below the grid.
    EXPECT_EQ (d.doneKey.getY(), 172 + 22 * (((int) d.tagChips.size() + 2) / 3) + 4);
    EXPECT_TRUE (facetest::saveSnapshot (d.createComponentSnapshot (d.getLocalBounds()), "preset-browser-tag-choices"));

    EXPECT_TRUE (d.keyPressed (escape));
    EXPECT_EQ (d.openChoiceList, -1);
    EXPECT_TRUE (d.list.isVisible());
    EXPECT_TRUE (d.tagValueKey.hasKeyboardFocus (false));

    // Letters with modifiers are not the drawer's: Ctrl+F stars nothing, Ctrl+Shift+Z undoes nothing.
    d.list.selectRow (b.positionOf ("Pad"));
    EXPECT_FALSE (d.keyPressed (juce::KeyPress ('f', juce::ModifierKeys::ctrlModifier, 'f')));
    EXPECT_TRUE (readFavourites().isEmpty());
    d.loadRow (b.positionOf ("Pad"));
    // Returning false leaves the key to others, and the snapshot that the load just took must
    // still be there.
    EXPECT_FALSE (d.keyPressed (juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (d.hasUndoSnapshot);
    EXPECT_TRUE (d.keyPressed (juce::KeyPress ('f', {}, 'f')));
    EXPECT_EQ (readFavourites(), juce::StringArray ("U Pad"));

    // "/" in the list, Shift or not, goes to the search box.
    d.list.grabKeyboardFocus();
    EXPECT_TRUE (d.list.keyPressed (juce::KeyPress ('/', juce::ModifierKeys::shiftModifier, '/')));
    EXPECT_TRUE (d.searchBox.hasKeyboardFocus (true));
    EXPECT_TRUE (facetest::saveSnapshot (d.createComponentSnapshot (d.getLocalBounds()), "preset-browser-list"));

    EXPECT_TRUE (d.keyPressed (escape));
    EXPECT_FALSE (d.isOpen);
    EXPECT_TRUE (e.presetKey.hasKeyboardFocus (false));
}

TEST (PresetDrawer, RowsReadOutAndFitTheirTagsToTheRoom)
{
    BrowserFace b;
    auto& d = b.drawer();
    PresetRow deep;
    deep.factoryIndex = 5;
    deep.name = "Deep Bass";
    deep.category = "Bass";
    deep.author = "Ana";
    deep.tags = { "MONO", "DARK" };
    PresetRow glow;
    glow.isOwn = true;
    glow.name = "Glow";
    PresetRow header;
    header.isOwn = header.isHeader = true;
    header.name = header.pack = "Night";
    header.author = "Bo";
    PresetRow hum = header;
    hum.isHeader = false;
    hum.name = "Hum";
    // 2 is the place of header in the list assigned below; reordering that list means changing
    // this index too.
    hum.headerRow = 2;
    hum.tags = { "PRODUCER", "DARK" };
    d.rows = { deep, glow, header, hum };
    d.favourites = { "F Deep Bass" };
    // Rebuilds visibleRows for the four rows made by hand. Until then it still holds indices into
    // the drawer's real, longer list.
    d.applyFilters (false);
    ASSERT_EQ (d.visibleRows.size(), 4u);

    EXPECT_EQ (d.getNameForRow (0), "Deep Bass, bass, by Ana, mono dark, favourite");
    EXPECT_EQ (d.getNameForRow (1), "Glow, your own preset");
    EXPECT_EQ (d.getNameForRow (2), "Pack Night by Bo");
    EXPECT_EQ (d.getNameForRow (3), "Hum, from the pack Night by Bo, producer dark");
    EXPECT_EQ (d.getNameForRow (4), "");

    const float cell = 2.0f;
    const auto width = [cell] (const char* text) { return dotTextWidth (text, cell); };
    struct Case
    {
        const PresetRow* row;
        // The cases go in pairs, the exact width of a text and one unit less, so each pair marks
        // the point where a tag stops fitting.
        float room;
        const char* expected;
    };
    const Case cases[] = {
        { &deep, width ("MONO DARK"), "MONO DARK" },
        { &deep, width ("MONO DARK") - 1.0f, "MONO" },   // a tag that does not fit goes, and all after it
        { &deep, width ("MONO") - 1.0f, "" },
        { &glow, width ("USER"), "USER" },
        { &glow, width ("USER") - 1.0f, "" },            // too narrow even for USER
        { &hum, width ("PRODUCER DARK"), "PRODUCER DARK" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (d.rowTagText (*c.row, cell, c.room), juce::String (c.expected)) << c.row->name << " in " << c.room;
}

TEST (PresetDrawer, TheFirstCategoryStepOfANeverOpenedDrawerStartsFromTheCurrentPreset)
{
    TemporaryUserFolder home;
    facetest::OpenFace face;
    auto& d = face.editor->presetDrawer;
    // A preset of the second used category is current.
    const auto rows = makeFactoryRows (getFactoryLibrary());
    const auto& categories = d.categories;
    ASSERT_GE (categories.size(), 4);
    const auto second = categories[2];
    const auto third = categories[3];
    // Any preset of the second category would do; the first is looked up from the library so that
    // the test does not depend on a fixed index.
    const auto first = std::find_if (rows.begin(), rows.end(), [&] (const PresetRow& r) { return r.category == second; });
    ASSERT_NE (first, rows.end());
    face.processor.loadFactoryPreset (first->factoryIndex);

    // The drawer has not been opened and no filter has been chosen, so the category to step from
    // must come from the loaded preset: from categories[2] one step leads to categories[3].
    d.stepCategory (1);
    EXPECT_EQ (d.categoryFilter, third);
    EXPECT_EQ (MoonforgeProcessor::getFactoryPresetCategory (face.processor.getPresetBookkeeping().factoryIndex), third);
}
