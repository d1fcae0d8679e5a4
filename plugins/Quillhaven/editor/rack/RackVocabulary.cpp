/*
 * Turns slot numbers, family codes, module names and choice labels into the words and keys that
 * layouts and art are looked up by. Family lookups go through one range-checked table, so an
 * unknown code gives an empty word. Module names and choice labels are tried against small
 * exception tables before camelCaseWords spells them out. The one thing built at run time is the
 * set of drawer lists, made on first use and only read afterwards.
 */
#include "RackVocabulary.h"

#include "Rack.h"

namespace
{
    struct FamilyWords
    {
        const char* name;
        const char* title;
        const char* sizeWord;
        const char* bypassPhrase;
    };

    // In ModuleFamily order. Shapers and filters share the standard plate.
    constexpr FamilyWords kFamilies[kNumModuleFamilies] = {
        { "source", "SOURCES", "Wide", "a source that is out is silent." },
        { "shaper", "SHAPERS", "Standard", "its input passes through untouched." },
        { "filter", "FILTERS", "Standard", "its input passes through untouched." },
        { "modulator", "MODULATORS", "Narrow", "a modulator that is out moves nothing." },
        { "effect", "EFFECTS", "Effect", "its input passes through untouched." },
    };

    const FamilyWords* wordsOf (int family)
    {
        return family >= 0 && family < kNumModuleFamilies ? &kFamilies[family] : nullptr;
    }

    // Art drawn before these modules were renamed keeps the old names.
    constexpr std::pair<const char*, const char*> kModuleArtWords[] = {
        { "MALLARDENT", "KETTLEBANE" },
        { "EIDERSAG", "SLUMPWORKS" },
        { "PADDLEWAKE", "WOBBLEJAR" },
    };

    constexpr std::pair<const char*, const char*> kLabelArtWords[] = {
        { "4 bars", "Bar4" }, { "2 bars", "Bar2" }, { "1 bar", "Bar1" }, { "1/2", "Half" },
        { "1/4", "Quarter" }, { "1/8", "Eighth" }, { "1/16", "Sixteenth" }, { "1/32", "ThirtySecond" },
        { "1/4T", "QuarterT" }, { "1/8T", "EighthT" }, { "1/16T", "SixteenthT" },
    };

    // The drawer shows the sources in its own order: SOOTBIN before TWANGERY.
    constexpr int kSourceDrawerOrder[] = { modules::kGrubwell, modules::kMothpane, modules::kSprockle,
                                           modules::kSootbin, modules::kTwangery };
}

juce::String slotLayoutKey (int slot)
{
    const juce::String name (getSlotName (slot));
    // An unknown slot has an empty name; without the test it would give the bare key "slot".
    return name.isEmpty() ? juce::String() : "slot" + camelCaseWords (name);
}

const char* familyName (int family)         { auto* w = wordsOf (family); return w != nullptr ? w->name : ""; }
const char* familyTitle (int family)        { auto* w = wordsOf (family); return w != nullptr ? w->title : ""; }
const char* plateSizeWord (int family)      { auto* w = wordsOf (family); return w != nullptr ? w->sizeWord : ""; }
const char* familyBypassPhrase (int family) { auto* w = wordsOf (family); return w != nullptr ? w->bypassPhrase : ""; }

juce::String blankPlateArt (int family)
{
    // The family is tested here as well, since an empty size word would leave the bare prefix
    // "moduleBlank" as a key.
    return wordsOf (family) != nullptr ? "moduleBlank" + juce::String (plateSizeWord (family)) : juce::String();
}

juce::String partMissingArt (int family)
{
    return wordsOf (family) != nullptr ? "modulePartMissing" + juce::String (plateSizeWord (family)) : juce::String();
}

const std::vector<const char*>& familyModules (int family)
{
    // Built by the first call and kept until the program ends, so the references handed out stay
    // valid.
    static const auto lists = []
    {
        std::vector<std::vector<const char*>> byFamily ((size_t) kNumModuleFamilies);
        for (int f = 0; f < kNumModuleFamilies; ++f)
        {
            if (f == (int) ModuleFamily::source)
            {
                // Each index in kSourceDrawerOrder must exist in the catalogue, as the result is
                // used without a null test. A new source appears in the drawer once it is listed
                // there.
                for (int index : kSourceDrawerOrder)
                    byFamily[(size_t) f].push_back (findModule (f, index)->name);
                continue;
            }
            // Module numbers start at 1 and the walk ends at the first one not found, so a gap in
            // the numbering would hide the modules after it.
            for (int index = 1; findModule (f, index) != nullptr; ++index)
                byFamily[(size_t) f].push_back (findModule (f, index)->name);
        }
        return byFamily;
    }();

    const bool known = family >= 1 && family < kNumModuleFamilies;
    return lists[(size_t) (known ? family : (int) ModuleFamily::source)];
}

juce::String camelCaseWords (const juce::String& text)
{
    juce::String result;
    for (auto& token : juce::StringArray::fromTokens (text, " /", ""))
        if (token.isNotEmpty())
            result << token.substring (0, 1).toUpperCase() << token.substring (1).toLowerCase();
    return result;
}

juce::String moduleArtWord (const juce::String& moduleName)
{
    // "MALLARDENT" gives "Kettlebane", so its plate key becomes "moduleKettlebane".
    for (auto& [name, word] : kModuleArtWords)
        if (moduleName == name)
            return camelCaseWords (word);
    return camelCaseWords (moduleName);
}

juce::String moduleArtKey (const ModuleSpec& module)
{
    return "module" + moduleArtWord (module.name);
}

juce::String labelArtWord (const juce::String& label)
{
    // These go first because camel case would drop the slash: "1/4" would become "14" and "1/16"
    // would become "116".
    for (auto& [text, word] : kLabelArtWords)
        if (label == text)
            return word;
    return camelCaseWords (label);
}
