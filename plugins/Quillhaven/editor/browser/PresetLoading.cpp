// The browser's work on presets: loading with a one-level undo, stepping through the
// list, starring, and renaming and deleting the user's own preset files.

#include "Dialog.h"
#include "Favourites.h"
#include "PresetDrawer.h"
#include "PresetFiles.h"

#include "PluginProcessor.h"
#include "editor/PluginEditor.h"

namespace
{
    using Priority = juce::AccessibilityHandler::AnnouncementPriority;
}

// Both step methods end here. The current state is saved to undoSnapshot before anything is
// loaded, and a header or a row that does not exist leaves the state and the snapshot as they
// were.
void PresetDrawer::loadRow (int visibleRow)
{
    const auto* row = rowAt (visibleRow);
    if (row == nullptr || row->isHeader)
        return;
    // A copy, so that nothing below depends on the pointer into the rows while the list, the
    // processor and the editor are called.
    const auto loaded = *row;

    list.selectRow (visibleRow, false, true);
    list.scrollToEnsureRowIsOnscreen (visibleRow);

    {
        // The tree and the bookkeeping as one state, which a host restoring its state on
        // another thread cannot come between.
        const juce::ScopedLock lock (processor.presetStateLock);
        const auto current = processor.getPresetBookkeeping();
        undoSnapshot = { processor.parameters.copyState(), current.factoryIndex, current.presetName, current.packName };
    }
    // There is one level only: each load overwrites the snapshot, so after loading A and then B,
    // undo brings back A with any edits made to it before B.
    hasUndoSnapshot = true;

    bool ok = true;
    if (! loaded.isOwn)
        processor.loadFactoryPreset (loaded.factoryIndex);
    else
        ok = processor.loadPresetFile (loaded.file);

    editor.presetLoaded();
    if (! ok)
        editor.showStatusMessage ("CANNOT LOAD PRESET");
    list.repaint();
    updateButtons();
}

// Uses the snapshot up: a second call does nothing until loadRow has taken a new one.
void PresetDrawer::undoLastLoad()
{
    if (! hasUndoSnapshot)
        return;
    processor.restoreSnapshot (undoSnapshot);
    hasUndoSnapshot = false;
    undoSnapshot = {};
    editor.presetLoaded();
    editor.showStatusMessage ("UNDONE");
    list.repaint();
    updateButtons();
    editor.announce ("Undone. The rack is back as it was.", Priority::medium);
}

// Gives a position in visibleRows, not in rows, which is what rowAt and loadRow take. The result
// is -1 when the current preset is not among the visible rows.
int PresetDrawer::findCurrentPresetRow() const
{
    const auto current = processor.getPresetBookkeeping();
    // An empty preset name means that a factory preset is current, and then only the factory index
    // counts.
    const bool byFactory = current.presetName.isEmpty();
    for (int n = 0; n < (int) visibleRows.size(); ++n)
    {
        const auto& row = rows[(size_t) visibleRows[(size_t) n]];
        if (row.isHeader)
            continue;
        // Own rows must match in name and pack, since two packs may hold presets of the same name.
        if (! row.isOwn ? byFactory && row.factoryIndex == current.factoryIndex
                        : ! byFactory && row.name == current.presetName && row.pack == current.packName)
            return n;
    }
    return -1;
}

void PresetDrawer::buildRowsForStep()
{
    // Filtered at once, so that the current preset is found in the list even by the
    // first step of a drawer that was never opened.
    favourites = readFavourites();
    buildFactoryRows();
    applyFilters (false);
}

// Loads the visible preset delta places away, going round at both ends of the filtered list.
void PresetDrawer::stepPreset (int delta)
{
    if (! rowsBuilt)
        buildRowsForStep();
    const int n = (int) visibleRows.size();
    if (n == 0)
        return;

    const int c = findCurrentPresetRow();
    // The remainder is taken twice because % keeps the sign in C++. With n = 5, c = 0 and delta =
    // -7, the first gives -2 and adding 5 makes it 3. With no current preset visible, a forward
    // step starts at row 0 and a backward one at the last row.
    int t = c >= 0 ? ((n + c + delta) % n + n) % n : (delta <= 0 ? n - 1 : 0);
    // Goes on past headers in the same direction. The count of n ends the loop when the list holds
    // nothing but headers, and loadRow then ignores the header it is given.
    for (int i = 0; i < n && rows[(size_t) visibleRows[(size_t) t]].isHeader; ++i)
        t = ((n + t + delta) % n + n) % n;
    loadRow (t);
}

void PresetDrawer::stepCategory (int delta)
{
    if (! rowsBuilt)
        buildRowsForStep();

    // Only categories that some row carries take part, so a step cannot pick one with no rows.
    // Entry 0 of the list is left out.
    juce::StringArray used;
    for (int i = 1; i < categories.size(); ++i)
        if (std::any_of (rows.begin(), rows.end(), [&] (const PresetRow& r) { return r.category == categories[i]; }))
            used.add (categories[i]);
    if (used.isEmpty())
        return;

    // A category filter that is set decides where the step starts; without one it is the category
    // of the current preset. findCurrentPresetRow may hand rowAt a -1, so rowAt has to answer null
    // for it.
    auto cur = categoryFilter;
    if (cur.isEmpty())
        if (const auto* row = rowAt (findCurrentPresetRow()))
            cur = row->category;

    const int n = used.size();
    const int k = used.indexOf (cur);
    // With three categories, k = 0 and delta = -1 give index 2. A category not in the list starts
    // at the first or last one, depending on the direction.
    const auto next = k >= 0 ? used[((k + delta) % n + n) % n] : (delta <= 0 ? used[n - 1] : used[0]);
    clearFilters();
    setCategoryFilter (next);
    loadRow (0);
}

// Only selects, without loading. When filters hide the preset, the selection stays as it is.
void PresetDrawer::selectOwnRow (const juce::String& name, const juce::String& pack)
{
    for (int n = 0; n < (int) visibleRows.size(); ++n)
    {
        const auto& row = rows[(size_t) visibleRows[(size_t) n]];
        if (row.isOwn && ! row.isHeader && row.name == name && row.pack == pack)
        {
            list.selectRow (n, false, true);
            return;
        }
    }
}

void PresetDrawer::refreshUserPresets()
{
    if (! rowsBuilt)
        return;
    buildUserAndPackRows();
    applyFilters (false);
    const auto current = processor.getPresetBookkeeping();
    if (current.presetName.isNotEmpty())
        selectOwnRow (current.presetName, current.packName);
}

void PresetDrawer::currentPresetChanged()
{
    if (! isOpen)
        return;
    list.repaint();
    updateButtons();
}

void PresetDrawer::toggleFavourite (int visibleRow)
{
    const auto* found = rowAt (visibleRow);
    if (found == nullptr || found->isHeader)
        return;
    // Copied because applyFilters may run before the name is used in the announcement.
    const auto row = *found;

    const auto change = toggleFavouriteEntry (favourites, row.isOwn, favouriteKey (row));
    if (! change.written)
    {
        // The stars stay as the file has them: nothing is shown as starred that is not.
        editor.showStatusMessage ("CANNOT SAVE FAVOURITES");
        list.repaint();
        updateButtons();
        return;
    }

    editor.showStatusMessage ((change.added ? "FAVOURITE " : "UNSTARRED ") + row.name);
    // In the favourites scope a row that lost its star no longer belongs in the list, so the
    // filter has to run again; elsewhere a repaint is enough.
    if (scope == scopeFavourites && ! change.added)
        applyFilters (true);
    else
    {
        list.repaint();
        updateButtons();
    }
    editor.announce (row.name + (change.added ? " is a favourite." : " is no longer a favourite."), Priority::medium);
}

void PresetDrawer::renameSelected()
{
    const auto* row = rowAt (list.getSelectedRow (0));
    if (row == nullptr || ! isOwnPreset (*row))
        return;

    // The answer arrives through a callback, and by then the drawer may be gone: the SafePointer
    // turns null with it. File and name are captured as copies, so the callback does not need the
    // row.
    const juce::Component::SafePointer<PresetDrawer> drawer (this);
    const auto file = row->file;
    const auto name = row->name;
    mfbrowse::Dialog::show (editor, "Rename preset", "A new name for " + name + ".", true, name, "Rename",
                            [drawer, file, name] (int result, const juce::String& text)
                            {
                                if (drawer != nullptr)
                                    drawer->renameResult (result, text, file, name);
                            });
}

// The file is renamed first; favourites, the processor's preset name and the list follow only once
// that has worked.
void PresetDrawer::renameResult (int result, const juce::String& text, const juce::File& file, const juce::String& oldName)
{
    if (result != 1)
        return;

    const auto renamed = renameUserPreset (file, text);
    switch (renamed.outcome)
    {
        case RenameOutcome::unchanged:
            return;
        case RenameOutcome::nameTaken:
            editor.showStatusMessage ("NAME TAKEN");
            return;
        case RenameOutcome::refused:
        case RenameOutcome::failed:
            editor.showStatusMessage ("CANNOT RENAME");
            return;
        case RenameOutcome::renamed:
            break;
    }

    const auto& newName = renamed.newName;
    if (! renameFavouriteEntry (favourites, true, oldName, newName).written)
        editor.showStatusMessage ("CANNOT SAVE FAVOURITES");

    {
        // Held over both the comparison and the change, so that no other holder of the lock can
        // switch presets in between. The empty pack name keeps a pack's preset of the same name
        // from being renamed.
        const juce::ScopedLock lock (processor.presetStateLock);
        const auto current = processor.getPresetBookkeeping();
        if (current.presetName.isNotEmpty() && current.presetName == oldName && current.packName.isEmpty())
            processor.setCurrentPresetName (newName);
    }

    // The rows are rebuilt before the selection, because selectOwnRow searches them for the new
    // name.
    buildUserAndPackRows();
    applyFilters (false);
    selectOwnRow (newName, {});
    editor.presetLoaded();
    editor.showStatusMessage ("RENAMED " + newName);
}

void PresetDrawer::deleteSelected()
{
    const auto* row = rowAt (list.getSelectedRow (0));
    if (row == nullptr || ! isOwnPreset (*row))
        return;

    const juce::Component::SafePointer<PresetDrawer> drawer (this);
    const auto file = row->file;
    const auto name = row->name;
    mfbrowse::Dialog::show (editor, "Delete preset", "Delete " + name + "? It goes to the recycle bin where the system has one.",
                            false, {}, "Delete",
                            [drawer, file, name] (int result, const juce::String&)
                            {
                                if (drawer != nullptr)
                                    drawer->deleteResult (result, file, name);
                            });
}

void PresetDrawer::deleteResult (int result, const juce::File& file, const juce::String& name)
{
    if (result != 1)
        return;

    // The file is checked again here, so one that vanished while the dialog was open comes back as
    // refused.
    const auto outcome = deleteUserPreset (file);
    const bool gone = outcome == DeleteOutcome::movedToTrash || outcome == DeleteOutcome::deleted;
    // A star is taken away only with the preset it belongs to.
    if (gone && ! removeFavouriteEntry (favourites, true, name).written)
        editor.showStatusMessage ("CANNOT SAVE FAVOURITES");

    // Done whatever the outcome, not just after a successful delete.
    buildUserAndPackRows();
    applyFilters (false);

    switch (outcome)
    {
        case DeleteOutcome::movedToTrash: editor.showStatusMessage ("IN TRASH " + name); break;
        case DeleteOutcome::deleted: editor.showStatusMessage ("DELETED " + name); break;
        case DeleteOutcome::notDeleted:
        case DeleteOutcome::refused: editor.showStatusMessage ("CANNOT DELETE " + name); break;
    }
}
