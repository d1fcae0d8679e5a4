/*
 * Turns measured facts about a preset into flags and figures, then uses these to choose a two-word
 * name and a string of tags. characterOf comes first: it compares the measurements with fixed
 * thresholds and fills the Character that the rest reads. One table of restricted words decides
 * which nouns and adjectives a sound may carry, and make tries pools of adjectives, strongest
 * trait first, against the nouns that fit. Names already given out stay in the NameBook's taken
 * set, so a result depends on earlier calls as well as on the random generator. Running out of
 * nouns or names ends the program with exit code 2.
 */
#include "Naming.h"

#include "LibraryLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

namespace
{
    // Half an octave of centroid over or under the category's median reads as bright
    // or dark: about the step from a closed to an open filter a player hears at once.
    constexpr double kBrightOctaves = 0.5;
    // The effects make a third of the phrase's energy: the room or the echo is part
    // of the sound, not a touch of space.
    constexpr double kWetShare = 0.33;
    // Between this and kWetShare a sound is neither dry nor wet, so the words of both groups are
    // refused.
    constexpr double kDryShare = 0.1;
    // The spectrum of a held note swings by this much (dB, over its bands) while held.
    constexpr double kMovingDb = 2.0;
    // Also the zero point of the slow trait's salience, which counts the doublings of the attack
    // beyond it.
    constexpr double kSlowAttackSeconds = 0.25;
    // The longest decay that still counts as clipped, and the reference for how strongly a short
    // decay stands out.
    constexpr double kClippedSeconds = 0.25;
    // Decays between kClippedSeconds and this are neither clipped nor ringing.
    constexpr double kRingingSeconds = 1.2;
    // The weight of a sub: no more than 5 % under 30 Hz, a quarter or more under
    // 100 Hz, and a tenth or more above it, where small speakers still play it.
    constexpr double kSubSonicMost = 0.05;
    // Together with the next limit this keeps the share under 100 Hz between 0.25 and 0.9.
    constexpr double kSubWeightLeast = 0.25;
    constexpr double kSubOnSpeakersLeast = 0.1;

    using Test = std::function<bool (const Character&)>;

    // The words a sound must bear out, and what it must be.
    const std::map<std::string, Test>& restrictedWords()
    {
        // Built once, on the first call, and shared by reference afterwards. Keys match exactly,
        // capitals included, and a word with no entry is free for any sound.
        static const std::map<std::string, Test> words = []
        {
            std::map<std::string, Test> w;
            const Test bright = [] (const Character& c) { return c.bright; };
            const Test dark = [] (const Character& c) { return c.dark; };
            // Looser than dark: a sound near the median passes both notBright and notDark, yet
            // fails bright and dark. "Warm" therefore suits a neutral sound, while "Murky" needs a
            // dark one.
            const Test notBright = [] (const Character& c) { return ! c.bright; };
            const Test notDark = [] (const Character& c) { return ! c.dark; };
            const Test wet = [] (const Character& c) { return c.wet; };
            const Test dry = [] (const Character& c) { return c.dry; };
            const Test moving = [] (const Character& c) { return c.moving; };
            const Test dirty = [] (const Character& c) { return c.dirty; };
            const Test slow = [] (const Character& c) { return c.slow; };
            const Test clipped = [] (const Character& c) { return c.clipped; };
            const Test ringing = [] (const Character& c) { return c.ringing; };
            const Test inharmonic = [] (const Character& c) { return c.inharmonic; };
            const Test sub = [] (const Character& c) { return c.subHeard; };
            // A sound that never decays passes through its ringing flag. A decay of 0.2 s is
            // neither open nor closed.
            const Test open = [] (const Character& c) { return c.decay >= 0.3 || c.ringing; };
            const Test closed = [] (const Character& c) { return c.decay <= 0.15; };

            for (const char* word : { "Bright", "Glass", "Glassy", "Crystal", "Crisp", "Shining", "Shiny", "Silver",
                                      "Brilliant", "Sparkling", "Sparkly", "Icy", "Gleaming", "Polished", "Radiant",
                                      "Keen", "Clear", "Frosted", "Frosty", "Airy", "Sizzling", "Glittering", "Brassy" })
                w[word] = bright;
            for (const char* word : { "Dark", "Murky", "Shadow", "Dusky", "Gloomy", "Muffled", "Muted", "Sombre",
                                      "Umber", "Woolly", "Felt", "Smoky", "Midnight", "Cellar" })
                w[word] = dark;
            for (const char* word : { "Warm", "Mellow", "Soft", "Velvet", "Deep", "Round", "Gentle", "Dull", "Padded",
                                      "Creamy", "Hushed", "Cosy" })
                w[word] = notBright;
            for (const char* word : { "Hard", "Harsh", "Biting", "Thin", "Nasal", "Cutting", "Piercing", "Sharp", "Searing" })
                w[word] = notDark;
            for (const char* word : { "Distant", "Spacious", "Echoing", "Cavernous", "Hall", "Cathedral", "Far",
                                      "Misty", "Vaulted", "Ghostly", "Dub", "Canyon" })
                w[word] = wet;
            w["Wet"] = wet;
            for (const char* word : { "Dry", "Close", "Direct" })
                w[word] = dry;
            for (const char* word : { "Drifting", "Wandering", "Swirling", "Shifting", "Pulsing", "Restless",
                                      "Breathing", "Undulating", "Turning", "Morphing", "Wobbling", "Evolving", "Churning" })
                w[word] = moving;
            for (const char* word : { "Gritty", "Driven", "Crunchy", "Fuzzy", "Burnt", "Grimy", "Scorched", "Distorted",
                                      "Dirty", "Overdriven", "Saturated", "Filthy", "Boiling" })
                w[word] = dirty;
            for (const char* word : { "Slow", "Swelling", "Rising", "Blooming", "Dawning", "Unfolding" })
                w[word] = slow;
            for (const char* word : { "Short", "Tight", "Clipped", "Snappy", "Staccato", "Quick", "Curt", "Closed" })
                w[word] = clipped;
            for (const char* word : { "Ringing", "Long", "Singing", "Lingering", "Sustained" })
                w[word] = ringing;
            w["Open"] = open;
            // Replaces the clipped test that the list above gave this word, so it must come after
            // that loop. The limit drops from 0.25 s to 0.15 s: a decay of 0.2 s may be "Tight"
            // but not "Closed".
            w["Closed"] = closed;
            for (const char* word : { "Bell", "Bells", "Gong", "Gongs", "Chime", "Chimes", "Carillon", "Glockenspiel",
                                      "Celesta", "Celeste", "Bowl", "Bowls", "Tam", "Belfry", "Toll", "Peal", "Crotales",
                                      "Gamelan", "Anvil", "Cowbell", "Knell", "Tubular", "Church Bell", "Handbell",
                                      "Kalimba", "Mbira", "Plate", "Clang" })
                w[word] = inharmonic;
            for (const char* word : { "Sub", "Subby", "Sub Bass" })
                w[word] = sub;
            return w;
        }();
        return words;
    }

    // The words of a name, each looked up whole ("Church Bell") and word by word.
    bool phraseFits (const std::string& phrase, const Character& c)
    {
        const auto& words = restrictedWords();
        // The whole phrase goes first because the split below can never find a key with a space in
        // it. Passing here is not enough: the single words must pass too.
        if (const auto found = words.find (phrase); found != words.end() && ! found->second (c))
            return false;
        size_t start = 0;
        while (start < phrase.size())
        {
            // find gives npos after the last space, and min turns that into the end of the phrase.
            // "Church Bell" yields 0 to 6, then 7 to 11; start becomes 12 and the loop ends. An
            // empty phrase has no words and fits.
            const auto end = std::min (phrase.find (' ', start), phrase.size());
            const auto word = phrase.substr (start, end - start);
            if (const auto found = words.find (word); found != words.end() && ! found->second (c))
                return false;
            start = end + 1;
        }
        return true;
    }

    // A pool of adjectives for one measured trait, with the figure that ranks it against the
    // others.
    struct Trait
    {
        double salience;
        std::vector<std::string> words;
    };

    // Categories in which the length of the decay may lead the name. Elsewhere clipped and ringing
    // still restrict words but add no pool of their own.
    bool struck (const std::string& category)
    {
        return category == "Plucks" || category == "Percussion" || category == "Bells and metal" || category == "Keys"
            || category == "Bass";
    }

    // The measured traits that stand out, most salient first.
    std::vector<Trait> salientTraits (const Character& c, const std::string& category)
    {
        std::vector<Trait> traits;
        // Drops a trait at zero or below, so callers can pass a plain distance from the threshold.
        // A sound exactly on the bright threshold is bright but gets no pool for it.
        const auto add = [&traits] (double salience, std::vector<std::string> words)
        {
            if (salience > 0.0)
                traits.push_back ({ salience, std::move (words) });
        };
        // Salience is the octaves beyond the threshold: a brightness of 1.2 scores 0.7. This line
        // and the next cannot both add a pool, as one needs a positive brightness and the other a
        // negative one.
        add (c.brightness - kBrightOctaves, { "Bright", "Glass", "Crisp", "Shining", "Silver", "Brilliant", "Sparkling",
                                              "Clear", "Keen", "Gleaming", "Polished", "Radiant", "Icy", "Airy" });
        add (-c.brightness - kBrightOctaves, { "Dark", "Mellow", "Velvet", "Dusky", "Smoky", "Muted", "Murky", "Shadow",
                                               "Umber", "Woolly", "Felt", "Sombre", "Warm", "Deep" });
        // The factor stretches a share, which has little room above 0.33, to a scale like that of
        // the octaves: a wetness of 0.5 scores 0.51.
        add (3.0 * (c.wetness - kWetShare), { "Distant", "Spacious", "Echoing", "Cavernous", "Hall", "Misty", "Vaulted",
                                              "Far", "Ghostly" });
        // Scores the excess relative to the threshold, so 3 dB gives 0.5. The flag is needed as
        // well, because movement alone does not make a sound moving.
        add (c.moving ? (c.movement - kMovingDb) / kMovingDb : 0.0, { "Drifting", "Wandering", "Swirling", "Shifting", "Pulsing",
                                                      "Restless", "Breathing", "Undulating", "Turning", "Morphing" });
        // Dirt is a yes or no with nothing to scale, so it gets a fixed rank: a sound 0.9 octaves
        // or more above the median is named for its brightness first.
        add (c.dirty ? 0.4 : 0.0, { "Gritty", "Driven", "Crunchy", "Fuzzy", "Burnt", "Grimy", "Scorched", "Saturated", "Dirty" });
        add (c.slow ? std::log2 (c.attack / kSlowAttackSeconds) : 0.0, { "Slow", "Swelling", "Rising", "Blooming",
                                                                          "Dawning", "Unfolding", "Gentle" });
        if (struck (category))
        {
            // The floor of 0.01 s avoids dividing by zero and caps the score near 4.6. A decay of
            // 0.125 s scores 1.
            add (c.clipped ? std::log2 (kClippedSeconds / std::max (c.decay, 0.01)) : 0.0,
                 { "Short", "Tight", "Clipped", "Snappy", "Staccato", "Quick", "Curt" });
            // A fixed score, since a sound that does not decay carries a decay of 1e9 and a
            // logarithm of that would outrank everything else.
            add (c.ringing ? 0.5 : 0.0, { "Ringing", "Long", "Singing", "Lingering", "Sustained" });
        }
        // Stable, so traits of equal salience keep the order in which they were added.
        std::stable_sort (traits.begin(), traits.end(), [] (const Trait& a, const Trait& b) { return a.salience > b.salience; });
        return traits;
    }

    template <typename T>
    void shuffle (std::vector<T>& v, Rng& rng)
    {
        // Works back from the end, swapping the last open slot with one drawn from index 0 to i -
        // 1. Vectors of zero or one element draw nothing from rng.
        for (size_t i = v.size(); i > 1; --i)
            std::swap (v[i - 1], v[(size_t) rng.range (0, (int) i - 1)]);
    }
}

// Fills the flags and figures that naming and tagging share. The centroid is judged against the
// median passed in, so the same sound can be bright in one category and dark in another.
Character characterOf (const Facts& f, double medianCentroid, const PresetWriter& preset)
{
    Character c;
    // Octaves from the median: 2000 against 1000 gives 1, 500 gives -1. The floors of 1.0 keep a
    // silent or empty measurement from producing an infinite logarithm.
    c.brightness = std::log2 (std::max (f.centroid, 1.0) / std::max (medianCentroid, 1.0));
    c.bright = c.brightness >= kBrightOctaves;
    c.dark = c.brightness <= -kBrightOctaves;
    c.wetness = f.wet;
    c.wet = f.wet >= kWetShare;
    c.dry = f.wet < kDryShare;
    c.movement = f.movement;
    // Measured movement counts only if the preset also has motion of its own.
    c.moving = preset.hasMotion() && f.movement >= kMovingDb;
    c.dirty = preset.isDirty();
    c.attack = f.attack;
    c.slow = f.attack >= kSlowAttackSeconds;
    // A huge decay for a sound that does not decay lets plain comparisons treat it as the longest
    // of all.
    c.decay = f.decays ? f.decay : 1e9;
    c.clipped = f.decays && f.decay <= kClippedSeconds;
    c.ringing = ! f.decays || f.decay >= kRingingSeconds;
    c.inharmonic = f.inharmonicity >= limits::kMinInharmonicity;
    // With 0.4 of the energy below the speakers' range, 0.6 is left above it and both limits hold;
    // at 0.95 only 0.05 is left and the sub is not heard.
    c.subHeard = f.subSonic <= kSubSonicMost && f.belowSpeakers >= kSubWeightLeast && 1.0 - f.belowSpeakers >= kSubOnSpeakersLeast;
    return c;
}

// Joins the tags with single spaces in a fixed order: producer, mode, sequencer, then the measured
// traits.
std::string tagsOf (const PresetWriter& preset, const Character& c)
{
    std::vector<std::string> t;
    if (preset.isProducer())
        t.push_back ("PRODUCER");
    t.push_back (preset.modeTag());
    // An empty tag is skipped, as it would leave a doubled space in the string.
    if (! preset.sequencerTag().empty())
        t.push_back (preset.sequencerTag());
    if (c.dark)
        t.push_back ("DARK");
    if (c.bright)
        t.push_back ("BRIGHT");
    if (c.wet)
        t.push_back ("WET");
    if (c.moving)
        t.push_back ("MOVING");
    if (c.dirty)
        t.push_back ("DIRTY");

    std::string s;
    for (const auto& w : t)
        s += (s.empty() ? "" : " ") + w;
    return s;
}

// Gives callers outside this file the same test that make applies; phrases of several words work
// too.
bool wordFits (const std::string& word, const Character& character)
{
    return phraseFits (word, character);
}

// Returns an adjective and a noun that both fit the sound, in a pair this NameBook has not
// returned before, whatever the family or category. The pair is recorded before it is returned.
std::string NameBook::make (Rng& rng, const Design& design, const Character& character, const std::string& category)
{
    std::vector<std::string> nouns;
    for (const auto& n : design.nouns)
        if (phraseFits (n, character))
            nouns.push_back (n);
    if (nouns.empty())
    {
        std::fprintf (stderr, "presetgen: no noun of family %s fits its sound\n", design.family.c_str());
        std::exit (2);
    }

    // The word pools in the order they are tried: the measured traits, most salient
    // first, with the recipe's own words taking the lead now and then.
    std::vector<std::vector<std::string>> pools;
    for (auto& trait : salientTraits (character, category))
        pools.push_back (trait.words);
    // The recipe's adjectives go first with a chance of 0.4, otherwise second, behind the
    // strongest trait. With no traits they are the only pool, and the short circuit then skips the
    // random draw.
    pools.insert (pools.begin() + (pools.empty() || rng.chance (0.4) ? 0 : 1), design.adjectives);

    for (auto& pool : pools)
    {
        // Trait pools are filtered too, since a word may carry a test other than its trait's:
        // "Gentle" is in the slow pool but is refused for a bright sound.
        std::vector<std::string> adjectives;
        for (const auto& a : pool)
            if (phraseFits (a, character))
                adjectives.push_back (a);
        shuffle (adjectives, rng);
        // A fresh order of nouns for this pool. The first adjective is tried with all of them
        // before the second gets a turn, and a later pool is reached only when this one has no
        // free pair.
        auto shuffled = nouns;
        shuffle (shuffled, rng);
        for (const auto& a : adjectives)
            for (const auto& n : shuffled)
            {
                // "Glass Glassy" or "Bowed Bow" reads as a typo.
                if (n.compare (0, 3, a, 0, 3) == 0)
                    continue;
                const std::string name = a + " " + n;
                // insert reports whether the name was new, so the check and the record are one
                // step.
                if (taken.insert (name).second)
                    return name;
            }
    }
    // Reached when all fitting pairs in all pools are taken or share their first three letters.
    std::fprintf (stderr, "presetgen: names of family %s exhausted\n", design.family.c_str());
    std::exit (2);
}
