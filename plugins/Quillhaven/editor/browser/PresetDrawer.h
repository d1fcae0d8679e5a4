#pragma once

#include "Chip.h"
#include "PresetRows.h"

#include "State.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class MoonforgeEditor;
class MoonforgeProcessor;

// The preset browser: the LCD panel over the left column that lists the factory presets,
// the user's own and the installed packs', narrows them by category, tags, scope and
// search words, loads them with a one-level undo, stars them, and renames and deletes
// the user's own. The editor opens and closes it with the preset key, and its previous
// and next preset keys step through its list, open or not. Message thread only.
class PresetDrawer : public juce::Component,
                     public juce::ListBoxModel,
                     public juce::TextEditor::Listener,
                     public juce::Timer
{
public:
    PresetDrawer (MoonforgeEditor& editor, MoonforgeProcessor& processor);
    ~PresetDrawer() override;

    void open();
    // Hides the drawer; with focusPresetKey the editor's preset key takes the focus.
    void close (bool focusPresetKey);

    // Loading, stepping and following the current preset.
    void loadRow (int visibleRow);
    void undoLastLoad();
    int findCurrentPresetRow() const;
    void stepPreset (int delta);
    void stepCategory (int delta);
    void refreshUserPresets();
    void currentPresetChanged();
    void renameSelected();
    void deleteSelected();
    void toggleFavourite (int visibleRow);

    // Rows.
    void buildFactoryRows();
    void buildUserAndPackRows();

    // Filters.
    void applyFilters (bool keepSelection);
    void updateButtons();
    juce::String matchCountText() const;
    void stepCategoryFilter (int delta);
    void stepTagFilter (int delta);
    void stepScope (int delta);
    void setCategoryFilter (const juce::String& category);
    void clearFilters();
    void setSearchText (const juce::String& text);
    void setTagSelected (const juce::String& tag, bool on);
    void setScope (int scope);
    juce::String filterValueText (int which) const;
    void updateFilterDescriptions();

    // The list's row text and the tag area of a row.
    juce::String rowTagText (const PresetRow& row, float cellSize, float maxWidth) const;
    const PresetRow* rowAt (int visibleRow) const;
    // What a change of the search line repaints: all of the box it is drawn in.
    juce::Rectangle<int> searchLineArea() const;
    bool isFavourite (const PresetRow& row) const;

    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    juce::String getNameForRow (int rowNumber) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void deleteKeyPressed (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;

    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;

    class PresetList : public juce::ListBox
    {
    public:
        bool keyPressed (const juce::KeyPress& key) override;
        std::function<void()> onFavourite, onSearchKey;
    };

    class SearchBox : public juce::TextEditor
    {
    public:
        bool keyPressed (const juce::KeyPress& key) override;
        void focusGained (FocusChangeType cause) override;
        void focusLost (FocusChangeType cause) override;
        void mouseUp (const juce::MouseEvent& e) override;
        std::function<void()> onDownKey, onLineChanged;
    };

    // A text, a rule or the match count, laid out by resized and drawn by paint.
    struct LcdLabel
    {
        enum Kind
        {
            text,
            rule,
            matchCount
        };
        Kind kind = text;
        float x = 0, y = 0, w = 0, h = 0;
        juce::String label;
    };

    MoonforgeEditor& editor;
    MoonforgeProcessor& processor;
    bool isOpen = false;
    float scale = 1.0f;
    std::vector<PresetRow> rows;
    std::vector<int> visibleRows;
    juce::StringArray favourites;
    juce::StringArray categories;
    juce::StringArray tags;
    juce::String categoryFilter;
    std::vector<bool> selectedTags;
    int scope = scopeAll;
    juce::String searchQuery;
    bool rowsBuilt = false;
    SearchBox searchBox;
    PresetList list;
    std::vector<std::unique_ptr<mfbrowse::Chip>> categoryChips, tagChips, scopeChips;
    mfbrowse::Chip categoryPrevKey, categoryNextKey, categoryValueKey;
    mfbrowse::Chip tagPrevKey, tagNextKey, tagValueKey;
    mfbrowse::Chip scopePrevKey, scopeNextKey, scopeValueKey;
    mfbrowse::Chip doneKey;
    int openChoiceList = -1;
    std::vector<LcdLabel> labels;
    mfbrowse::Chip closeKey, undoKey, prevKey, nextKey, favKey, saveAsKey, loadFileKey, addPackKey, renameKey, deleteKey;
    mfbrowse::Chip topCloseKey;
    PresetUndoSnapshot undoSnapshot;
    bool hasUndoSnapshot = false;
    bool suppressChipCallbacks = false;
    int factoryRowCount = 0;
    int shownCount = 0;
    int totalPresets = 0;
    int lastSelectedRow = -1;
    float listTop = 0.0f;
    float contentWidth = 0.0f;
    float keyBlockHeight = 92.0f;

    // The file actions behind the Save as, Load file and Add pack keys, set by the editor;
    // a key without its action is greyed.
    std::function<void()> onSaveAs, onLoadFile, onAddPack;

private:
    void buildChips();
    void buildKeys();
    void setUpFilterRow (mfbrowse::Chip& prev, mfbrowse::Chip& next, mfbrowse::Chip& value, const juce::String& name,
                         const juce::String& noun);
    void toggleChoiceList (int which);
    void closeChoiceList (mfbrowse::Chip* focusKey);
    void paintSearchLine (juce::Graphics& g);
    void layoutKeys (float c);
    void selectOwnRow (const juce::String& name, const juce::String& pack);
    void renameResult (int result, const juce::String& text, const juce::File& file, const juce::String& oldName);
    void deleteResult (int result, const juce::File& file, const juce::String& name);
    void buildRowsForStep();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetDrawer)
};
