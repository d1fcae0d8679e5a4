/*
 * Shows the selected item as a frame of named art when the kit has it, else as a normal combo box,
 * and in cycleOnClick mode a click steps through the items instead of opening the list.
 */
#include "Selector.h"

#include "../Palette.h"

namespace qk
{
    Selector::Selector (const juce::String& title, int modeToUse) : juce::ComboBox (juce::String()), mode (modeToUse)
    {
        setTitle (title);
        setDescription (title);
    }

    void Selector::setArtKit (ArtKit* newKit, const juce::String& newArtName)
    {
        kit = newKit;
        artName = newArtName;
        // The art replaces the item's text, so the text is made transparent. The colour is chosen
        // only here, at the time of the call.
        setColour (juce::ComboBox::textColourId, hasArt() ? juce::Colours::transparentBlack : Palette::text);
        repaint();
    }

    bool Selector::hasArt() const
    {
        return kit != nullptr && kit->find (artName) != nullptr;
    }

    void Selector::paint (juce::Graphics& g)
    {
        if (hasArt())
        {
            const int n = kit->docs.frames (artName, juce::jmax (1, getNumItems()));
            // No selection (index -1) shows frame 0, and an item beyond the strip shows its last
            // frame.
            const int frame = juce::jmin (n - 1, juce::jmax (0, getSelectedItemIndex()));
            if (drawArtFrame (kit->find (artName), g, getLocalBounds().toFloat(), kit->drawScale (g), frame, n))
                return;
        }

        juce::ComboBox::paint (g);
    }

    void Selector::mouseDown (const juce::MouseEvent& e)
    {
        const int items = getNumItems();
        // The step wraps round: with three items, index 2 goes to 0. A right click or an empty
        // list goes to the base class, which also keeps the remainder below from dividing by zero.
        if (mode == cycleOnClick && ! e.mods.isRightButtonDown() && items > 0)
        {
            // An empty selection (index -1) steps to the first item.
            setSelectedItemIndex ((getSelectedItemIndex() + 1) % items, juce::sendNotificationSync);
            return;
        }

        juce::ComboBox::mouseDown (e);
    }
}
