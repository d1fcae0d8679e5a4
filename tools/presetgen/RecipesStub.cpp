// Temporary: stands in for the categories not yet written.
#include "RecipeFamilies.h"
#include "RecipeKit.h"
#include <cstring>
#include <deque>

using namespace choice;

namespace
{
    void stub (Voice& v)
    {
        // Steps off a base value: with b at 1 the cutoff is 500 + 800 = 1300, and with a at 2 the
        // shape is 60.
        const int a = v.vary (4), b = v.vary (3);
        v.nouns ({ "Sound", "Tone", "Patch", "Voice", "Thing" });
        v.d.nouns.push_back (v.d.family + std::to_string (v.index));
        v.adjectives ({ "Plain", "Test", "Simple", "Basic" });
        v.rack ({ { S1, "grubwell" }, { F1, "slurridge" }, { M1, "tickleback" }, { X1, "cavepudding" } });
        v.set (S1, grubwell::shape, a * 30.0, grubwell::level, 80.0);
        v.set (F1, slurridge::cutoff, 500.0 + 800.0 * b, slurridge::resonance, 20.0);
        v.wheel (F1, slurridge::cutoff, 0.3, "opens the filter");
        v.room (X1, 30.0, 800.0, 50.0, 15.0);
        if (v.category() == "Sequences")
            v.pattern (v.line (16, true, 0.2, 0.1), 0.5, 0.0, kSixteenth, false);
        if (v.category() == "Arps")
            v.arpeggio (kArpUp, kSixteenth, 0.5, false);
        // These three categories get 0.0 as the third amp value where the rest get 0.8. Pads
        // differ only in the first value, 300 instead of 2.
        const bool struck = v.category() == "Plucks" || v.category() == "Percussion" || v.category() == "Bells and metal";
        v.amp (v.category() == "Pads" ? 300.0 : 2.0, 400.0, struck ? 0.0 : 0.8, 200.0);
    }

    std::vector<Family> many (const char* category)
    {
        // Each Family keeps a bare pointer into one of these strings, so they must outlive the
        // call and never move. A deque's push_back leaves existing elements in place; a vector
        // would relocate them as it grew, and the pointers of short strings would dangle.
        static std::deque<std::string> keys;
        std::vector<Family> out;
        for (int i = 0; i < 20; ++i)
        {
            // "Pads" gives "Pads-stub-0" up to "Pads-stub-19".
            keys.push_back (std::string (category) + "-stub-" + std::to_string (i));
            out.push_back (Family { category, keys.back().c_str(), stub });
        }
        return out;
    }
}

// The local static runs many() once, on the first call, so later calls add no more keys and the
// returned reference stays valid.
const std::vector<Family>& sequenceFamilies() { static auto f = many ("Sequences"); return f; }
const std::vector<Family>& arpFamilies() { static auto f = many ("Arps"); return f; }
const std::vector<Family>& padFamilies() { static auto f = many ("Pads"); return f; }
const std::vector<Family>& textureFamilies() { static auto f = many ("Textures and drones"); return f; }
const std::vector<Family>& fxFamilies() { static auto f = many ("FX"); return f; }
const std::vector<Family>& percussionFamilies() { static auto f = many ("Percussion"); return f; }
const std::vector<Family>& bellFamilies() { static auto f = many ("Bells and metal"); return f; }
const std::vector<Family>& madFamilies() { static auto f = many ("Mad"); return f; }
