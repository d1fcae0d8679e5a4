/*
 * Checks the lookups that turn module names, choice labels, slot numbers and family numbers into
 * art keys, layout keys and screen texts. The first two tests compare them with tables of literal
 * words, including input outside the known range. The last one feeds the built keys to the
 * editor's real art, so a word changed on one side alone shows up as a picture or rectangle that
 * can't be found.
 */
#include "editor/rack/RackVocabulary.h"

#include "editor/PluginEditor.h"
#include "Rack.h"
#include "qk/ArtStore.h"

#include <gtest/gtest.h>

TEST (RackVocabulary, CamelCaseWordsAndArtWords)
{
    // Anything but a letter or digit ends a word and is dropped, and a run of such characters
    // makes no empty word: "  a//b " gives "AB". Each word starts with a capital and goes on in
    // lower case, so a word that starts with a digit keeps it: "4bars" would stay as it is, while
    // "4 bars" gives "4Bars".
    const std::pair<const char*, const char*> camel[] = {
        { "GRUBWELL", "Grubwell" }, { "LP", "Lp" }, { "Notch", "Notch" }, { "Step 1", "Step1" }, { "12", "12" },
        { "", "" }, { "  a//b ", "AB" }, { "1/3", "13" }, { "4 bars", "4Bars" },
    };
    for (auto& c : camel)
        EXPECT_EQ (camelCaseWords (c.first), juce::String (c.second)) << c.first;

    const std::pair<const char*, const char*> modules[] = {
        { "MALLARDENT", "Kettlebane" }, { "EIDERSAG", "Slumpworks" }, { "PADDLEWAKE", "Wobblejar" },
        { "CAVEPUDDING", "Cavepudding" },
        // The old names are matched exactly: a lower-case name is just camel-cased.
        { "mallardent", "Mallardent" },
    };
    for (auto& c : modules)
        EXPECT_EQ (moduleArtWord (c.first), juce::String (c.second)) << c.first;

    // Note lengths have words of their own, so "4 bars" gives "Bar4" and not the camel-cased
    // "4Bars". The match is exact here too: "1/4t" misses "1/4T" and falls back to camel case,
    // which drops the slash and leaves "14t".
    const std::pair<const char*, const char*> labels[] = {
        { "4 bars", "Bar4" }, { "2 bars", "Bar2" }, { "1 bar", "Bar1" }, { "1/2", "Half" }, { "1/4", "Quarter" },
        { "1/8", "Eighth" }, { "1/16", "Sixteenth" }, { "1/32", "ThirtySecond" }, { "1/4T", "QuarterT" },
        { "1/8T", "EighthT" }, { "1/16T", "SixteenthT" },
        { "Off", "Off" }, { "LP", "Lp" }, { "Sine", "Sine" }, { "24", "24" }, { "1/3", "13" }, { "1/4t", "14t" },
    };
    for (auto& c : labels)
        EXPECT_EQ (labelArtWord (c.first), juce::String (c.second)) << c.first;

    EXPECT_EQ (moduleArtKey (*findModule (ModuleFamily::source, modules::kGrubwell)), "moduleGrubwell");
    EXPECT_EQ (moduleArtKey (*findModule (ModuleFamily::shaper, modules::kMallardent)), "moduleKettlebane");
    EXPECT_EQ (moduleArtKey (*findModule (ModuleFamily::effect, modules::kCavepudding)), "moduleCavepudding");
}

TEST (RackVocabulary, SlotsAndFamilies)
{
    // The index is the slot number, counted from 0, while the number in a key counts from 1 within
    // its family: slot 4 is "slotFilter1".
    const char* layoutKeys[] = { "slotSource1", "slotSource2", "slotSource3", "slotShaper", "slotFilter1", "slotFilter2",
                                 "slotMod1", "slotMod2", "slotMod3", "slotFx1", "slotFx2", "slotFx3" };
    for (int slot = 0; slot < 12; ++slot)
        EXPECT_EQ (slotLayoutKey (slot), juce::String (layoutKeys[slot])) << getSlotName (slot);
    EXPECT_EQ (slotLayoutKey (-1), "");
    EXPECT_EQ (slotLayoutKey (12), "");

    struct Family
    {
        const char *name, *title, *blank, *missing, *bypass;
    };
    // The row is the family number. Shapers and filters share the standard plates.
    const Family families[] = {
        { "source", "SOURCES", "moduleBlankWide", "modulePartMissingWide", "a source that is out is silent." },
        { "shaper", "SHAPERS", "moduleBlankStandard", "modulePartMissingStandard", "its input passes through untouched." },
        { "filter", "FILTERS", "moduleBlankStandard", "modulePartMissingStandard", "its input passes through untouched." },
        { "modulator", "MODULATORS", "moduleBlankNarrow", "modulePartMissingNarrow", "a modulator that is out moves nothing." },
        { "effect", "EFFECTS", "moduleBlankEffect", "modulePartMissingEffect", "its input passes through untouched." },
    };
    for (int f = 0; f < 5; ++f)
    {
        EXPECT_STREQ (familyName (f), families[f].name);
        EXPECT_STREQ (familyTitle (f), families[f].title);
        EXPECT_EQ (blankPlateArt (f), juce::String (families[f].blank));
        EXPECT_EQ (partMissingArt (f), juce::String (families[f].missing));
        EXPECT_STREQ (familyBypassPhrase (f), families[f].bypass);
    }
    // 5 is the first number past the last family. Texts and art keys come back empty, unlike the
    // module lists below.
    for (int f : { -1, 5, 7 })
    {
        EXPECT_STREQ (familyName (f), "");
        EXPECT_STREQ (familyTitle (f), "");
        EXPECT_EQ (blankPlateArt (f), "");
        EXPECT_EQ (partMissingArt (f), "");
    }

    // The drawer's lists; anything but a known family 1..4 gives the sources.
    const std::vector<std::vector<juce::String>> lists = {
        { "GRUBWELL", "MOTHPANE", "SPROCKLE", "SOOTBIN", "TWANGERY" },
        { "MALLARDENT", "CREASEMONGER" },
        { "SLURRIDGE", "SOGBOTTOM", "GOBMOUTH", "COMBWALLOP" },
        { "TICKLEBACK", "EIDERSAG", "DICEMOLD", "STOOPHOP" },
        { "PADDLEWAKE", "DRIPPLE", "CAVEPUDDING" },
    };
    for (int f : { 0, 1, 2, 3, 4, 7, -1 })
    {
        const auto& expected = lists[(size_t) (f >= 1 && f <= 4 ? f : 0)];
        const auto& names = familyModules (f);
        // Stops here on a mismatch, because the loop indexes the expected list by the actual
        // list's size.
        ASSERT_EQ (names.size(), expected.size()) << f;
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ (juce::String (names[i]), expected[i]) << f;
    }
    // Compares addresses: the fallback is the sources' own list, not an equal copy.
    EXPECT_EQ (&familyModules (0), &familyModules (7));
}

// Every key the vocabulary builds names art or a layout rectangle that the generated art
// holds: the generator draws from the same words.
TEST (RackVocabulary, EveryKeyItBuildsHasArt)
{
    qk::ArtStore store (MoonforgeEditor::artSource());
    for (int slot = 0; slot < 12; ++slot)
        EXPECT_TRUE (store.docs.hasRect (slotLayoutKey (slot))) << slot;

    for (int f = 0; f < kNumModuleFamilies; ++f)
    {
        EXPECT_NE (store.find (blankPlateArt (f)), nullptr) << blankPlateArt (f);
        EXPECT_NE (store.find (partMissingArt (f)), nullptr) << partMissingArt (f);
        for (auto* name : familyModules (f))
        {
            const ModuleSpec* spec = nullptr;
            // Module numbers start at 1, as 0 is an empty slot, and the first null ends the
            // search, so a family's numbers must run without a gap.
            for (int index = 1; findModule (f, index) != nullptr; ++index)
                if (juce::String (findModule (f, index)->name) == name)
                    spec = findModule (f, index);
            ASSERT_NE (spec, nullptr) << name;
            EXPECT_NE (store.find (moduleArtKey (*spec)), nullptr) << name;
            // A module's lit In lamp is a separate picture under its own key, such as
            // "moduleGrubwellInLit".
            EXPECT_NE (store.find (moduleArtKey (*spec) + "InLit"), nullptr) << name;
        }
    }
}
