// How the preset browser lays out its children and draws itself and its list rows, in
// its own 284-pixel-wide design space (scale = width / 284).

#include "PresetDrawer.h"

#include "PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "editor/lcd/LcdPainters.h"
#include "editor/lcd/LcdPalette.h"
#include "editor/lcd/LcdText.h"

namespace
{
    constexpr float kDesignWidth = 284.0f;
    // The content column runs from x = 22 to 262, which leaves the same 22-unit margin on both
    // sides of the 284-unit panel.
    constexpr float kContentX = 22.0f;
    constexpr float kContentWidth = 240.0f;
    constexpr float kFrame = 13.0f;
    constexpr float kRowHeight = 42.0f;
    constexpr float kListTop = 172.0f;
    constexpr float kPanelBottom = 735.0f;
    // A 24-unit key plus a 4-unit gap, so rows of keys are spaced vertically as the keys are
    // horizontally.
    constexpr float kKeyRowStep = 28.0f;
    constexpr float kKeyHeight = 24.0f;
    constexpr float kKeyGap = 4.0f;
    // Keeps a full row of keys centred: 14.2 + 255.6 = 269.8, again 14.2 short of 284.
    constexpr float kKeysLeft = 14.2f;
    // A row of keys may be this wide; spread rows fill 255.6, columns 247.6.
    constexpr float kKeyRowLimit = 255.61f;
    constexpr float kSpreadWidth = 255.6f;
    constexpr float kColumnsWidth = 247.6f;
    // The left part of a row that holds the current marker and the star.
    constexpr float kStarColumn = 30.0f;

    const juce::Colour& kTagGreen = LcdPalette::label;
    const juce::Colour& kStarGreen = LcdPalette::muted;

    // The screen colour moved 22 percent of the way to the glow colour, worked out when called
    // during painting.
    juce::Colour labelGlow() { return LcdPalette::screen.interpolatedWith (LcdPalette::glow, 0.22f); }
    // Passed as the glow argument where text is to be drawn without one.
    const juce::Colour none = juce::Colours::transparentBlack;
}

// Places everything in design units and multiplies by scale at the last moment. It also sets the
// state that painting and hit testing read later: scale, labels, listTop, contentWidth and,
// through layoutKeys, keyBlockHeight.
void PresetDrawer::resized()
{
    scale = (float) getWidth() / kDesignWidth;
    // A component without width would make the divisions by the scale below meaningless, so the
    // layout waits for a real size.
    if (scale <= 0.0f)
        return;
    const float s = scale;
    // Takes design units and sets pixel bounds. It also shows the component unless told otherwise,
    // which is how children hidden further down come back once they are given a place.
    const auto place = [s] (juce::Component& c, float x, float y, float w, float h, bool show = true)
    {
        c.setBounds (juce::roundToInt (x * s), juce::roundToInt (y * s), juce::roundToInt (w * s), juce::roundToInt (h * s));
        if (show)
            c.setVisible (true);
    };

    contentWidth = kContentWidth;
    // The dot cell of the LCD text in design units: snapped in pixels, then divided by the scale
    // again, so that widths measured with it can be added to design coordinates.
    const float c = snapToPixels (2.0f * s) / s;
    // Has to run before the list is sized, because it sets keyBlockHeight, which limits how far
    // down the list may reach.
    layoutKeys (c);

    const float closeWidth = dotTextWidth (topCloseKey.caption, c) + 16.0f;
    place (topCloseKey, kContentX + contentWidth - closeWidth, 19.0f, closeWidth, 24.0f);

    place (searchBox, kContentX, 52.0f, contentWidth, 22.0f);
    searchBox.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 15.0f * s, juce::Font::plain));
    // Indents the editor's text by the prompt's width plus one cell, the offset at which
    // paintSearchLine starts the typed text. The sum is in design units, hence the factor s.
    searchBox.setIndents (juce::roundToInt ((dotTextWidth ("FIND> ", c) + c) * s), 0);

    // The labels are added anew by each layout; without clearing they would pile up and be drawn
    // repeatedly.
    labels.clear();
    // All choices are hidden first and only those of the open list are placed again, so a list
    // that was open before leaves no chips behind.
    for (auto* chips : { &categoryChips, &tagChips, &scopeChips })
        for (auto& chip : *chips)
            chip->setVisible (false);
    for (auto* key : { &categoryPrevKey, &categoryNextKey, &categoryValueKey, &tagPrevKey, &tagNextKey, &tagValueKey,
                       &scopePrevKey, &scopeNextKey, &scopeValueKey, &doneKey })
        key->setVisible (false);

    // One filter row without gaps: the label covers 22 to 126, the previous key ends at 146, the
    // value at 242 and the next key at 262, the right edge of the content.
    const auto filterRow = [&] (const char* name, mfbrowse::Chip& prev, mfbrowse::Chip& value, mfbrowse::Chip& next, float y)
    {
        labels.push_back ({ LcdLabel::text, kContentX, y + 4.0f, 104.0f, 14.0f, name });
        place (prev, 126.0f, y, 20.0f, 22.0f);
        place (value, 146.0f, y, 96.0f, 22.0f);
        place (next, 242.0f, y, 20.0f, 22.0f);
    };
    filterRow ("CATEGORY", categoryPrevKey, categoryValueKey, categoryNextKey, 77.0f);
    filterRow ("TAGS", tagPrevKey, tagValueKey, tagNextKey, 101.0f);
    filterRow ("SHOW", scopePrevKey, scopeValueKey, scopeNextKey, 125.0f);

    labels.push_back ({ LcdLabel::rule, kContentX, 150.0f, contentWidth, 1.0f, {} });
    // Carries no text: paint composes the count from shownCount and totalPresets, so a changed
    // count needs a repaint but no new layout.
    labels.push_back ({ LcdLabel::matchCount, kContentX, 153.0f, contentWidth, 16.0f, {} });
    listTop = kListTop;

    // Lays chips out row by row in equal columns and returns the y just below the last row, where
    // the next item can go.
    const auto grid = [&] (std::vector<std::unique_ptr<mfbrowse::Chip>>& chips, int columns, float y, bool stretchLast)
    {
        // Rounded down to whole design units with 2-unit gaps: three columns give floor(236 / 3) =
        // 78, two give 119.
        const float cw = std::floor ((contentWidth - 2.0f * (float) (columns - 1)) / (float) columns);
        for (int k = 0; k < (int) chips.size(); ++k)
        {
            const int column = k % columns, row = k / columns;
            const float x = kContentX + (cw + 2.0f) * (float) column;
            // With stretchLast the final chip takes the rest of its row: in the second of three
            // columns it is 240 - 80 = 160 wide instead of 78.
            const bool last = stretchLast && k == (int) chips.size() - 1;
            place (*chips[(size_t) k], x, y + 22.0f * (float) row, last ? contentWidth - (cw + 2.0f) * (float) column : cw, 20.0f);
        }
        const int count = (int) chips.size();
        // Rounds the number of rows up: seven chips in three columns make three rows, 66 units. No
        // chips make none, and y comes back unchanged.
        return y + 22.0f * (float) ((count + columns - 1) / columns);
    };

    // openChoiceList is 0 for categories, 1 for tags, 2 for scopes and -1 for none. The chips take
    // the preset list's place from listTop down.
    if (openChoiceList == 0)
        grid (categoryChips, 3, listTop, false);
    else if (openChoiceList == 1)
    {
        const float end = grid (tagChips, 3, listTop, true);
        place (doneKey, kContentX, end + 4.0f, contentWidth, 22.0f);
    }
    else if (openChoiceList == 2)
        grid (scopeChips, 2, listTop, false);

    // Only whole rows are counted, so the last one is not cut off above the keys. With three rows
    // of keys, 735 - 92 - 1.2 - 4 - 172 = 465.8, which holds eleven rows of 42.
    const int rowsThatFit = (int) std::floor ((kPanelBottom - keyBlockHeight - 1.2f - 4.0f - listTop) / kRowHeight);
    // At least one row high, even if the keys leave no room or the count turns negative.
    const float listHeight = juce::jmax ((float) rowsThatFit * kRowHeight, kRowHeight);
    // Placed without being shown, since its visibility depends on openChoiceList and is set last.
    place (list, 19.0f, listTop, 244.0f, listHeight, false);
    list.setRowHeight (juce::roundToInt (kRowHeight * s));
    list.getViewport()->setScrollBarThickness (juce::roundToInt (4.0f * s));
    list.setVisible (openChoiceList == -1);
}

// Works in two passes: it first breaks the keys into rows in their fixed order by caption width,
// then places each row. Only bounds are set here, not visibility.
void PresetDrawer::layoutKeys (float c)
{
    mfbrowse::Chip* keys[] = { &prevKey, &nextKey, &favKey, &undoKey, &closeKey, &loadFileKey, &addPackKey, &saveAsKey,
                               &renameKey, &deleteKey };
    // Each key is kept with its natural width. Starting with one empty row makes back() valid for
    // the first key.
    std::vector<std::vector<std::pair<mfbrowse::Chip*, float>>> keyRows (1);
    float rowWidth = 0.0f;
    for (auto* key : keys)
    {
        const float w = dotTextWidth (key->caption, c) + 6.0f;
        auto& row = keyRows.back();
        // The first row may hold four keys, later ones three, provided their widths fit.
        const size_t limit = keyRows.size() == 1 ? 4 : 3;
        // A key wider than the limit still goes into an empty row; without the first test it would
        // leave a blank row behind that adds height.
        if (! row.empty() && (row.size() >= limit || rowWidth + kKeyGap + w > kKeyRowLimit))
        {
            keyRows.emplace_back();
            rowWidth = 0.0f;
        }
        // Fetched again because emplace_back can move the rows in memory, which would leave the
        // reference taken above dangling.
        auto& current = keyRows.back();
        rowWidth += (current.empty() ? 0.0f : kKeyGap) + w;
        current.emplace_back (key, w);
    }

    // Three rows give 3 * 28 + 8 = 92. The first then starts at 735 - 92 + 6 = 649 and the last
    // ends at 729, six units above the panel's bottom.
    keyBlockHeight = (float) keyRows.size() * kKeyRowStep + 8.0f;
    const float ky = kPanelBottom - keyBlockHeight + 6.0f;
    const float s = scale;
    const auto place = [s] (juce::Component& k, float x, float y, float w)
    {
        k.setBounds (juce::roundToInt (x * s), juce::roundToInt (y * s), juce::roundToInt (w * s), juce::roundToInt (kKeyHeight * s));
    };

    const bool allThrees = std::all_of (keyRows.begin(), keyRows.end(), [] (const auto& row) { return row.size() == 3; });
    float widest[3] = { 0.0f, 0.0f, 0.0f };
    if (allThrees)
        for (const auto& row : keyRows)
            for (size_t i = 0; i < 3; ++i)
                widest[i] = juce::jmax (widest[i], row[i].second);
    const float b = (kColumnsWidth - widest[0] - widest[1] - widest[2]) / 3.0f;

    for (size_t r = 0; r < keyRows.size(); ++r)
    {
        const float y = ky + kKeyRowStep * (float) r;
        const auto& row = keyRows[r];
        if (allThrees && b >= 0.0f)
        {
            float x = kKeysLeft;
            for (size_t i = 0; i < 3; ++i)
            {
                place (*row[i].first, x, y, widest[i] + b);
                x += widest[i] + b + kKeyGap;
            }
            continue;
        }
        float sum = 0.0f;
        for (const auto& key : row)
            sum += key.second;
        const float n = (float) row.size();
        // Shares the spare width equally: three keys totalling 180 get (255.6 - 8 - 180) / 3,
        // about 22.5 each. The clamp matters for a row at or over the limit, whose keys keep their
        // natural widths instead of shrinking.
        const float extra = juce::jmax (0.0f, (kSpreadWidth - kKeyGap * (n - 1.0f) - sum) / n);
        float x = kKeysLeft;
        for (const auto& key : row)
        {
            place (*key.first, x, y, key.second + extra);
            x += key.second + extra + kKeyGap;
        }
    }
}

void PresetDrawer::paint (juce::Graphics& g)
{
    const float s = scale;
    if (s <= 0.0f)
        return;
    const auto scaled = [s] (float x, float y, float w, float h) { return juce::Rectangle<float> (x, y, w, h) * s; };

    drawMenuBezel (g, editor, getLocalBounds().toFloat(), kFrame, keyBlockHeight, s);
    // The title stops 8 units before the close key, whose pixel width is divided by s to get back
    // to design units.
    drawDotText (g, "PRESETS", scaled (kContentX, 19.0f, contentWidth - (float) topCloseKey.getWidth() / s - 8.0f, 24.0f),
                 2.0f * s, juce::Justification::centredLeft, LcdPalette::bright, labelGlow(), 2.0f * s);
    g.setColour (LcdPalette::rule);
    g.fillRect (scaled (kContentX, 47.0f, contentWidth, 1.0f));
    paintSearchLine (g);

    for (const auto& label : labels)
    {
        const auto area = scaled (label.x, label.y, label.w, label.h);
        if (label.kind == LcdLabel::rule)
        {
            g.setColour (LcdPalette::rule);
            g.fillRect (area);
        }
        else if (label.kind == LcdLabel::text)
            drawDotText (g, label.label, area, 2.0f * s, juce::Justification::centredLeft, LcdPalette::label, none, 2.0f * s);
        else
        {
            // Reads like "12 OF 340" while presets are filtered out, and is the bare total when
            // all are shown or the rows have not been built yet.
            const auto text = rowsBuilt && shownCount != totalPresets
                                ? juce::String (shownCount) + " OF " + juce::String (totalPresets)
                                : juce::String (totalPresets);
            drawDotText (g, text, area, 2.0f * s, juce::Justification::centredLeft, LcdPalette::bright, labelGlow(), 2.0f * s);
        }
    }

    // The message is drawn where the list rows would be, so it has to wait until the rows are
    // built and stay away while a choice list covers that area.
    if (visibleRows.empty() && rowsBuilt && openChoiceList == -1)
    {
        const auto message = scope == scopeFavourites ? "NO FAVOURITES YET"
                           : scope == scopeUser       ? "NO PRESETS OF YOUR OWN YET"
                                                      : "NO PRESETS MATCH";
        const auto lines = wrapLcdText (message, contentWidth, snapToPixels (2.0f * s) / s);
        for (int i = 0; i < lines.size(); ++i)
            drawDotText (g, lines[i], scaled (kContentX, listTop + 6.0f + 18.0f * (float) i, contentWidth, 16.0f), 2.0f * s,
                         juce::Justification::centred, LcdPalette::text, none, 2.0f * s);
    }
}

juce::Rectangle<int> PresetDrawer::searchLineArea() const
{
    // The line is drawn inside the search box, its selection bar a dot cell above and
    // below the text and its glow a little beyond: the box grown by two design pixels.
    return searchBox.getBounds().expanded (juce::roundToInt (2.0f * scale) + 1);
}

// Draws the prompt, typed text, selection and caret in dots, taking the text, caret position and
// highlighted range from searchBox at each paint.
void PresetDrawer::paintSearchLine (juce::Graphics& g)
{
    const float s = scale;
    // In pixels, unlike the cell in resized, as is everything else in this method.
    const float a = snapToPixels (2.0f * s);
    const auto box = searchBox.getBounds().toFloat();
    // Centres text seven cells high in the box.
    const float ty = box.getY() + box.getHeight() / 2.0f - 3.5f * a;
    const auto glow = labelGlow();
    float x0 = drawDotTextAt (g, "FIND> ", box.getX(), ty, a, LcdPalette::bright, glow) + a;

    const auto t = searchBox.getText();
    const bool focused = searchBox.hasKeyboardFocus (true);
    if (t.isEmpty() && ! focused)
    {
        drawDotText (g, "/ TO TYPE", box, 2.0f * s, juce::Justification::centredRight, LcdPalette::label, none, 2.0f * s);
        return;
    }

    juce::Graphics::ScopedSaveState state (g);
    // Clips to the part right of the prompt, so text shifted left for a long query does not run
    // over it. The width is kept from going negative in a narrow box.
    g.reduceClipRegion (juce::roundToInt (x0 - a), juce::roundToInt (box.getY()),
                        juce::roundToInt (juce::jmax (box.getRight() - (x0 - a), 0.0f)), juce::roundToInt (box.getHeight()));
    // The pixel offset of character i from the start of the text: the width of what precedes it
    // plus a one-cell gap, or zero at the start.
    const auto xOf = [&] (int i) { return i <= 0 ? 0.0f : dotTextWidth (t.substring (0, i), a) + a; };
    const int caret = searchBox.getCaretPosition();
    // Shifts the text left just enough to keep six cells free at the caret. With a = 2, x0 = 90,
    // the caret 200 along and the box ending at 262, that is 200 + 90 + 12 - 262 = 40 pixels. No
    // scroll position is stored.
    const float overshoot = xOf (caret) + x0 + 6.0f * a - box.getRight();
    if (overshoot > 0.0f)
        x0 -= overshoot;

    const auto range = searchBox.getHighlightedRegion();
    if (! range.isEmpty() && focused)
    {
        const int from = range.getStart(), to = range.getEnd();
        g.setColour (LcdPalette::bright);
        // The bar is nine cells high, one more than the text above and below, and starts half a
        // cell early so that it sits evenly in the gaps between characters.
        g.fillRect (x0 + xOf (from) - a / 2.0f, ty - a, xOf (to) - xOf (from), 9.0f * a);
        drawDotTextAt (g, t.substring (0, from), x0, ty, a, LcdPalette::bright, glow);
        drawDotTextAt (g, t.substring (from, to), x0 + xOf (from), ty, a, LcdPalette::screen, none);
        drawDotTextAt (g, t.substring (to), x0 + xOf (to), ty, a, LcdPalette::bright, glow);
        return;
    }
    drawDotTextAt (g, t, x0, ty, a, LcdPalette::bright, glow);
    if (focused)
        drawDotTextAt (g, "_", x0 + xOf (caret), ty, a, LcdPalette::bright, glow);
}

//==============================================================================
// The list rows.

int PresetDrawer::getNumRows()
{
    // visibleRows holds indices into rows, pack headers included, so a list row number must go
    // through it to reach its PresetRow.
    return (int) visibleRows.size();
}

// Joins as many whole tags as fit. cellSize and maxWidth must be in the same unit; the row painter
// passes pixels.
juce::String PresetDrawer::rowTagText (const PresetRow& row, float cellSize, float maxWidth) const
{
    juce::String text = isOwnPreset (row) ? "USER" : "";
    // A row of the user's own that belongs to no pack lists no tags here.
    if (! row.isOwn || row.pack.isNotEmpty())
        for (const auto& tag : row.tags)
        {
            const auto candidate = text.isEmpty() ? tag : text + " " + tag;
            // Stops at the first tag that does not fit, even if a later one is shorter, so what is
            // shown is the beginning of the tag list.
            if (dotTextWidth (candidate, cellSize) > maxWidth)
                break;
            text = candidate;
        }
    // Catches the case where the starting word alone is already too wide: nothing is returned
    // rather than text that overflows.
    return dotTextWidth (text, cellSize) > maxWidth ? juce::String() : text;
}

void PresetDrawer::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    const auto* found = rowAt (rowNumber);
    if (found == nullptr)
        return;
    const auto& row = *found;
    const float s = scale;
    const float w = (float) width, h = (float) height;
    // Leaves 7 units on the right, clear of the 4-unit scroll bar, and 2 below as a gap between
    // rows.
    const float W = juce::jmax (0.0f, w - 7.0f * s), H = juce::jmax (0.0f, h - 2.0f * s);
    // Mind the mixed units: x and y are design units, but the width tw is already in pixels.
    const auto dot = [&] (const juce::String& text, float x, float y, float tw, juce::Colour ink, juce::Colour glow)
    {
        drawDotText (g, text, { x * s, y * s, tw, 16.0f * s }, 2.0f * s, juce::Justification::centredLeft, ink, glow, 2.0f * s);
    };

    if (row.isHeader)
    {
        g.setColour (LcdPalette::rule.withAlpha (0.45f));
        g.fillRect (0.0f, 0.0f, w - 7.0f * s, h - 2.0f * s);
        g.setColour (LcdPalette::amber);
        g.fillRect (0.0f, 0.0f, 3.0f * s, h - 2.0f * s);
        dot (toLcdCharset (row.name), 10.0f, 2.0f, w - 21.0f * s, LcdPalette::amber, none);
        dot (toLcdCharset ("BY " + row.author), 10.0f, 20.0f, w - 21.0f * s, LcdPalette::text, none);
        return;
    }

    const auto current = processor.getPresetBookkeeping();
    // A factory row is matched by index, and only while no preset name is set. Other rows need
    // both name and pack to match, since the same name can occur in two packs.
    const bool isCurrent = ! row.isOwn ? current.presetName.isEmpty() && row.factoryIndex == current.factoryIndex
                                       : current.presetName.isNotEmpty() && row.name == current.presetName
                                             && row.pack == current.packName;
    juce::Colour ink = LcdPalette::bright, glow = labelGlow();
    if (rowIsSelected)
    {
        g.setColour (LcdPalette::bright);
        g.fillRoundedRectangle (0.0f, 0.0f, W, H, s);
        ink = LcdPalette::screen;
        glow = none;
    }
    else
    {
        g.setColour (LcdPalette::rule.withAlpha (0.55f));
        g.fillRect (0.0f, h - s, W, s);
    }

    if (isCurrent)
        dot (">", 3.0f, 2.0f, 14.0f * s, ink, glow);
    const bool starred = isFavourite (row);
    // Drawn from 16 to 30, inside the strip where listBoxItemClicked takes a click as a change of
    // favourite.
    dot (starred ? "*" : "^", 16.0f, 2.0f, 14.0f * s,
         rowIsSelected ? LcdPalette::screen : starred ? LcdPalette::amber : kStarGreen, none);

    const bool hasAuthorLine = row.factoryIndex >= 0 && row.author.isNotEmpty();
    const auto authorColour = rowIsSelected ? LcdPalette::amber.darker (0.6f) : LcdPalette::amber;
    if (hasAuthorLine)
    {
        g.setColour (authorColour);
        g.fillRect (0.0f, 0.0f, 3.0f * s, H);
    }

    const float d = snapToPixels (2.0f * s);
    const float A = W - 36.0f * s;
    // A name too long for one line takes the second as well, so the row shows no author or tags;
    // anything past two lines is dropped.
    if (dotTextWidth (row.name, d) > A)
    {
        const auto lines = wrapLcdText (row.name, A, d);
        for (int i = 0; i < juce::jmin (2, lines.size()); ++i)
            dot (lines[i], 32.0f, 2.0f + 18.0f * (float) i, A, ink, glow);
        return;
    }

    drawLcdLabel (g, row.name, { 32.0f * s, 2.0f * s, A, 16.0f * s }, 2.0f * s, juce::Justification::centredLeft, ink,
                  ! rowIsSelected, 2.0f * s);

    // The second line starts at 44 instead of 32, so it is 12 units narrower and ends at the same
    // right edge as the name.
    const float B = A - 12.0f * s;
    const auto tagColour = rowIsSelected ? LcdPalette::screen : isOwnPreset (row) ? LcdPalette::amber : kTagGreen;
    if (hasAuthorLine)
    {
        const auto byLine = toLcdCharset ("BY " + row.author);
        const float byWidth = dotTextWidth (byLine, d);
        dot (byLine, 44.0f, 20.0f, B, authorColour, none);
        // A copy, so that dropping the tag affects only what is drawn and the stored row keeps its
        // tags.
        auto withoutProducer = row;
        withoutProducer.tags.removeString (kProducerTag);
        // Goes negative when the by line fills the row; rowTagText then returns an empty string
        // and no tags are drawn.
        const float room = B - byWidth - 10.0f * s;
        const auto tagText = rowTagText (withoutProducer, d, room);
        if (tagText.isNotEmpty())
            drawDotText (g, tagText, { 44.0f * s + byWidth + 10.0f * s, 20.0f * s, room, 16.0f * s }, 2.0f * s,
                         juce::Justification::centredLeft, tagColour, none, 2.0f * s);
    }
    else
        dot (rowTagText (row, d, B), 44.0f, 20.0f, B, tagColour, none);
}

// The row as spoken text for accessibility clients. A factory preset reads as name, category,
// author, tags and then "favourite", leaving out what it lacks.
juce::String PresetDrawer::getNameForRow (int rowNumber)
{
    const auto* found = rowAt (rowNumber);
    if (found == nullptr)
        return {};
    const auto& row = *found;
    if (row.isHeader)
        return "Pack " + row.name + " by " + row.author;

    // The pack test comes first because rows from packs can have isOwn set too, and would
    // otherwise be announced as the user's own.
    auto text = row.name + ", ";
    if (row.pack.isNotEmpty())
        text << "from the pack " << row.pack << " by " << row.author;
    else if (row.isOwn)
        text << "your own preset";
    else
        text << row.category.toLowerCase();
    if (row.factoryIndex >= 0 && row.author.isNotEmpty())
        text << ", by " << row.author;
    if (! row.tags.isEmpty())
        text << ", " << row.tags.joinIntoString (" ").toLowerCase();
    if (isFavourite (row))
        text << ", favourite";
    return text;
}

void PresetDrawer::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() || e.mods.isPopupMenu())
        return;
    const auto* found = rowAt (row);
    if (found == nullptr || found->isHeader)
        return;
    // The event is in pixels, so the column is scaled: at scale 1.5 a click left of x = 45 toggles
    // the star, and one further right loads the preset.
    if ((float) e.x < kStarColumn * scale)
        toggleFavourite (row);
    else
        loadRow (row);
}

// Keeps the selection off pack headers by passing it on to the nearest preset row, first in the
// direction of travel and then the other way.
void PresetDrawer::selectedRowsChanged (int lastRowSelected)
{
    const int r = lastRowSelected;
    const auto isHeaderAt = [this] (int n) { return rows[(size_t) visibleRows[(size_t) n]].isHeader; };
    if (r >= 0 && r < (int) visibleRows.size() && isHeaderAt (r))
    {
        // Moving up from row 5 to a header at 4 goes on to row 3. At a header in row 0 nothing
        // lies above, so the second pass goes down to row 1.
        const int direction = r < lastSelectedRow ? -1 : 1;
        for (const int dir : { direction, -direction })
            for (int n = r + dir; n >= 0 && n < (int) visibleRows.size(); n += dir)
                if (! isHeaderAt (n))
                {
                    lastSelectedRow = r;
                    // This calls back into the method for the new row, which records it and
                    // updates the buttons, hence the return straight after.
                    list.selectRow (n, false, true);
                    return;
                }
    }
    lastSelectedRow = r;
    updateButtons();
}

void PresetDrawer::deleteKeyPressed (int)
{
    deleteSelected();
}

void PresetDrawer::returnKeyPressed (int lastRowSelected)
{
    loadRow (lastRowSelected);
}

void PresetDrawer::textEditorTextChanged (juce::TextEditor&)
{
    searchQuery = searchBox.getText();
    applyFilters (true);
}

void PresetDrawer::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Also protects the read of visibleRows[0] below.
    if (visibleRows.empty())
        return;
    // Without a selection, Return loads the first result, stepping past a pack header at the top
    // because a header is not a preset.
    if (const int selected = list.getSelectedRow (0); selected >= 0)
        loadRow (selected);
    else
        loadRow (rows[(size_t) visibleRows[0]].isHeader ? 1 : 0);
}

// Escape works in two stages: the first press empties the search, and the next closes the drawer
// and returns the focus to the editor's preset key.
void PresetDrawer::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    if (searchBox.getText().isNotEmpty())
    {
        // Passing false suppresses the change message, so textEditorTextChanged does not run and
        // the query and filters have to be brought up to date here.
        searchBox.setText ({}, false);
        searchQuery = {};
        applyFilters (true);
    }
    else if (isOpen)
        close (true);
}
