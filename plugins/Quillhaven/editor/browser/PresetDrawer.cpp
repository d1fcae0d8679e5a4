#include "PresetDrawer.h"

#include "PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "editor/lcd/LcdPalette.h"
#include "editor/lcd/LcdText.h"
#include "presets/FactoryLibrary.h"

namespace
{
    constexpr float kPad = 12.0f;
    constexpr float kCorner = 6.0f;
    constexpr float kCell = 1.6f;
    // The category every fresh preset starts from; it is not a kind of sound to browse.
    const char* const kInitCategory = "Init";
}

PresetDrawer::PresetDrawer (MoonforgeEditor& e, MoonforgeProcessor& p) : editor (e), processor (p)
{
    setTitle ("Preset browser");
    setDescription ("Every factory preset and your own: search, category and tag filters, favourites, and the list.");
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus (false);
    setVisible (false);
    applyFilters();
}

void PresetDrawer::applyFilters()
{
    visibleRows.clear();
    const auto& presets = getFactoryLibrary().presets;
    for (int i = 0; i < presets.size(); ++i)
        if (categoryFilter.isEmpty() || presets.getReference (i).category == categoryFilter)
            visibleRows.push_back (i);
}

void PresetDrawer::open()
{
    isOpen = true;
    setVisible (true);
    toFront (false);
    repaint();
    editor.announce ("Preset browser, " + juce::String (getFactoryLibrary().presets.size()) + " presets.",
                     juce::AccessibilityHandler::AnnouncementPriority::high);
}

void PresetDrawer::close (bool focusPresetKey)
{
    if (! isOpen)
        return;
    isOpen = false;
    setVisible (false);
    if (focusPresetKey)
        editor.presetKey.grabKeyboardFocus();
}

int PresetDrawer::findCurrentPresetRow() const
{
    const auto current = processor.getPresetBookkeeping();
    if (current.presetName.isNotEmpty())
        return -1;
    for (size_t i = 0; i < visibleRows.size(); ++i)
        if (visibleRows[i] == current.factoryIndex)
            return (int) i;
    return -1;
}

void PresetDrawer::loadRow (int visibleRow)
{
    if (visibleRow < 0 || visibleRow >= (int) visibleRows.size())
        return;
    processor.loadFactoryPreset (visibleRows[(size_t) visibleRow]);
    editor.presetLoaded();
    repaint();
}

void PresetDrawer::stepPreset (int delta)
{
    const int n = (int) visibleRows.size();
    if (n == 0)
        return;
    const int c = findCurrentPresetRow();
    loadRow (c >= 0 ? (n + c + delta % n) % n : (delta <= 0 ? n - 1 : 0));
}

void PresetDrawer::stepCategory (int delta)
{
    const auto& library = getFactoryLibrary();
    juce::StringArray used;
    for (const auto& category : library.vocabularyCategories)
    {
        if (category == kInitCategory)
            continue;
        for (const auto& preset : library.presets)
            if (preset.category == category)
            {
                used.add (category);
                break;
            }
    }
    if (used.isEmpty())
        return;

    auto current = categoryFilter;
    if (current.isEmpty())
        if (const int row = findCurrentPresetRow(); row >= 0)
            current = library.presets.getReference (visibleRows[(size_t) row]).category;

    const int n = used.size();
    const int k = used.indexOf (current);
    const int next = k >= 0 ? (k + delta % n + n) % n : (delta <= 0 ? n - 1 : 0);
    categoryFilter = used[next];
    applyFilters();
    loadRow (0);
}

void PresetDrawer::currentPresetChanged()
{
    if (isOpen)
        repaint();
}

bool PresetDrawer::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! key.getModifiers().isAnyModifierKeyDown())
    {
        close (true);
        return true;
    }
    return false;
}

void PresetDrawer::paint (juce::Graphics& g)
{
    const float s = editor.getScale();
    const auto area = getLocalBounds().toFloat();
    g.setColour (LcdPalette::screen);
    g.fillRoundedRectangle (area, kCorner * s);
    g.setColour (LcdPalette::rule);
    g.drawRoundedRectangle (area.reduced (0.5f), kCorner * s, 1.5f * s);

    const float w = area.getWidth() - 2.0f * kPad * s;
    drawDotText (g, "PRESETS", { kPad * s, kPad * s, w, 16.0f * s }, 2.0f * s, juce::Justification::centredLeft,
                 LcdPalette::bright, LcdPalette::glow.withAlpha (0.2f), kCell * s);
    drawDotText (g, shownPresetName (processor), { kPad * s, (kPad + 28.0f) * s, w, 14.0f * s }, kCell * s,
                 juce::Justification::centredLeft, LcdPalette::text, {}, kCell * s);
    if (categoryFilter.isNotEmpty())
        drawDotText (g, categoryFilter, { kPad * s, (kPad + 48.0f) * s, w, 14.0f * s }, kCell * s,
                     juce::Justification::centredLeft, LcdPalette::label, {}, kCell * s);
}
