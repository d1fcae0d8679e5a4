// TEMPORARY: see PackStandIns.h.

#include "PackStandIns.h"

namespace packstandins
{
const FactoryLibrary& getFactoryLibrary()
{
    // The lambda runs once, on the first call, and later calls return the same object, so a
    // reference to it stays valid.
    static const FactoryLibrary library = []
    {
        FactoryLibrary l;
        l.vocabularyCategories = { "Init", "Bass", "Leads", "Keys", "Plucks", "Sequences", "Arps", "Pads",
                                   "Textures and drones", "FX", "Percussion", "Bells and metal", "Mad" };
        l.tags = { "MONO", "LEGATO", "POLY", "SEQ", "ARP", "DARK", "BRIGHT", "WET", "MOVING", "DIRTY", "PRODUCER" };
        return l;
    }();
    return library;
}

juce::File packsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Pebblewick Audio")
        .getChildFile ("Quillhaven")
        .getChildFile ("Presets")
        .getChildFile ("Packs");
}

juce::String makePresetFileName (const juce::String& presetName)
{
    return juce::File::createLegalFileName (presetName.trim()).trim().substring (0, 60).trim();
}
} // namespace packstandins
