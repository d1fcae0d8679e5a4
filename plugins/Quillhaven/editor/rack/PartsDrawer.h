#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class MoonforgeEditor;
class DrawerPart;

// Where the drawer's tiles go: a grid of one or two columns, centred in the drawer's box
// with gaps of kTileGap design pixels, each tile the slot's plate at one scale (never
// above 1). Two columns are taken only when they let the tiles grow.
namespace drawerlayout
{
    constexpr float kTileGap = 10.0f;

    struct Fit
    {
        float plateScale = 1.0f;
        int columns = 1;
    };

    // The scale and columns for n tiles of a plate size in a box.
    Fit fitTiles (juce::Rectangle<float> box, juce::Point<float> plateSize, int n);
    // Tile i of n in that grid, design pixels.
    juce::Rectangle<float> tileRect (juce::Rectangle<float> box, juce::Point<float> plateSize, int n, Fit fit, int i);
}

// The panel over the face's left column in which the module of one slot is chosen: a
// tile for every module of the slot's family, in the drawer's order, and one for the
// empty bay. A tile is put into the slot by a click, Return or Space, the screen reader's
// press, or dragged onto any slot of the family. Closed (slot -1) and hidden until a
// plate opens it.
class PartsDrawer : public juce::Component
{
public:
    explicit PartsDrawer (MoonforgeEditor& editor);
    ~PartsDrawer() override;

    struct PartEntry
    {
        juce::String name;
        // "module" + the module's art word when that art exists; empty otherwise.
        juce::String artKey;
        // The module's number in its family; -1 when the catalogue has none of that name,
        // and for the empty bay.
        int module = -1;
        bool isEmptyBay = false;

        // The empty bay and every module with sound can go into a slot.
        bool canBePut() const noexcept { return isEmptyBay || module > 0; }
        // The entry stands for what the slot holds now.
        bool isCurrent (int slotModule) const noexcept { return isEmptyBay ? slotModule == 0 : module > 0 && module == slotModule; }
    };

    // Fills the drawer for a slot, shows it, focuses the slot's current part and
    // announces it.
    void rebuild (int slot);
    bool isOpen() const noexcept { return slot >= 0; }
    // Hides the drawer; with refocus the closed slot's plate takes the keyboard focus.
    void close (bool refocus);
    // Keyboard focus to tile i when it exists and is showing.
    void focusTile (int i);

    // The area the tiles are laid out in, design pixels of the face.
    juce::Rectangle<float> box() const;
    // The design rectangle of tile i; empty while the drawer is closed.
    juce::Rectangle<float> tileRect (int i) const;
    // The drawer slot's plate size, design pixels.
    juce::Point<float> plateSize() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

    MoonforgeEditor& editor;
    int slot = -1;
    std::vector<PartEntry> entries;
    float plateScale = 1.0f;
    int columns = 1;
    std::vector<std::unique_ptr<DrawerPart>> tiles;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PartsDrawer)
};

// The editor's part operations: the drawer opened for a slot, a part put into a slot,
// and the drag of a tile with its ghost over the dimmed face. They work on the editor's
// part-drag state (draggedPart, ghostRect, ghostGrab, targetSlot). Points are in the
// editor's component pixels.
namespace partdrag
{
    void openDrawer (MoonforgeEditor& editor, int slot);
    void put (MoonforgeEditor& editor, int entry, int slot);
    void begin (MoonforgeEditor& editor, int entry, juce::Point<int> pointer, juce::Point<float> grab);
    void drag (MoonforgeEditor& editor, juce::Point<int> pointer);
    void drop (MoonforgeEditor& editor);
    void cancel (MoonforgeEditor& editor);
}
