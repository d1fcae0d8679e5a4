/*
 * Runs the preset browser: it gathers factory, own and pack presets into rows, filters them into
 * visibleRows and shows those in a list box. open reads the favourites, rebuilds the rows that can
 * change and filters them. A filter control changes its own piece of state and then goes through
 * applyFilters, which renews the list, the selection, the key states, the badges and the spoken
 * count. visibleRows holds indices into rows, so code that changes rows must call applyFilters
 * before the list is used again.
 */
#include "PresetDrawer.h"

#include "Dialog.h"
#include "Favourites.h"
#include "PresetFiles.h"

#include "PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "editor/lcd/LcdPalette.h"
#include "packs/PackLister.h"
#include "presets/FactoryLibrary.h"

namespace
{
    // The category every fresh preset starts from; it is not a kind of sound to browse.
    const char* const kInitCategory = "Init";
    // The radio groups of the category and Show chips.
    constexpr int kCategoryGroup = 4101;
    // The two group numbers must differ: the chips are siblings in one parent, and JUCE switches
    // off the other buttons there that share a group.
    constexpr int kScopeGroup = 4102;
    // The match count is read out this long after the last of a run of filter changes.
    constexpr int kAnnounceDelayMs = 450;

    using Priority = juce::AccessibilityHandler::AnnouncementPriority;

    // The short names are for the faces of the chips and the category value key; filtering and the
    // chips' titles keep the full name. The empty name stands for no category filter.
    juce::String shortCategoryName (const juce::String& category)
    {
        if (category.isEmpty()) return "All";
        if (category == "Sequences") return "Seqs";
        if (category == "Percussion") return "Perc";
        if (category == "Bells and metal") return "Bells";
        if (category == "Textures and drones") return "Drones";
        return category;
    }

    // Names a key by a pointer to member, so one constant table serves any drawer; buildKeys
    // resolves it with this->*.
    struct KeyTexts
    {
        mfbrowse::Chip PresetDrawer::*key;
        const char* caption;
        const char* title;
        const char* description;
        const char* help;
    };

    const KeyTexts kKeyTexts[] = {
        { &PresetDrawer::closeKey, "CLOSE", "Close preset browser", "Closes the preset browser.",
          "Closes the drawer; the rack keeps what is loaded. Escape does the same." },
        { &PresetDrawer::undoKey, "UNDO", "Undo load",
          "Puts the rack back as it was before the last preset loaded from the browser.",
          "Undoes the last preset load: the rack returns exactly as it was, cables and sequencer included. Greyed when there is nothing to undo. Ctrl+Z does the same." },
        { &PresetDrawer::prevKey, "PREV", "Previous preset", "Loads the previous preset in the list.",
          "Loads the previous preset in the list as filtered now." },
        { &PresetDrawer::nextKey, "NEXT", "Next preset", "Loads the next preset in the list.",
          "Loads the next preset in the list as filtered now." },
        { &PresetDrawer::favKey, "FAV", "Favourite", "Adds the selected preset to your favourites, or takes it out.",
          "Stars the selected preset; the star is kept with your own presets, not in the rack." },
        { &PresetDrawer::saveAsKey, "SAVE AS", "Save as", "Keeps the rack as it is now as one of your own presets.",
          "Asks for a name and saves the rack as your own preset." },
        { &PresetDrawer::loadFileKey, "LOAD", "Load file", "Loads a preset file from disk.",
          "Opens a file chooser for a saved .quillhaven (or older .moonforge) preset." },
        { &PresetDrawer::addPackKey, "ADD PACK", "Add pack", "Adds a producer pack, a .quillpack file, to your presets.",
          "Opens a file chooser for a producer pack (.quillpack). Its presets join this list under the pack's name and author. You can also drop the file on the plugin." },
        { &PresetDrawer::renameKey, "RENAME", "Rename", "Renames the selected preset. Only your own presets can be renamed.",
          "Renames one of your own presets; factory presets cannot be renamed." },
        { &PresetDrawer::deleteKey, "DELETE", "Delete", "Deletes the selected preset. Only your own presets can be deleted.",
          "Deletes one of your own presets after asking; factory presets cannot be deleted." },
    };

    // Shift is refused too, so an upper-case letter gets past this test only with caps lock on.
    bool noModifiers (const juce::KeyPress& key)
    {
        const auto m = key.getModifiers();
        return ! m.isShiftDown() && ! m.isCtrlDown() && ! m.isAltDown();
    }
}

PresetDrawer::PresetDrawer (MoonforgeEditor& e, MoonforgeProcessor& p)
    : editor (e), processor (p),
      categoryPrevKey ("<", e, false), categoryNextKey (">", e, false), categoryValueKey ("Category", e, false),
      tagPrevKey ("<", e, false), tagNextKey (">", e, false), tagValueKey ("Tags", e, false),
      scopePrevKey ("<", e, false), scopeNextKey (">", e, false), scopeValueKey ("Show", e, false),
      doneKey ("Done", e, false),
      closeKey ("Close", e, false), undoKey ("Undo", e, false), prevKey ("< Prev", e, false), nextKey ("Next >", e, false),
      favKey ("Favourite", e, false), saveAsKey ("Save as...", e, false), loadFileKey ("Load file...", e, false),
      addPackKey ("Add pack...", e, false), renameKey ("Rename", e, false), deleteKey ("Delete", e, false),
      topCloseKey ("Close", e, false)
{
    setTitle ("Preset browser");
    setDescription ("Every factory preset and your own: search, category and tag filters, favourites, and the list.");
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus (false);
    setVisible (false);

    const auto& library = getFactoryLibrary();
    // Entry 0 is the empty name, which means all. categoryChips runs parallel to categories, as
    // selectedTags and tagChips do to tags, and the click handlers rely on the equal indices.
    categories.add ({});
    for (const auto& category : library.vocabularyCategories)
        if (category != kInitCategory)
            categories.add (category);
    tags = library.tags;
    selectedTags.assign ((size_t) tags.size(), false);

    // The chips come first, because buildKeys numbers their focus order.
    buildChips();
    buildKeys();
}

PresetDrawer::~PresetDrawer()
{
    // The list and the search box are members, so they outlive this body, and both point back at
    // the drawer; they are detached before they are torn down.
    stopTimer();
    list.setModel (nullptr);
    searchBox.removeListener (this);
}

void PresetDrawer::buildChips()
{
    for (int i = 0; i < categories.size(); ++i)
    {
        const auto& category = categories[i];
        auto chip = std::make_unique<mfbrowse::Chip> (shortCategoryName (category), editor, true);
        chip->style = mfbrowse::Chip::filterChip;
        chip->setRadioGroupId (kCategoryGroup);
        chip->setToggleState (i == 0, juce::dontSendNotification);
        chip->setTitle (category.isEmpty() ? "Category: all" : "Category: " + category);
        chip->setDescription (category.isEmpty() ? "Show presets of every category."
                                                 : "Show only the " + category.toLowerCase() + " presets.");
        chip->setHelpText ("A category button. Only one is on at a time; All shows every category.");
        chip->onClick = [this, i]
        {
            // The radio group may also run the handler of the chip it switches off, so only the
            // chip that is now on sets the filter. suppressChipCallbacks is set while code moves
            // the chips itself.
            if (suppressChipCallbacks || ! categoryChips[(size_t) i]->getToggleState())
                return;
            categoryFilter = categories[i];
            applyFilters (true);
            // A category is a single choice, so picking one closes its opened list. The tag
            // handler does not do this, as several tags can be wanted; doneKey ends that list.
            if (openChoiceList == 0)
                closeChoiceList (&categoryValueKey);
        };
        addAndMakeVisible (*chip);
        categoryChips.push_back (std::move (chip));
    }

    for (int i = 0; i < tags.size(); ++i)
    {
        auto chip = std::make_unique<mfbrowse::Chip> (tags[i], editor, true);
        chip->style = mfbrowse::Chip::filterChip;
        chip->setTitle ("Tag: " + tags[i]);
        chip->setDescription ("Show only presets tagged " + tags[i].toLowerCase()
                              + ". With several tags on, a preset must have all of them.");
        chip->setHelpText ("A tag button. Switch on as many as you like; a preset must carry every one that is on.");
        chip->onClick = [this, i]
        {
            if (suppressChipCallbacks)
                return;
            // The chip has already toggled when its click arrives, so its state is copied here,
            // not flipped.
            selectedTags[(size_t) i] = tagChips[(size_t) i]->getToggleState();
            applyFilters (true);
        };
        addAndMakeVisible (*chip);
        tagChips.push_back (std::move (chip));
    }

    const char* const scopeNames[] = { "All", "Favs", "User", "Factory" };
    const char* const scopePhrases[] = { "all presets", "your favourites", "your own presets", "the factory presets" };
    // The loop index is the scope number that reaches filterRows: 0 all, 1 favourites, 2 own, 3
    // factory. stepScope and setScope also count on there being four.
    for (int i = 0; i < 4; ++i)
    {
        auto chip = std::make_unique<mfbrowse::Chip> (scopeNames[i], editor, true);
        chip->style = mfbrowse::Chip::filterChip;
        chip->setRadioGroupId (kScopeGroup);
        chip->setToggleState (i == 0, juce::dontSendNotification);
        chip->setTitle (juce::String ("Show ") + scopePhrases[i]);
        chip->setDescription (juce::String ("List ") + scopePhrases[i] + ".");
        chip->setHelpText ("Which presets the list draws from: all, your favourites, your own presets, or the factory ones.");
        chip->onClick = [this, i]
        {
            if (suppressChipCallbacks || ! scopeChips[(size_t) i]->getToggleState())
                return;
            scope = i;
            applyFilters (true);
            if (openChoiceList == 2)
                closeChoiceList (&scopeValueKey);
        };
        addAndMakeVisible (*chip);
        scopeChips.push_back (std::move (chip));
    }
}

void PresetDrawer::setUpFilterRow (mfbrowse::Chip& prev, mfbrowse::Chip& next, mfbrowse::Chip& value,
                                   const juce::String& name, const juce::String& noun)
{
    // These keys are added hidden, unlike the chips, and get their click handlers from the caller.
    for (auto* key : { &prev, &next, &value })
    {
        key->style = mfbrowse::Chip::filterChip;
        key->justification = juce::Justification::centred;
        addChildComponent (*key);
    }
    prev.caption = "<";
    next.caption = ">";
    prev.setTitle (name + ": previous");
    prev.setDescription ("Steps the " + noun + " filter back one.");
    prev.setHelpText ("Steps the " + noun + " filter to the one before, and wraps round. Opening the value shows them all.");
    next.setTitle (name + ": next");
    next.setDescription ("Steps the " + noun + " filter on one.");
    next.setHelpText ("Steps the " + noun + " filter to the next one, and wraps round. Opening the value shows them all.");
    value.setTitle (name + " filter");
    value.setDescription ("The " + noun + " filter now. Opens every choice in place; opening it again closes them.");
    value.setHelpText ("Shows what the " + noun + " filter is set to. Click it to open all the choices inside the panel.");
}

void PresetDrawer::buildKeys()
{
    searchBox.setAlpha (0.0f);
    // The box itself is transparent and its line is painted by the drawer, so a change of text,
    // caret or focus has to repaint that area.
    searchBox.onLineChanged = [this] { repaint (searchLineArea()); };
    searchBox.setMultiLine (false, true);
    searchBox.setReturnKeyStartsNewLine (false);
    searchBox.setScrollbarsShown (false);
    searchBox.setSelectAllWhenFocused (true);
    searchBox.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    searchBox.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    searchBox.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    searchBox.setColour (juce::TextEditor::textColourId, LcdPalette::bright);
    searchBox.setColour (juce::TextEditor::highlightColourId, LcdPalette::bright.withAlpha (0.35f));
    searchBox.setColour (juce::TextEditor::highlightedTextColourId, LcdPalette::bright);
    searchBox.setColour (juce::CaretComponent::caretColourId, LcdPalette::bright);
    searchBox.setTitle ("Search presets");
    searchBox.setDescription ("Type to filter the list by name, category or tag. The number of matches is read out.");
    searchBox.setHelpText ("Type part of a name, a category or a tag; the list narrows as you type. Down moves into the list, Enter loads the first match, Escape clears it.");
    searchBox.addListener (this);
    // Down moves to the list only if there is a row to land on. A row that is already selected
    // stays selected; otherwise the first one is taken.
    searchBox.onDownKey = [this]
    {
        if (visibleRows.empty())
            return;
        list.grabKeyboardFocus();
        if (list.getSelectedRow (0) < 0)
            list.selectRow (0, false, true);
    };
    addAndMakeVisible (searchBox);

    list.setModel (this);
    list.setTitle ("Presets");
    list.setDescription ("The presets that match. Up and Down move, Enter loads, F makes a favourite.");
    list.setHelpText ("The preset list. Clicking a row loads it at once; the star at its left makes it a favourite.");
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    list.setOutlineThickness (0);
    list.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, LcdPalette::bright);
    list.getVerticalScrollBar().setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff1e372d));
    list.setClickingTogglesRowSelection (false);
    list.onFavourite = [this] { toggleFavourite (list.getSelectedRow (0)); };
    list.onSearchKey = [this] { searchBox.grabKeyboardFocus(); };
    addAndMakeVisible (list);

    for (const auto& texts : kKeyTexts)
    {
        auto& key = this->*texts.key;
        key.setTitle (texts.title);
        key.setDescription (texts.description);
        key.setHelpText (texts.help);
        addAndMakeVisible (key);
        key.caption = texts.caption;
    }

    topCloseKey.style = mfbrowse::Chip::litKey;
    topCloseKey.caption = "X CLOSE";
    topCloseKey.setTitle ("Close preset browser, top key");
    topCloseKey.setDescription ("Closes the preset browser.");
    topCloseKey.setHelpText ("The lit key at the top right: closes the drawer; the rack keeps what is loaded. Escape does the same.");
    topCloseKey.onClick = [this] { close (true); };
    addAndMakeVisible (topCloseKey);
    closeKey.lit = true;

    // The focus order runs in bands: 1 to 4 for undo, the two close keys and the search box, 6 to
    // 15 for the ten filter keys numbered further down, and 21 upwards for the chips, the list and
    // the remaining keys. New filter keys have room up to 20 before they run into the chips.
    undoKey.setExplicitFocusOrder (1);
    topCloseKey.setExplicitFocusOrder (2);
    closeKey.setExplicitFocusOrder (3);
    searchBox.setExplicitFocusOrder (4);
    int order = 21;
    for (auto* chips : { &categoryChips, &tagChips, &scopeChips })
        for (auto& chip : *chips)
            chip->setExplicitFocusOrder (order++);
    list.setExplicitFocusOrder (order++);
    for (auto* key : { &prevKey, &nextKey, &favKey, &saveAsKey, &loadFileKey, &addPackKey, &renameKey, &deleteKey })
        key->setExplicitFocusOrder (order++);

    setUpFilterRow (categoryPrevKey, categoryNextKey, categoryValueKey, "Category", "category");
    setUpFilterRow (tagPrevKey, tagNextKey, tagValueKey, "Tags", "tag");
    setUpFilterRow (scopePrevKey, scopeNextKey, scopeValueKey, "Show", "scope");
    categoryPrevKey.onClick = [this] { stepCategoryFilter (-1); };
    categoryNextKey.onClick = [this] { stepCategoryFilter (1); };
    tagPrevKey.onClick = [this] { stepTagFilter (-1); };
    tagNextKey.onClick = [this] { stepTagFilter (1); };
    scopePrevKey.onClick = [this] { stepScope (-1); };
    scopeNextKey.onClick = [this] { stepScope (1); };
    categoryValueKey.onClick = [this] { toggleChoiceList (0); };
    tagValueKey.onClick = [this] { toggleChoiceList (1); };
    scopeValueKey.onClick = [this] { toggleChoiceList (2); };

    doneKey.style = mfbrowse::Chip::litKey;
    addChildComponent (doneKey);
    doneKey.caption = "DONE";
    doneKey.setTitle ("Filters done");
    doneKey.setDescription ("Closes the filter page, or the tag choices, and shows the list.");
    doneKey.setHelpText ("Back to the list. The filters stay as you set them. Escape does the same.");
    // The focus is meant for the tag key; closeChoiceList passes it over when it is not on screen.
    doneKey.onClick = [this] { closeChoiceList (&tagValueKey); };

    int filterOrder = 6;
    for (auto* key : { &doneKey, &categoryPrevKey, &categoryValueKey, &categoryNextKey, &tagPrevKey, &tagValueKey,
                       &tagNextKey, &scopePrevKey, &scopeValueKey, &scopeNextKey })
        key->setExplicitFocusOrder (filterOrder++);

    closeKey.onClick = [this] { close (true); };
    undoKey.onClick = [this] { undoLastLoad(); };
    prevKey.onClick = [this] { stepPreset (-1); };
    nextKey.onClick = [this] { stepPreset (1); };
    favKey.onClick = [this] { toggleFavourite (list.getSelectedRow (0)); };
    // The three callbacks are looked up at the click, so the owner can set them after
    // construction; updateButtons greys a key whose callback is not set.
    saveAsKey.onClick = [this] { if (onSaveAs) onSaveAs(); };
    loadFileKey.onClick = [this] { if (onLoadFile) onLoadFile(); };
    addPackKey.onClick = [this] { if (onAddPack) onAddPack(); };
    renameKey.onClick = [this] { renameSelected(); };
    deleteKey.onClick = [this] { deleteSelected(); };
    undoKey.setEnabled (false);
}

void PresetDrawer::toggleChoiceList (int which)
{
    // which is 0 for category, 1 for tags and 2 for scope, and -1 means that no list is open. A
    // single number holds the state, so opening one list closes another, and asking for the open
    // one closes it.
    openChoiceList = openChoiceList == which ? -1 : which;
    updateFilterDescriptions();
    // Called directly, since JUCE calls it by itself only when the size changes, and here the
    // layout changes at the same size.
    resized();
    repaint();
}

void PresetDrawer::closeChoiceList (mfbrowse::Chip* focusKey)
{
    openChoiceList = -1;
    updateFilterDescriptions();
    resized();
    repaint();
    // Tested after the new layout, because that can change which keys are on screen. A null
    // focusKey leaves the focus alone.
    if (focusKey != nullptr && focusKey->isShowing())
        focusKey->grabKeyboardFocus();
}

//==============================================================================
// Opening, closing and keys.

void PresetDrawer::open()
{
    // Read afresh at each opening, as another instance may have changed the file. This has to
    // precede applyFilters, which uses the stars for filtering and for the FAV key.
    favourites = readFavourites();
    // Factory rows are made once, at the first opening, and buildFactoryRows goes on to the user
    // and pack rows itself; later openings renew only those.
    if (rowsBuilt)
        buildUserAndPackRows();
    else
        buildFactoryRows();

    isOpen = true;
    openChoiceList = -1;
    setVisible (true);
    toFront (false);
    resized();
    // No selection is carried over: the row of the current preset is looked up afterwards, in the
    // freshly filtered list. As isOpen is already true, this also starts the timer for the match
    // count.
    applyFilters (false);

    if (const int r = findCurrentPresetRow(); r >= 0)
    {
        // The second argument keeps the list from scrolling as it selects; the next call scrolls
        // only if the row is out of view.
        list.selectRow (r, true, true);
        list.scrollToEnsureRowIsOnscreen (r);
    }
    if (searchBox.isShowing())
        searchBox.grabKeyboardFocus();
    editor.announce ("Preset browser, " + juce::String (totalPresets) + " presets. " + matchCountText(), Priority::high);
}

void PresetDrawer::close (bool focusPresetKey)
{
    // Without this a repeated close would pull the focus to the preset key again.
    if (! isOpen)
        return;
    isOpen = false;
    // Drops a match count that is still waiting to be read out.
    stopTimer();
    setVisible (false);
    if (focusPresetKey && editor.presetKey.isShowing())
        editor.presetKey.grabKeyboardFocus();
}

bool PresetDrawer::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && noModifiers (key))
    {
        // Escape goes one step at a time: an open choice list closes first and its value key gets
        // the focus, and the next Escape closes the drawer.
        if (openChoiceList >= 0)
        {
            auto* value = openChoiceList == 0 ? &categoryValueKey : openChoiceList == 1 ? &tagValueKey : &scopeValueKey;
            closeChoiceList (value);
        }
        else if (isOpen)
            close (true);
        return true;
    }
    // Without a snapshot the key is not claimed, so it goes on to the parent component.
    if ((key.getKeyCode() == 'Z' || key.getKeyCode() == 'z') && mods.isCtrlDown() && ! mods.isShiftDown() && hasUndoSnapshot)
    {
        undoLastLoad();
        return true;
    }
    // Tested by the character typed and without regard to modifiers, as some keyboard layouts need
    // shift for the slash.
    if (key.getTextCharacter() == '/')
    {
        searchBox.grabKeyboardFocus();
        return true;
    }
    if ((key.getTextCharacter() == 'f' || key.getTextCharacter() == 'F') && noModifiers (key))
    {
        toggleFavourite (list.getSelectedRow (0));
        return true;
    }
    return false;
}

bool PresetDrawer::PresetList::keyPressed (const juce::KeyPress& key)
{
    const auto c = key.getTextCharacter();
    // F and the slash are caught before the list box sees them; other keys, and these two while
    // their hook is unset, go on to it.
    if (noModifiers (key) && (c == 'f' || c == 'F') && onFavourite)
    {
        onFavourite();
        return true;
    }
    if (c == '/' && onSearchKey)
    {
        onSearchKey();
        return true;
    }
    return juce::ListBox::keyPressed (key);
}

bool PresetDrawer::SearchBox::keyPressed (const juce::KeyPress& key)
{
    // Taken before the text editor can use Down as a caret movement.
    if (key.getKeyCode() == juce::KeyPress::downKey && noModifiers (key) && onDownKey)
    {
        onDownKey();
        return true;
    }
    const bool used = juce::TextEditor::keyPressed (key);
    // Runs even after keys that change no text, as the arrows move the caret and the selection.
    if (onLineChanged)
        onLineChanged();
    return used;
}

void PresetDrawer::SearchBox::focusGained (FocusChangeType cause)
{
    juce::TextEditor::focusGained (cause);
    if (onLineChanged)
        onLineChanged();
}

void PresetDrawer::SearchBox::focusLost (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);
    if (onLineChanged)
        onLineChanged();
}

void PresetDrawer::SearchBox::mouseUp (const juce::MouseEvent& e)
{
    // A drag or a double click changes the selection without a key press, so the line is repainted
    // after the mouse as well. The base class goes first to finish its own handling.
    juce::TextEditor::mouseUp (e);
    if (onLineChanged)
        onLineChanged();
}

//==============================================================================
// Rows.

void PresetDrawer::buildFactoryRows()
{
    // Factory rows fill the front of rows, and their number is kept so that buildUserAndPackRows
    // can tell them from the part that is renewed.
    rows = makeFactoryRows (getFactoryLibrary());
    factoryRowCount = totalPresets = (int) rows.size();
    rowsBuilt = true;
    buildUserAndPackRows();
}

void PresetDrawer::buildUserAndPackRows()
{
    // factoryRowCount marks where the user and pack part begins, which lets this run again at each
    // opening. Pointers from rowAt and the indices in visibleRows must not be used after it until
    // applyFilters has run.
    appendUserAndPackRows (rows, (size_t) factoryRowCount, MoonforgeProcessor::findUserPresets(), listInstalledPacks());
    totalPresets = countPresets (rows);
}

const PresetRow* PresetDrawer::rowAt (int visibleRow) const
{
    // Goes from a row of the list to an entry of rows by way of visibleRows: with visibleRows
    // holding 0, 5 and 9, row 1 is rows[5]. A number out of range gives null, and that includes
    // the -1 which getSelectedRow returns when nothing is selected.
    if (visibleRow < 0 || visibleRow >= (int) visibleRows.size())
        return nullptr;
    return &rows[(size_t) visibleRows[(size_t) visibleRow]];
}

bool PresetDrawer::isFavourite (const PresetRow& row) const
{
    // The leading :: reaches the free function; without it the lookup would stop at this member,
    // which takes a single argument.
    return ::isFavourite (row, favourites);
}

//==============================================================================
// Filters.

void PresetDrawer::applyFilters (bool keepSelection)
{
    // The selection is remembered by what the preset is, not by its row number, as filtering moves
    // the rows. isOwn is compared along with the key because the keys come from two sets: an own
    // preset with the key 12 is not the factory preset with index 12.
    bool remembered = false, rememberedOwn = false;
    juce::String rememberedKey;
    const auto keyOf = [] (const PresetRow& row) { return row.isOwn ? favouriteKey (row) : juce::String (row.factoryIndex); };
    if (keepSelection)
        if (const auto* row = rowAt (list.getSelectedRow (0)); row != nullptr && ! row->isHeader)
        {
            remembered = true;
            rememberedOwn = row->isOwn;
            rememberedKey = keyOf (*row);
        }

    PresetFilterSettings settings;
    settings.scope = scope;
    settings.category = categoryFilter;
    settings.searchQuery = searchQuery;
    for (int i = 0; i < tags.size(); ++i)
        if (selectedTags[(size_t) i])
            settings.tags.add (tags[i]);

    auto filtered = filterRows (rows, settings, favourites);
    visibleRows = std::move (filtered.visibleRows);
    shownCount = filtered.shownCount;
    // The list has to learn its new length before a row is selected in it.
    list.updateContent();
    list.repaint();

    if (remembered)
        for (int n = 0; n < (int) visibleRows.size(); ++n)
        {
            const auto& row = rows[(size_t) visibleRows[(size_t) n]];
            if (row.isOwn == rememberedOwn && keyOf (row) == rememberedKey)
            {
                list.selectRow (n, true, true);
                break;
            }
        }

    // Reads the selection, so it has to come after the loop that restores it.
    updateButtons();
    searchBox.setDescription ("Type to filter the list by name, category or tag. " + matchCountText());

    for (int i = 0; i < (int) categoryChips.size(); ++i)
    {
        auto& chip = *categoryChips[(size_t) i];
        // Only the chosen category carries the count, and All, at index 0, has none. The number
        // comes from the scope, tags and search text together, not from the category alone.
        const auto badge = i > 0 && categories[i] == categoryFilter ? juce::String (shownCount) : juce::String();
        if (chip.badge != badge)
        {
            chip.badge = badge;
            chip.repaint();
        }
    }
    updateFilterDescriptions();
    repaint();

    // startTimer begins the wait anew when the timer is already running, so letters typed 100 ms
    // apart lead to one announcement, 450 ms after the last.
    if (isOpen)
        startTimer (kAnnounceDelayMs);
}

void PresetDrawer::timerCallback()
{
    // A juce::Timer repeats until it is stopped; this makes it fire once for each run of changes.
    stopTimer();
    if (isOpen)
        editor.announce (matchCountText(), Priority::medium);
}

juce::String PresetDrawer::matchCountText() const
{
    if (shownCount == 0)
        return "No presets match.";
    if (shownCount == 1)
        return "1 preset matches.";
    return juce::String (shownCount) + " presets match.";
}

void PresetDrawer::updateButtons()
{
    const auto* row = rowAt (list.getSelectedRow (0));
    // A header is no preset, so the keys treat it like an empty selection.
    if (row != nullptr && row->isHeader)
        row = nullptr;

    const bool starred = row != nullptr && isFavourite (*row);
    favKey.setToggleState (starred, juce::dontSendNotification);
    favKey.setEnabled (row != nullptr);
    favKey.setTitle (starred ? "Favourite, on" : "Favourite");
    const bool own = row != nullptr && isOwnPreset (*row);
    // Renaming and deleting need isOwnPreset to agree; a selected row alone is enough for a
    // favourite.
    renameKey.setEnabled (own);
    deleteKey.setEnabled (own);
    undoKey.setEnabled (hasUndoSnapshot);
    undoKey.repaint();
    prevKey.setEnabled (! visibleRows.empty());
    nextKey.setEnabled (! visibleRows.empty());
    saveAsKey.setEnabled (onSaveAs != nullptr);
    loadFileKey.setEnabled (onLoadFile != nullptr);
    addPackKey.setEnabled (onAddPack != nullptr);
    for (auto* key : { &favKey, &renameKey, &deleteKey, &prevKey, &nextKey })
        key->repaint();
}

void PresetDrawer::stepCategoryFilter (int delta)
{
    const int n = categories.size();
    const int c = juce::jmax (0, categories.indexOf (categoryFilter));
    // Wraps in both directions. With 5 entries, back from 0 gives (5 + 0 - 1) % 5 = 4, and on from
    // 4 gives 10 % 5 = 0. The second % n keeps the index from going negative for a larger step
    // back.
    setCategoryFilter (categories[((n + c + delta) % n + n) % n]);
}

void PresetDrawer::stepTagFilter (int delta)
{
    // Steps through n + 1 positions, -1 for no tag and then each tag by itself, so several
    // selected tags shrink to one or none.
    const int n = tags.size();
    int k = 0, b = -1;
    for (int i = 0; i < n; ++i)
        if (selectedTags[(size_t) i])
        {
            ++k;
            b = i;
        }
    // With exactly one tag on, the step starts from that tag. With none or several it starts from
    // the position of no tag: going on gives 0, the first tag, and going back gives -2, which
    // wraps to the last. With 10 tags, on from tag 9 gives 10, which turns into -1, no tag.
    int t = k == 1 ? delta + b : delta - 1;
    if (t < -1)
        t = n - 1;
    if (t >= n)
        t = -1;

    // The flag turns away the chips' handlers while they are set in bulk, so the filters are
    // applied once at the end and not chip by chip.
    suppressChipCallbacks = true;
    for (int i = 0; i < n; ++i)
    {
        selectedTags[(size_t) i] = i == t;
        tagChips[(size_t) i]->setToggleState (i == t, juce::dontSendNotification);
    }
    suppressChipCallbacks = false;
    applyFilters (true);
}

void PresetDrawer::stepScope (int delta)
{
    // The C++ remainder keeps the sign of the dividend, so going back from 0 gives -1 % 4 = -1;
    // adding 4 makes that 3, the last scope.
    setScope (((scope + delta) % 4 + 4) % 4);
}

void PresetDrawer::setScope (int newScope)
{
    // Clamped because scope serves as an index into scopeChips.
    scope = juce::jlimit (0, 3, newScope);
    suppressChipCallbacks = true;
    for (int i = 0; i < (int) scopeChips.size(); ++i)
        scopeChips[(size_t) i]->setToggleState (i == scope, juce::dontSendNotification);
    suppressChipCallbacks = false;
    applyFilters (true);
}

void PresetDrawer::setCategoryFilter (const juce::String& category)
{
    // Expects the full name as held in categories, such as Bells and metal, not the short label on
    // the chip; an empty string shows every category.
    categoryFilter = category;
    suppressChipCallbacks = true;
    for (int i = 0; i < (int) categoryChips.size(); ++i)
        categoryChips[(size_t) i]->setToggleState (categories[i] == category, juce::dontSendNotification);
    suppressChipCallbacks = false;
    applyFilters (true);
}

void PresetDrawer::setSearchText (const juce::String& text)
{
    // Set without a notification, so the query is stored here by hand and the filters run once.
    searchBox.setText (text, false);
    searchQuery = text;
    applyFilters (true);
}

void PresetDrawer::setTagSelected (const juce::String& tag, bool on)
{
    // A tag that is not in the list is ignored. The other tags keep their state, unlike in
    // stepTagFilter, which leaves at most one on.
    const int i = tags.indexOf (tag);
    if (i < 0)
        return;
    selectedTags[(size_t) i] = on;
    suppressChipCallbacks = true;
    tagChips[(size_t) i]->setToggleState (on, juce::dontSendNotification);
    suppressChipCallbacks = false;
    applyFilters (true);
}

void PresetDrawer::clearFilters()
{
    // Stored state and controls are reset side by side and filtered once at the end; going through
    // setCategoryFilter, setScope and setSearchText would filter once for each.
    categoryFilter = {};
    scope = scopeAll;
    searchQuery = {};
    searchBox.setText ({}, false);
    std::fill (selectedTags.begin(), selectedTags.end(), false);
    suppressChipCallbacks = true;
    for (int i = 0; i < (int) categoryChips.size(); ++i)
        categoryChips[(size_t) i]->setToggleState (i == 0, juce::dontSendNotification);
    for (auto& chip : tagChips)
        chip->setToggleState (false, juce::dontSendNotification);
    for (int i = 0; i < (int) scopeChips.size(); ++i)
        scopeChips[(size_t) i]->setToggleState (i == 0, juce::dontSendNotification);
    suppressChipCallbacks = false;
    applyFilters (false);
}

juce::String PresetDrawer::filterValueText (int which) const
{
    if (which == 0)
    {
        // The text is the chip's short label, so Bells and metal reads BELLS. Index 0 and a name
        // that is not found both read ALL.
        const int c = categories.indexOf (categoryFilter);
        return c > 0 ? categoryChips[(size_t) c]->label.toUpperCase() : juce::String ("ALL");
    }
    if (which == 1)
    {
        int k = 0, first = -1;
        for (int i = 0; i < tags.size(); ++i)
            if (selectedTags[(size_t) i])
            {
                if (k++ == 0)
                    first = i;
            }
        if (k == 0)
            return "ANY";
        // The first selected tag in list order stands for all of them, followed by the number of
        // the others: three tags on give the first one's name and +2.
        return k == 1 ? tags[first].toUpperCase() : tags[first].toUpperCase() + " +" + juce::String (k - 1);
    }
    return scopeChips[(size_t) scope]->label.toUpperCase();
}

void PresetDrawer::updateFilterDescriptions()
{
    mfbrowse::Chip* keys[] = { &categoryValueKey, &tagValueKey, &scopeValueKey };
    for (int which = 0; which < 3; ++which)
    {
        keys[which]->caption = filterValueText (which);
        // The value keys do not toggle on a click; their toggle state is set here and shows which
        // choice list is open.
        keys[which]->setToggleState (openChoiceList == which, juce::dontSendNotification);
        keys[which]->repaint();
    }
    // The titles carry the current value, so a screen reader can speak the setting along with the
    // key's name.
    categoryValueKey.setTitle ("Category filter: " + filterValueText (0).toLowerCase());
    tagValueKey.setTitle ("Tags filter: " + filterValueText (1).toLowerCase());
    scopeValueKey.setTitle ("Show filter: " + scopeChips[(size_t) scope]->label.toLowerCase());
}
