/*
 * Sizes and lays out a grid of module tiles for one slot, paints the panel around them, and
 * carries a chosen tile into a slot. Opening runs through rebuild, which sets the slot first, then
 * the entries, then the scale and columns, then the tile components, because each stage reads the
 * one before. A tile's index is also its entry's index, and the drag state stores that index, so
 * entries must not change while a part is dragged. A click and a drop both end in put, which
 * changes the processor, refreshes the slot and closes the drawer.
 */
#include "PartsDrawer.h"

#include "DragGeometry.h"
#include "DrawerPart.h"
#include "RackVocabulary.h"
#include "SlotView.h"
#include "../lcd/LcdPainters.h"
#include "editor/FacePalette.h"
#include "editor/PluginEditor.h"

#include "PluginProcessor.h"
#include "Rack.h"

namespace
{
    // The tiles' box inside the drawer's art, and the larger one of the drawn bezel.
    const juce::Rectangle<float> kArtBox { 18.5f, 50.5f, 260.3f, 764.5f };
    const juce::Rectangle<float> kDrawnBox { 16.0f, 46.0f, 266.0f, 778.0f };
    // Below this a scale counts as none: the tiles would not show.
    constexpr float kLeastScale = 0.0001f;

    // The drawn title: cream glyphs in a band at the top of the bezel.
    const juce::Colour& kTitleColour = FacePalette::cream;
    constexpr float kTitleInset = 16.0f;
    constexpr float kTitleTop = 12.0f;
    constexpr float kTitleHeight = 14.0f;

    constexpr auto kHigh = juce::AccessibilityHandler::AnnouncementPriority::high;

    // A target slot's repaint reaches this far past its plate for its highlight.
    constexpr float kTargetMargin = 12.0f;

    // "SOURCES" gives "Sources", the word of the title art's key.
    juce::String titleWord (int family)
    {
        const juce::String t (familyTitle (family));
        return t.substring (0, 1) + t.substring (1).toLowerCase();
    }
}

namespace drawerlayout
{
    // Tries one column, then two, and keeps the larger scale. With a 260.3 by 764.5 box and 200 by
    // 150 plates, six tiles give 0.79 in one column (height limits) against 0.63 in two (width
    // limits), so one column stays. Ten tiles give 0.45 against 0.63, so two columns win.
    Fit fitTiles (juce::Rectangle<float> box, juce::Point<float> plate, int n)
    {
        const float bw = box.getWidth(), bh = box.getHeight(), pw = plate.x, ph = plate.y;
        if (n <= 0 || pw <= 0.0f || ph <= 0.0f)
            return { 0.0f, 1 };

        // The n tiles share the height left after n - 1 gaps. When the gaps alone exceed the box
        // this goes negative, and the next test turns it into 0.
        float s1 = juce::jmin (1.0f, bw / pw, (bh - (float) (n - 1) * kTileGap) / ((float) n * ph));
        if (! (s1 > kLeastScale))
            s1 = 0.0f;
        Fit fit { s1, 1 };

        // Rounded up, so an odd last tile gets a row of its own: 7 tiles need 4 rows.
        const int rows = (n + 1) / 2;
        const float s2 = juce::jmin (1.0f, (bw - kTileGap) / (2.0f * pw), (bh - (float) (rows - 1) * kTileGap) / ((float) rows * ph));
        // The margin keeps one column on a tie or a difference of mere rounding. A negative s2
        // can't win either, as s1 is at least 0 here.
        if (s2 > s1 + kLeastScale)
            fit = { s2, 2 };
        return fit;
    }

    juce::Rectangle<float> tileRect (juce::Rectangle<float> box, juce::Point<float> plate, int n, Fit fit, int i)
    {
        // Guards the divisions and remainders below against a column count of 0.
        const int c = juce::jmax (1, fit.columns);
        const int rows = (c + n - 1) / c;
        const float w = fit.plateScale * plate.x, h = fit.plateScale * plate.y;
        // Centres the whole block, then steps by column. Two columns of 100 wide tiles make a
        // block of 210, so a 260.3 wide box leaves 25.15 on either side, and tile 3 (column 1)
        // starts 110 further right. A lone last tile keeps to the left column.
        const float x = box.getX() + (box.getWidth() - ((float) (c - 1) * kTileGap + (float) c * w)) / 2.0f
                      + (w + kTileGap) * (float) (i % c);
        // Integer division gives the row: with two columns, tiles 2 and 3 are both in row 1.
        const float y = box.getY() + (box.getHeight() - ((float) (rows - 1) * kTileGap + (float) rows * h)) / 2.0f
                      + (h + kTileGap) * (float) (i / c);
        return { x, y, w, h };
    }
}

PartsDrawer::PartsDrawer (MoonforgeEditor& e) : editor (e)
{
    setTitle ("Parts drawer");
    setDescription ("Every module of one slot's family.");
    // Makes the drawer its own scope for Tab traversal. The drawer takes no focus itself; its
    // tiles do, and keys they leave unhandled reach keyPressed here.
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus (false);
}

// Defined here, where DrawerPart is a complete type: the header only declares it, and the
// unique_ptrs in tiles need the full type to delete it.
PartsDrawer::~PartsDrawer() = default;

juce::Rectangle<float> PartsDrawer::box() const
{
    return editor.findArt ("drawerBox") != nullptr ? kArtBox : kDrawnBox;
}

juce::Point<float> PartsDrawer::plateSize() const
{
    // With no valid slot the size is zero, which fitTiles answers with scale 0 instead of dividing
    // by it.
    if (slot < 0 || slot >= kNumSlots)
        return {};
    const auto r = editor.slots[(size_t) slot]->plateRect;
    return { r.getWidth(), r.getHeight() };
}

juce::Rectangle<float> PartsDrawer::tileRect (int i) const
{
    if (slot < 0)
        return {};
    return drawerlayout::tileRect (box(), plateSize(), (int) entries.size(), { plateScale, columns }, i);
}

void PartsDrawer::rebuild (int s)
{
    // The old tiles leave the component tree before the vector destroys them.
    for (auto& tile : tiles)
        removeChildComponent (tile.get());
    tiles.clear();
    entries.clear();
    // Must be set before the layout below, since plateSize reads the slot's plate and tileRect
    // returns nothing while slot is negative.
    slot = s;
    const int family = getSlotFamily (s);

    for (const char* name : familyModules (family))
    {
        PartEntry entry;
        entry.name = name;
        const auto key = "module" + moduleArtWord (entry.name);
        if (editor.findArt (key) != nullptr)
            entry.artKey = key;
        // Looks the number up by name, as the family's list holds only names. The search starts at
        // 1 because 0 means an empty slot; without a match module stays -1 and canBePut refuses
        // the entry.
        for (int index = 1; index <= kMaxModuleIndex; ++index)
            if (const auto* spec = findModule (family, index); spec != nullptr && entry.name == spec->name)
            {
                entry.module = index;
                break;
            }
        entries.push_back (entry);
    }
    // The empty bay comes last and counts as a tile in the fit. The announcement below subtracts
    // it again: 10 entries are read out as 9 modules.
    entries.push_back ({ "EMPTY", {}, -1, true });

    const auto fit = drawerlayout::fitTiles (box(), plateSize(), (int) entries.size());
    plateScale = fit.plateScale;
    columns = fit.columns;

    for (int i = 0; i < (int) entries.size(); ++i)
    {
        tiles.push_back (std::make_unique<DrawerPart> (*this, editor, i));
        addAndMakeVisible (*tiles.back());
    }

    setTitle ("Parts drawer: " + juce::String (familyTitle (family)));
    setVisible (true);
    // Called directly because setVisible doesn't lay out the tiles, and the drawer's own bounds
    // may not have changed since the last slot.
    resized();
    repaint();

    // Comes after the drawer is visible and laid out, as focusTile ignores tiles that aren't
    // showing. If no entry matches the slot's module, no tile is focused here.
    const int m = editor.processor.getSlotModule (s);
    for (int i = 0; i < (int) entries.size(); ++i)
        if (entries[(size_t) i].isCurrent (m))
            focusTile (i);

    editor.announce ("Parts drawer, " + juce::String (familyTitle (family)).toLowerCase() + " for " + getSlotName (s) + ": "
                         + juce::String ((int) entries.size() - 1) + " modules and the empty bay.",
                     kHigh);
}

void PartsDrawer::close (bool refocus)
{
    if (slot < 0)
        return;
    // Kept for the refocus, since slot is cleared before the drawer is hidden; anything that
    // reacts to the hiding already finds isOpen false. A second call returns at the top. Entries
    // and tiles remain until the next rebuild.
    const int closed = slot;
    slot = -1;
    setVisible (false);
    if (refocus)
        editor.focusPlate (closed);
}

void PartsDrawer::focusTile (int i)
{
    // JUCE expects a component to be showing when it grabs the focus, so a hidden drawer's tiles
    // are passed over.
    if (i >= 0 && i < (int) tiles.size() && tiles[(size_t) i]->isShowing())
        tiles[(size_t) i]->grabKeyboardFocus();
}

void PartsDrawer::resized()
{
    const auto origin = getPosition().toFloat();
    for (int i = 0; i < (int) tiles.size(); ++i)
    {
        // Subtracting the drawer's position makes the bounds local to it: a tile at (30, 90) in a
        // drawer at (12, 40) goes to (18, 50). Width and height are rounded on their own, not from
        // the rounded edges, so tiles of one scale keep one pixel size.
        const auto r = editor.designToComponent (tileRect (i)) - origin;
        tiles[(size_t) i]->setBounds (juce::roundToInt (r.getX()), juce::roundToInt (r.getY()), juce::roundToInt (r.getWidth()),
                                      juce::roundToInt (r.getHeight()));
    }
}

void PartsDrawer::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const float drawScale = editor.kit.drawScale (g);
    const int family = getSlotFamily (slot);

    // A false result means no art was drawn, and painting goes on to the bezel below.
    if (qk::drawArt (editor.findArt ("drawerBox"), g, bounds, drawScale, juce::RectanglePlacement::stretchToFit))
    {
        if (! isOpen())
            return;
        if (auto* title = editor.findArt ("drawerTitle" + titleWord (family)))
        {
            // The title spans the full width and its height follows the art's proportions: 600 by
            // 60 art over 300 pixels is drawn 30 high. The test on the width avoids a division by
            // zero.
            const auto size = title->logicalSize();
            if (size.x > 0)
                qk::drawArt (title, g, { 0.0f, 0.0f, bounds.getWidth(), bounds.getWidth() * (float) size.y / (float) size.x },
                             drawScale, juce::RectanglePlacement::stretchToFit);
        }
        return;
    }

    const float s = editor.getScale();
    drawBezelFallback (g, bounds, s);
    if (isOpen())
        qk::drawGlyphText (g, editor.kit, "PARTS - " + juce::String (familyTitle (family)),
                           { bounds.getX() + kTitleInset * s, bounds.getY() + kTitleTop * s,
                             bounds.getWidth() - 2.0f * kTitleInset * s, kTitleHeight * s },
                           juce::Justification::centredLeft, drawScale, kTitleColour);
}

bool PartsDrawer::keyPressed (const juce::KeyPress& key)
{
    // Only a plain Escape is consumed; other keys return false and pass on to the parent.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! key.getModifiers().isAnyModifierKeyDown())
    {
        close (true);
        return true;
    }
    return false;
}

//==============================================================================
namespace partdrag
{
    void openDrawer (MoonforgeEditor& editor, int slot)
    {
        if (slot < 0 || slot >= kNumSlots)
            return;
        // Other modes and drags end before the rebuild. The part drag in particular must, because
        // draggedPart is an index into the entries that rebuild replaces.
        editor.closeZoom();
        editor.setRoutingView (false);
        editor.endPlateDrag();
        editor.cancelPartDrag();
        editor.presetDrawer.close (false);
        editor.partsDrawer.rebuild (slot);
        editor.showSlotStatus (slot);
    }

    // Module numbers count within a family, so t must belong to the drawer's family. That isn't
    // checked here; drop gets its slot from the editor's target search.
    void put (MoonforgeEditor& editor, int e, int t)
    {
        auto& drawer = editor.partsDrawer;
        if (! drawer.isOpen() || e < 0 || e >= (int) drawer.entries.size() || t < 0 || t >= kNumSlots)
            return;

        // A copy, so the entry stays valid whatever the calls below do to the drawer.
        const auto entry = drawer.entries[(size_t) e];
        // The drawer stays open after this message, so another tile can be chosen.
        if (! entry.canBePut())
        {
            editor.showStatusMessage (entry.name + " NO SOUND YET");
            editor.announce (entry.name + " has no sound yet.", kHigh);
            return;
        }

        auto& processor = editor.processor;
        // The empty bay's entry carries -1, while the processor's number for an empty slot is 0.
        const int incoming = entry.isEmptyBay ? 0 : entry.module;
        // Choosing the part already in the slot leaves the processor untouched, but still closes
        // the drawer and announces the slot.
        if (incoming != processor.getSlotModule (t))
            processor.setSlotModule (t, incoming);
        editor.slots[(size_t) t]->refresh (true);
        // Closed without refocus because the part may have gone to another slot than the drawer's:
        // opened for slot 2 and dropped on slot 5, the focus belongs on 5.
        drawer.close (false);
        editor.showSlotStatus (t);
        editor.focusPlate (t);
        editor.announce (juce::String (getSlotName (t)) + ": "
                             + MoonforgeProcessor::getModuleDisplayName (t, processor.getSlotModule (t)),
                         kHigh);
    }

    void begin (MoonforgeEditor& editor, int e, juce::Point<int> pointer, juce::Point<float> grab)
    {
        auto& drawer = editor.partsDrawer;
        if (! drawer.isOpen() || e < 0 || e >= (int) drawer.entries.size() || ! drawer.entries[(size_t) e].canBePut())
            return;

        // Set before drag is called below, which returns at once while draggedPart is negative.
        editor.draggedPart = e;
        editor.ghostGrab = grab;
        editor.targetSlot = -1;
        editor.showDragVeil (true);
        editor.ghost.setVisible (true);
        editor.ghost.toFront (false);
        // Places the ghost and finds the first target right away, without waiting for the next
        // mouse movement.
        drag (editor, pointer);
        editor.repaintSlots();
    }

    void drag (MoonforgeEditor& editor, juce::Point<int> p)
    {
        if (editor.draggedPart < 0)
            return;

        const auto size = editor.partsDrawer.plateSize();
        const auto d = draggeometry::toDesign (p, editor.getFittedArea().getPosition(), editor.getScale());
        // The grab is a fraction of the plate, so it holds for the small tile and the full-size
        // ghost alike. With the pointer at (300, 200), a 200 by 100 plate and a grab of (0.25,
        // 0.5), the ghost's corner is (250, 150) before keepOnFace.
        const auto at = draggeometry::keepOnFace ({ d.x - size.x * editor.ghostGrab.x, d.y - size.y * editor.ghostGrab.y }, size);
        editor.ghostRect = { at.x, at.y, size.x, size.y };
        editor.placeGhost();

        // Looked up after the ghost has moved. Only a change of target repaints, and then both the
        // old and the new slot, so one loses its highlight as the other gains it.
        const int t = editor.dropTargetSlot();
        if (t != editor.targetSlot)
        {
            for (const int changed : { editor.targetSlot, t })
                if (changed >= 0)
                    editor.repaintDesign (editor.slots[(size_t) changed]->plateRect, kTargetMargin);
            editor.targetSlot = t;
        }
    }

    void drop (MoonforgeEditor& editor)
    {
        if (editor.draggedPart < 0)
            return;
        // Entry and target are read before cancel, which clears the drag state. With no target the
        // drag just ends and the drawer stays open.
        const int e = editor.draggedPart;
        const int t = editor.dropTargetSlot();
        cancel (editor);
        if (t >= 0)
            put (editor, e, t);
    }

    void cancel (MoonforgeEditor& editor)
    {
        // Makes a call without a drag harmless, so openDrawer can cancel unconditionally.
        if (editor.draggedPart < 0)
            return;
        editor.draggedPart = -1;
        editor.targetSlot = -1;
        editor.hideDragVeil();
        editor.ghost.setVisible (false);
        editor.repaintSlots();
    }
}
