// SEQUENCES and ARPS: a voice from the played categories set moving by the step
// sequencer or the arpeggiator. Each family pairs one voice with one way of moving
// (an acid line of slides, an octave bounce, a rolling sixteenth figure; an arp up,
// down, in triplets ...), so that the same voice in a new rhythm is a new family,
// and the voice's own variations are heard across it.

#include "RecipeFamilies.h"
#include "RecipeKit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace choice;

namespace
{
    // Finds a voice by its exact key and returns a reference into the list, so the list must
    // outlive the result. An unknown key ends the program with status 2, since a sequence without
    // a voice can't be built. The lookup happens when a preset is built and not when the tables
    // are, so a mistyped key goes unnoticed until then.
    const Family& voiceFamily (const std::vector<Family>& list, const char* key)
    {
        for (const auto& family : list)
            if (std::strcmp (family.key, key) == 0)
                return family;
        std::fprintf (stderr, "presetgen: no voice family %s\n", key);
        std::exit (2);
    }

    // How a sequence moves: its length, key, rests and slides, its rate and gate, and
    // how far above the held key it plays (voices made for higher notes move up).
    struct Motion
    {
        // At least 3, because a fill writes steps - 3 to steps - 1. With the rate it also sets the
        // length of the loop: 16 sixteenths or 8 eighths make one bar of four beats.
        int steps;
        bool minor;
        double rests;
        double slides;
        bool octaves;
        int rate;
        double gate;
        // In semitones, added to each step before the pattern is written, so 12 plays the line an
        // octave above the held key.
        int transpose;
        // Joined to the voice's own description after a semicolon, so it is a phrase without a
        // capital or a full stop.
        const char* what;
    };

    // Each use with its own list, key and motion becomes a separate plain function taking a Voice,
    // which is what a Family stores. The key and the motion must therefore be named constants with
    // static storage; a string literal can't be a template argument.
    template <const std::vector<Family>& (*List)(), const char* Key, const Motion& M>
    void sequence (Voice& v)
    {
        // The voice comes first, complete with its own variations, because the lines below build
        // on it: the last one reads v.d.about, which the recipe has just filled in.
        voiceFamily (List(), Key).build (v);
        const int swing = v.vary (2);
        v.nouns ({ "Sequence", "Loop", "Groove", "Run", "Pattern", "Motion" });
        // The line is changed in place before v.pattern receives it. With a transpose of 12, a
        // pitch of 7 becomes 19, while 15 would become 27 and is held at 24.
        auto line = v.line (M.steps, M.minor, M.rests, M.slides, M.octaves);
        // The pattern's steps reach two octaves either way of the held key.
        for (auto& pitch : line.pitches)
            pitch = std::clamp (pitch + M.transpose, -24, 24);
        v.pattern (line, M.gate, swing == 0 ? 0.0 : 0.3, M.rate, false);
        // A sequence that fills the end of its bar: the last three steps written out,
        // an accented climb to the octave.
        if (v.style.fill)
        {
            // Steps count from 0, so 16 steps put the climb on 13, 14 and 15. It has to follow
            // v.pattern, so that it replaces what the line had there, rests included.
            const int last = M.steps - 1;
            // The climb is a fifth, a minor seventh and the octave above the transposed key,
            // whether the motion is minor or not. With a transpose of 12 that is 19, 22 and 24,
            // just inside the limit; a larger transpose would flatten the top of it.
            v.p.step (last - 2, true, std::clamp (M.transpose + 7, -24, 24), false, false);
            v.p.step (last - 1, true, std::clamp (M.transpose + 10, -24, 24), true, false);
            v.p.step (last, true, std::clamp (M.transpose + 12, -24, 24), true, true);
        }
        v.about (v.d.about + "; " + M.what + (swing == 1 ? ", swung" : ""));
    }

    // Has no steps, rests or transpose: the notes come from the held chord, and the pattern laid
    // over it is the same kind for each arp.
    struct ArpMotion
    {
        int mode;
        int rate;
        double gate;
        const char* what;
    };

    // Works like sequence, a voice built first and then set moving, but the player's chord
    // supplies the pitches.
    template <const std::vector<Family>& (*List)(), const char* Key, const ArpMotion& M>
    void arp (Voice& v)
    {
        voiceFamily (List(), Key).build (v);
        const int latch = v.vary (2);
        v.nouns ({ "Arp", "Arpeggio", "Cascade", "Spiral", "Ladder", "Climb" });
        // The arpeggiator walks the held chord through a pattern of its own: accents on
        // the beats, a rest or two.
        const auto line = v.line (16, true, 0.15, 0.0);
        v.arpeggio (M.mode, M.rate, M.gate, latch == 1, &line);
        v.about (v.d.about + "; " + M.what + (latch == 1 ? ", latched" : ""));
    }

    // The values follow the order of Motion's fields: steps, minor, rests, slides, octaves, rate,
    // gate, transpose, what. Several neighbours are both numbers, so a swapped pair would still
    // compile.
    constexpr Motion kAcidLine { 16, true, 0.25, 0.3, false, kSixteenth, 0.5, 0, "a sixteenth acid line with slides" };
    constexpr Motion kOctaveBounce { 16, true, 0.1, 0.0, true, kSixteenth, 0.4, 0, "an octave bounce in sixteenths" };
    constexpr Motion kRolling { 16, true, 0.05, 0.05, false, kSixteenth, 0.7, 0, "a rolling sixteenth figure" };
    constexpr Motion kOffbeat { 8, true, 0.5, 0.0, false, kEighth, 0.4, 0, "a sparse eighth line with rests" };
    // Twelve sixteenth triplets fill two beats, six to a beat, where the twelve eighth triplets of
    // kHighTriplets fill four.
    constexpr Motion kTriplets { 12, false, 0.15, 0.1, false, kSixteenthTriplet, 0.5, 0, "a triplet run" };
    constexpr Motion kHighRun { 16, false, 0.2, 0.0, false, kSixteenth, 0.35, 12, "a bright sixteenth run an octave up" };
    constexpr Motion kHighTriplets { 12, true, 0.15, 0.0, false, kEighthTriplet, 0.45, 12, "an eighth-triplet figure an octave up" };
    constexpr Motion kMidGroove { 16, true, 0.3, 0.1, false, kSixteenth, 0.45, 0, "a syncopated groove" };
    constexpr Motion kChords { 8, false, 0.25, 0.0, false, kEighth, 0.6, 12, "an eighth-note riff an octave up" };
    // Eight quarters last two bars. No rests, a gate of 0.9 and the highest share of slides keep
    // the notes joined, so the glides can be heard.
    constexpr Motion kLongSteps { 8, false, 0.0, 0.4, false, kQuarter, 0.9, 12, "a slow line of gliding quarters an octave up" };

    // The order is mode, rate, gate, what. The text repeats the mode and rate in words, so it has
    // to be changed along with them.
    constexpr ArpMotion kUpSixteenths { kArpUp, kSixteenth, 0.5, "arpeggiated up in sixteenths" };
    constexpr ArpMotion kDownSixteenths { kArpDown, kSixteenth, 0.45, "arpeggiated down in sixteenths" };
    constexpr ArpMotion kUpDownEighths { kArpUpDown, kEighth, 0.6, "arpeggiated up and down in eighths" };
    constexpr ArpMotion kRandomSixteenths { kArpRandom, kSixteenth, 0.4, "arpeggiated at random in sixteenths" };
    constexpr ArpMotion kTripletUp { kArpUp, kSixteenthTriplet, 0.5, "arpeggiated up in triplets" };
    constexpr ArpMotion kPlayedEighthTriplets { kArpPlayed, kEighthTriplet, 0.55, "arpeggiated as played in eighth triplets" };
    constexpr ArpMotion kFastUp { kArpUp, kThirtySecond, 0.4, "arpeggiated up in thirty-seconds" };

    // Named arrays so that they can be template arguments. Each must match a key in the list it is
    // paired with below, letter for letter; the compiler can't check that, and voiceFamily does so
    // only when the family is built.
    constexpr char kAcid[] = "acid", kLadderSaw[] = "ladder-saw", kReese[] = "reese", kFmBass[] = "fm-bass", kHouseBass[] = "house-bass",
                   kTalkingBass[] = "talking-bass", kRubber[] = "rubber", kChipBass[] = "chip-bass", kWavetableBass[] = "wavetable-bass",
                   kSyncBass[] = "sync-bass";
    constexpr char kSawPluck[] = "saw-pluck", kFmPluck[] = "fm-pluck", kKarplus[] = "karplus", kKalimba[] = "kalimba", kChipPluck[] = "chip-pluck",
                   kGlassPluck[] = "glass-pluck", kEchoPluck[] = "echo-pluck", kHouseStab[] = "house-stab", kFoldPluck[] = "fold-pluck";
    constexpr char kChipLead[] = "chip-lead", kAcidLead[] = "acid-lead", kSyncLead[] = "sync-lead", kSineLead[] = "sine-lead";
    constexpr char kPolysynth[] = "polysynth", kClav[] = "clav", kTinePiano[] = "tine-piano", kMarimba[] = "marimba", kVibraphone[] = "vibraphone",
                   kHarpsichord[] = "harpsichord", kToyKeys[] = "toy-keys";
    constexpr char kMusicBox[] = "music-box", kGlockenspiel[] = "glockenspiel", kFmBell[] = "fm-bell";
}

// Building this table only stores function pointers and doesn't touch the voice lists, so it
// doesn't matter which list is created first. In each row the list and the key belong together:
// kFmBell is looked up in bellFamilies and would not be found through keyFamilies unless that had
// the same key.
const std::vector<Family>& sequenceFamilies()
{
    static const std::vector<Family> families = {
        { "Sequences", "acid-line", sequence<bassFamilies, kAcid, kAcidLine> },
        { "Sequences", "ladder-bounce", sequence<bassFamilies, kLadderSaw, kOctaveBounce> },
        { "Sequences", "reese-roll", sequence<bassFamilies, kReese, kRolling> },
        { "Sequences", "fm-bass-offbeat", sequence<bassFamilies, kFmBass, kOffbeat> },
        { "Sequences", "house-groove", sequence<bassFamilies, kHouseBass, kOffbeat> },
        { "Sequences", "talking-roll", sequence<bassFamilies, kTalkingBass, kRolling> },
        { "Sequences", "rubber-triplets", sequence<bassFamilies, kRubber, kTriplets> },
        { "Sequences", "chip-bounce", sequence<bassFamilies, kChipBass, kOctaveBounce> },
        { "Sequences", "wavetable-acid", sequence<bassFamilies, kWavetableBass, kAcidLine> },
        { "Sequences", "sync-bass-roll", sequence<bassFamilies, kSyncBass, kRolling> },
        { "Sequences", "pluck-run", sequence<pluckFamilies, kSawPluck, kHighRun> },
        { "Sequences", "fm-pluck-triplets", sequence<pluckFamilies, kFmPluck, kHighTriplets> },
        { "Sequences", "stab-riff", sequence<pluckFamilies, kHouseStab, kChords> },
        { "Sequences", "fold-groove", sequence<pluckFamilies, kFoldPluck, kMidGroove> },
        { "Sequences", "chip-run", sequence<leadFamilies, kChipLead, kHighRun> },
        { "Sequences", "acid-lead-line", sequence<leadFamilies, kAcidLead, kMidGroove> },
        { "Sequences", "clav-groove", sequence<keyFamilies, kClav, kMidGroove> },
        { "Sequences", "sine-glide", sequence<leadFamilies, kSineLead, kLongSteps> },
        { "Sequences", "karplus-run", sequence<pluckFamilies, kKarplus, kHighRun> },
        { "Sequences", "marimba-groove", sequence<keyFamilies, kMarimba, kHighTriplets> },
        { "Sequences", "bell-riff", sequence<bellFamilies, kFmBell, kChords> },
    };
    return families;
}

// Some voices, such as kSawPluck and kHouseStab, are used here and in sequenceFamilies, so a
// change to one recipe reaches both tables. The first string of a row is the category and the
// second the family's own key, separate from the key of the voice it borrows.
const std::vector<Family>& arpFamilies()
{
    static const std::vector<Family> families = {
        { "Arps", "pluck-up", arp<pluckFamilies, kSawPluck, kUpSixteenths> },
        { "Arps", "karplus-updown", arp<pluckFamilies, kKarplus, kUpDownEighths> },
        { "Arps", "fm-pluck-random", arp<pluckFamilies, kFmPluck, kRandomSixteenths> },
        { "Arps", "kalimba-triplets", arp<pluckFamilies, kKalimba, kTripletUp> },
        { "Arps", "chip-fast", arp<pluckFamilies, kChipPluck, kFastUp> },
        { "Arps", "glass-down", arp<pluckFamilies, kGlassPluck, kDownSixteenths> },
        { "Arps", "echo-played", arp<pluckFamilies, kEchoPluck, kPlayedEighthTriplets> },
        { "Arps", "polysynth-up", arp<keyFamilies, kPolysynth, kUpSixteenths> },
        { "Arps", "tine-updown", arp<keyFamilies, kTinePiano, kUpDownEighths> },
        { "Arps", "marimba-random", arp<keyFamilies, kMarimba, kRandomSixteenths> },
        { "Arps", "vibes-triplets", arp<keyFamilies, kVibraphone, kPlayedEighthTriplets> },
        { "Arps", "harpsichord-down", arp<keyFamilies, kHarpsichord, kDownSixteenths> },
        { "Arps", "toy-fast", arp<keyFamilies, kToyKeys, kFastUp> },
        { "Arps", "music-box-up", arp<bellFamilies, kMusicBox, kTripletUp> },
        { "Arps", "glock-updown", arp<bellFamilies, kGlockenspiel, kUpDownEighths> },
        { "Arps", "fm-bell-random", arp<bellFamilies, kFmBell, kRandomSixteenths> },
        { "Arps", "sync-lead-up", arp<leadFamilies, kSyncLead, kUpSixteenths> },
        { "Arps", "house-stab-updown", arp<pluckFamilies, kHouseStab, kUpDownEighths> },
        { "Arps", "chip-lead-random", arp<leadFamilies, kChipLead, kRandomSixteenths> },
        { "Arps", "fold-pluck-triplets", arp<pluckFamilies, kFoldPluck, kTripletUp> },
    };
    return families;
}
