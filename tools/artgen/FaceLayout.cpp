/*
 * Works out where each knob, key, jack, lamp and plate of the panel sits, in design pixels, and
 * hands the result out as one shared table. face() builds that table on first use through
 * buildFace(), which places the panel's own parts from literal coordinates and then lays out one
 * plate per entry of plateDesigns(). For a plate, layOutPlate() joins three sources: the design's
 * rows, the family's PlateStyle and the catalogue's knob names and labels. Plates keep pointers to
 * their style and design, so both have to stay in static storage for as long as the table is used.
 */
#include "FaceLayout.h"

#include "editor/controls/GlobalControls.h"
#include "engine/DspConstants.h"
#include "engine/ModuleCatalogue.h"

namespace artgen
{
    namespace
    {
        // Text sizes of the printed legends, in design pixels.
        constexpr float kKnobLabelHeight = 12.0f;
        // Band above a group of lit keys that holds the group's caption; the keys start this far
        // below the row's top.
        constexpr float kLampLabelHeight = 9.0f;
        // Height of one lit key. Lines of keys are set 13 apart, this height plus 1 pixel between
        // them.
        constexpr float kLampKeyHeight = 12.0f;
        // Space below a lamp group on any plate, and below a knob row on plates other than the
        // sources', which use 5.
        constexpr float kRowGap = 3.0f;

        // The values are positional, in PlateStyle's member order, so a member added or moved
        // there shifts all five tables. Columns times pitch has to fit the width: here 22.093 + 4
        // * 48.5 = 216.093 of 229. Width and height are repeated in buildFace()'s slot rectangles
        // and have to change together with them.
        const PlateStyle wide     { plateSizeWord ((int) ModuleFamily::source), 229.0f, 187.0f, 44.0f, 35.15f, 10.45f, 22.093f, 48.5f, 4, 78.696f,
                                    { 1.22f, 62.92f, 24.05f, 26.32f }, { 196.0f, 14.0f, 18.0f, 18.0f }, {},
                                    juce::Colour (0xff6f6446) };
        const PlateStyle standard { plateSizeWord ((int) ModuleFamily::shaper), 192.0f, 158.0f, 36.0f, 30.0f, 9.0f, 28.0f, 40.0f, 4, 40.0f,
                                    { 1.2f, 46.0f, 24.0f, 26.0f }, { 166.0f, 9.0f, 18.0f, 18.0f }, {},
                                    juce::Colour (0xff5e4a3c) };
        // Same measurements as the shapers' style, with its own metal colour. The sizes have to
        // stay equal because the two families share one blank and one part-missing plate.
        const PlateStyle filterStyle { plateSizeWord ((int) ModuleFamily::filter), 192.0f, 158.0f, 36.0f, 30.0f, 9.0f, 28.0f, 40.0f, 4, 40.0f,
                                       { 1.2f, 46.0f, 24.0f, 26.0f }, { 166.0f, 9.0f, 18.0f, 18.0f }, {},
                                       juce::Colour (0xff3f5650) };
        // The one style with a jack. IN, jack and zoom stand side by side along the foot from y =
        // 174, so the rows of a modulator have to end above that.
        const PlateStyle narrow   { plateSizeWord ((int) ModuleFamily::modulator), 114.0f, 196.0f, 30.0f, 26.0f, 8.0f, 3.0f, 36.0f, 3, 32.0f,
                                    { 6.0f, 174.0f, 30.0f, 18.0f }, { 90.0f, 174.0f, 18.0f, 18.0f },
                                    { 48.0f, 174.0f, 18.0f, 18.0f }, juce::Colour (0xff54475e) };
        const PlateStyle effect   { plateSizeWord ((int) ModuleFamily::effect), 190.0f, 180.0f, 36.0f, 32.0f, 9.5f, 30.0f, 52.0f, 3, 40.0f,
                                    { 1.2f, 44.0f, 24.0f, 26.0f }, { 164.0f, 9.0f, 18.0f, 18.0f }, {},
                                    juce::Colour (0xff3e4a5e) };

        // Short legends where a label is wider than its key.
        juce::String lampCaption (const juce::String& label)
        {
            static const std::pair<const char*, const char*> shortForms[] = {
                { "Sine", "SIN" }, { "Triangle", "TRI" }, { "Square", "SQR" }, { "Random", "RND" },
                { "4 bars", "4BAR" }, { "2 bars", "2BAR" }, { "1 bar", "1BAR" }, { "Notch", "NOTCH" },
            };
            for (auto& entry : shortForms)
                if (label == entry.first)
                    return entry.second;
            // Matching above is exact and case-sensitive; a label without an entry is printed
            // whole in capitals, so a new long label needs a short form to fit its key.
            return label.toUpperCase();
        }

        // Lays the rows from top to bottom, with y as the top of the next row. The result keeps
        // the address of m, so m has to outlive it; a temporary design must not be passed in.
        PlateLayout layOutPlate (const PlateDesign& m)
        {
            const auto& spec = m.spec();
            const auto& st = styleOf (m.family);
            PlateLayout p;
            p.artKey = moduleArtKey (spec);
            p.family = familyWord (m.family);
            p.style = &st;
            p.module = &m;
            p.in = { p.artKey + "InLit", st.in, "IN" };
            p.zoom = st.zoom;
            p.jack = st.jack;

            // TWANGERY's excite keys take the band above the first knob row.
            float y = (m.family == ModuleFamily::source && ! m.rows.empty() && m.rows.front().size() == 1
                       && m.lampsOf (m.rows.front().front()) != nullptr) ? 46.0f : st.firstRowY;
            // Lit keys share the full width of the knob grid, however many there are: 4 * 40 = 160
            // on a shaper or filter plate.
            const float contentWidth = st.columnPitch * (float) st.columns;

            for (auto& row : m.rows)
            {
                // Reads the row's first knob at once, so a design must not contain an empty row.
                const auto& first = spec.knobs[row.front()];
                const auto* lamps = m.lampsOf (row.front());
                // A knob becomes lit keys when it has a LampKnob entry and a row to itself. With
                // neighbours in its row it would be placed as an ordinary cap, whatever its entry
                // says.
                if (row.size() == 1 && lamps != nullptr)
                {
                    const int columns = lamps->columns;
                    // Division rounded up, so a part-filled last line still counts: 5 labels in 4
                    // columns give (5 + 3) / 4 = 2 lines. The column count must not be zero.
                    const int lines = (first.numLabels + columns - 1) / columns;
                    // Takes the 2-pixel gaps out before sharing the width: 4 columns over 160 give
                    // (160 - 6) / 4 = 38.5 each.
                    const float keyWidth = (contentWidth - 2.0f * (float) (columns - 1)) / (float) columns;
                    std::vector<Key> keys;
                    for (int i = 0; i < first.numLabels; ++i)
                    {
                        const int c = i % columns, r = i / columns;
                        // The name is built from the catalogue's knob name and full label, not the
                        // short caption, so renaming either changes the key in art.json. Names
                        // have to differ within a plate, as they become properties of one object
                        // there. With 38.5-wide keys from x = 28 the columns start at 28, 68.5,
                        // 109 and 149.5, and the last ends at 188, the grid's right edge.
                        keys.push_back ({ p.artKey + camelCaseWords (first.name) + labelArtWord (first.labels[i]) + "Lit",
                                          { st.columnX + (float) c * (keyWidth + 2.0f),
                                            y + kLampLabelHeight + (float) r * (kLampKeyHeight + 1.0f),
                                            keyWidth, kLampKeyHeight },
                                          lampCaption (first.labels[i]) });
                    }
                    // Keys and caption are pushed as a pair, so index n in one list belongs to
                    // index n in the other.
                    p.lampGroups.push_back (std::move (keys));
                    p.lampGroupCaptions.push_back (juce::String (first.name).toUpperCase());
                    // One line of keys takes 9 + 13 + 3 = 25 pixels, two lines take 38.
                    y += kLampLabelHeight + (float) lines * (kLampKeyHeight + 1.0f) + kRowGap;
                    continue;
                }

                for (size_t c = 0; c < row.size(); ++c)
                {
                    const auto& k = spec.knobs[row[c]];
                    // Centres the knob in its column: on a shaper plate 28 + 5 = 33 for the first,
                    // then 73, 113 and 153. A row with fewer knobs than columns stays on the same
                    // grid, filled from the left.
                    const float x = st.columnX + (float) c * st.columnPitch + (st.columnPitch - st.knobSize) / 2.0f;
                    // The rectangle starts 12 below the row's top, which leaves the band for the
                    // printed label. The key comes from the knob's name, so names must differ
                    // within a plate.
                    p.knobs.push_back ({ "knob" + camelCaseWords (k.name), { x, y + kKnobLabelHeight, st.knobSize, st.knobSize },
                                         juce::String (k.name).toUpperCase() });
                }
                // A source row takes 12 + 35.15 + 5 = 52.15, so its second row starts at 78.696 +
                // 52.15 = 130.846 and the knobs there end at about 178 of 187. The height is not
                // compared with y, so add up the rows by hand when a design gains one.
                y += kKnobLabelHeight + st.knobSize + (m.family == ModuleFamily::source ? 5.0f : kRowGap);
            }

            return p;
        }

        // Makes a plate with no module, leaving its module pointer null. The blank flag makes the
        // layout document leave out IN and zoom; a part-missing plate keeps both.
        PlateLayout blankPlate (ModuleFamily family, bool missing)
        {
            const auto& st = styleOf (family);
            PlateLayout p;
            p.artKey = missing ? partMissingArt ((int) family) : blankPlateArt ((int) family);
            p.family = familyWord (family);
            p.style = &st;
            p.blank = ! missing;
            // The jack stays empty here even for modulators, so the document lists none for their
            // part-missing plate.
            if (missing)
            {
                p.in = { p.artKey + "InLit", st.in, "IN" };
                p.zoom = st.zoom;
            }
            return p;
        }

        Face buildFace()
        {
            Face f;

            // The rack's slots in slot order (Source 1 .. FX 3); each takes its slot's family.
            const Rect slotRects[kNumSlots] = {
                { 310, 215, 229, 187 }, { 549, 215, 229, 187 }, { 788, 215, 229, 187 },
                { 1027, 215, 192, 158 },
                { 310, 412, 192, 158 }, { 512, 412, 192, 158 },
                { 714, 412, 114, 196 }, { 838, 412, 114, 196 }, { 962, 412, 114, 196 },
                { 672, 16, 190, 180 }, { 871, 16, 190, 180 }, { 1070, 16, 190, 180 },
            };
            // The slot number picks both the family and the rectangle, so the list above has to
            // follow slot order, and each size has to equal that family's plate size.
            for (int slot = 0; slot < kNumSlots; ++slot)
                f.slots.push_back ({ slotLayoutKey (slot), modules::familyOfSlot (slot), slotRects[slot] });

            f.sections = {
                { "GLOBAL", { 310, 16, 352, 90 } },
                { "AMP ENVELOPE", { 310, 110, 352, 96 } },
                { "VOICE MODE", { 1086, 412, 180, 68 } },
                { "FILTER ROUTING", { 310, 580, 394, 28 } },
                { "SEQUENCER", { 310, 616, 956, 166 } },
                { "MOD SOURCES", { 310, 786, 468, 50 } },
            };

            // The face's own knobs, named as the editor names them: the global row, the amp
            // envelope's row and the sequencer's three.
            for (int i = 0; i < kNumGlobalKnobs; ++i)
            {
                const auto& knob = globalKnobs()[i];
                // The knobs are split by position, which relies on globalKnobs() following the
                // GlobalKnob order: those before attack form the top row, attack up to seqSteps
                // the envelope row, the rest the sequencer's.
                const int amp = (int) GlobalKnob::attack, seq = (int) GlobalKnob::seqSteps;
                // Each group counts its x from its own first knob, so i == amp starts again at
                // 325. Five fit in a row: the fifth ends at 645, inside the section's edge at 662,
                // while a sixth would start at 675.
                const Rect rect = i < amp ? Rect { 325.0f + 70.0f * (float) i, 44, 40, 40 }
                                : i < seq ? Rect { 325.0f + 70.0f * (float) (i - amp), 138, 40, 40 }
                                          : Rect { 336.0f + 84.0f * (float) (i - seq), 730, 36, 36 };
                f.knobs.push_back ({ knob.artKey, knob.caption, knob.capArt, rect });
            }

            // Lit keys in the order the editor lists its lamps.
            f.keys.push_back ({ "seqOnLit", { 318, 640, 52, 20 }, "SEQ" });
            f.keys.push_back ({ "seqLatchLit", { 318, 666, 52, 20 }, "LATCH" });
            const char* modes[] = { "voicePolyLit", "voiceMonoLit", "voiceLegatoLit" };
            const char* modeCaptions[] = { "POLY", "MONO", "LEGATO" };
            for (int i = 0; i < 3; ++i)
                f.keys.push_back ({ modes[i], { 1096.0f + 56.0f * (float) i, 442, 50, 24 }, modeCaptions[i] });
            f.keys.push_back ({ "routeSerialLit", { 446, 584, 74, 20 }, "SERIAL" });
            f.keys.push_back ({ "routeParallelLit", { 526, 584, 74, 20 }, "PARALLEL" });
            // Three keys to a line, named by position rather than by caption: i = 3 is
            // "seqRate4Lit", captioned 1/16, at x = 380, y = 664. Reordering the captions would
            // change what each name stands for.
            const char* rates[] = { "1/4", "1/8", "1/8T", "1/16", "1/16T", "1/32" };
            for (int i = 0; i < 6; ++i)
                f.keys.push_back ({ "seqRate" + juce::String (i + 1) + "Lit",
                                    { 380.0f + 36.0f * (float) (i % 3), 640.0f + 24.0f * (float) (i / 3), 34, 20 }, rates[i] });
            // Two keys to a line, numbered in the same way: i = 4 is "seqArp5Lit", captioned
            // UP-DN, at x = 494, y = 688.
            const char* arps[] = { "OFF", "PLAYED", "UP", "DOWN", "UP-DN", "RANDOM" };
            for (int i = 0; i < 6; ++i)
                f.keys.push_back ({ "seqArp" + juce::String (i + 1) + "Lit",
                                    { 494.0f + 48.0f * (float) (i % 2), 640.0f + 24.0f * (float) (i / 2), 46, 20 }, arps[i] });

            for (int n = 1; n <= 16; ++n)
            {
                // Middle of the step's 41.5-wide column, from which its keys, lamp and fader are
                // measured. Step 1 lies at 620.75 and step 16 at 1243.25; n counts from 1 for the
                // names, while the fader arrays count from 0.
                const float cx = 600.0f + 41.5f * (float) (n - 1) + 20.75f;
                const juce::String num (n);
                // The push order is part of the lamp order: 19 keys come before the steps, then
                // four per step, so step n's "seqG" key has index 19 + 4 * (n - 1).
                f.keys.push_back ({ "seqG" + num + "Lit", { cx - 16, 724, 32, 16 }, num });
                f.keys.push_back ({ "seqA" + num + "Lit", { cx - 16, 743, 32, 15 }, "ACC" });
                f.keys.push_back ({ "seqS" + num + "Lit", { cx - 16, 761, 32, 15 }, "SLD" });
                f.keys.push_back ({ "seqLamp" + num + "Lit", { cx - 8, 624, 16, 7 }, {} });
                // Travel and cap share the same middle and the same top at 646, so the cap's
                // rectangle is its place at the upper end of the 72-pixel travel.
                f.faderTravel[n - 1] = { cx - 4, 646, 8, 72 };
                f.faderCap[n - 1] = { cx - 11, 646, 22, 12 };
            }

            const char* jackKeys[] = { "jackAmpEnv", "jackVel", "jackKey", "jackWheel", "jackAftertouch", "jackRandom" };
            for (int i = 0; i < 6; ++i)
                f.jacks.push_back ({ jackKeys[i], { 344.0f + 74.0f * (float) i, 806, 24, 24 } });

            f.presetButton = { 16, 16, 236, 34 };
            f.routesLcd = { 16, 56, 236, 28 };
            f.lcd = { 824, 791, 263, 41 };
            f.lcdText = { 832, 798, 247, 27 };
            f.logo = { 1230, 790, 44, 44 };
            f.bin = { 45, 355, 150, 150 };
            f.critter = { -9, 143, 355, 620 };
            // One rectangle serves all six blink and look frames in the layout document, so those
            // pictures have to share its size and position.
            f.eyes = { 86, 214, 128, 60 };
            f.feelerL = { 2, 130, 76, 51 };
            f.feelerR = { 208, 178, 72, 51 };
            // Pivots are in panel coordinates, not relative to the feeler, and each lies inside
            // its feeler's rectangle. Moving a feeler means moving its pivot by the same amount.
            f.feelerLPivot = { 71.2f, 170.92f };
            f.feelerRPivot = { 214.03f, 206.41f };

            // The layout document writes this list by name in a loop; the LCD of routes and the
            // bin reach it through here and nowhere else.
            f.extra = {
                { "routesLcd", f.routesLcd },
                { "bin", f.bin },
                { "drawer", { 6, 6, 286, 828 } },
            };

            // Has to be taken by reference: the layout stores the design's address, and a loop
            // copy would leave that pointer dangling.
            for (auto& m : plateDesigns())
                f.plates.push_back (layOutPlate (m));
            // Filter plates are the shapers' size: the standard blank and part-missing plates serve both.
            for (auto family : { ModuleFamily::source, ModuleFamily::shaper, ModuleFamily::modulator, ModuleFamily::effect })
                f.plates.push_back (blankPlate (family, false));
            // The document also names a blank and a part-missing plate for the filter family, so
            // those names have to equal the shapers' to match a plate in this list.
            for (auto family : { ModuleFamily::source, ModuleFamily::shaper, ModuleFamily::modulator, ModuleFamily::effect })
                f.plates.push_back (blankPlate (family, true));

            return f;
        }
    }

    // Returns one of the static styles above, so callers may keep its address.
    const PlateStyle& styleOf (ModuleFamily family)
    {
        switch (family)
        {
            case ModuleFamily::source:    return wide;
            case ModuleFamily::shaper:    return standard;
            case ModuleFamily::filter:    return filterStyle;
            case ModuleFamily::modulator: return narrow;
            case ModuleFamily::effect:    return effect;
        }
        // Reached by a value outside the five families. The switch has no default, which lets
        // compilers warn when a new family lacks a case.
        return wide;
    }



    const ModuleSpec& PlateDesign::spec() const
    {
        // The result is dereferenced at once, so family and index have to name a module that the
        // catalogue holds.
        return *findModule (family, index);
    }

    // Returns a pointer into lamps, valid until that vector changes. If a knob were listed twice,
    // the first entry would win.
    const LampKnob* PlateDesign::lampsOf (int knob) const
    {
        for (auto& l : lamps)
            if (l.knob == knob)
                return &l;
        return nullptr;
    }

    const std::vector<PlateDesign>& plateDesigns()
    {
        using F = ModuleFamily;
        // Each entry gives family, module number, rows of knob indices, lamp knobs with their
        // column counts, and cap art. A knob left out of the rows gets no place on the plate, and
        // a row must not be longer than its style's column count. More lamp columns mean narrower
        // keys: on a modulator's 108-pixel grid, 5 columns give 20 each and 2 give 53.
        static const std::vector<PlateDesign> list {
            { F::source, modules::kGrubwell,
              { { grubwell::shape, grubwell::width, grubwell::octave, grubwell::fine },
                { grubwell::unison, grubwell::detune, grubwell::sub, grubwell::level } }, {}, "capBlack" },
            { F::source, modules::kMothpane,
              { { mothpane::table, mothpane::position, mothpane::warp, mothpane::amount },
                { mothpane::octave, mothpane::fine, mothpane::unison, mothpane::level } }, {}, "capBlack" },
            { F::source, modules::kSprockle,
              { { sprockle::ratio, sprockle::index, sprockle::feedback, sprockle::decay },
                { sprockle::octave, sprockle::fine, sprockle::level } }, {}, "capBrass" },
            { F::source, modules::kTwangery,
              { { twangery::excite },
                { twangery::damping, twangery::brightness, twangery::body, twangery::decay },
                { twangery::octave, twangery::level } },
              { { twangery::excite, 3 } }, "capBrass" },
            { F::source, modules::kSootbin,
              { { sootbin::colour, sootbin::dust, sootbin::tune, sootbin::resonance }, { sootbin::level } }, {}, "capBlack" },
            { F::shaper, modules::kMallardent,
              { { mallardent::drive, mallardent::bias, mallardent::tone, mallardent::mix } }, {}, "capWick" },
            { F::shaper, modules::kCreasemonger,
              { { creasemonger::fold, creasemonger::symmetry, creasemonger::smooth, creasemonger::mix } }, {}, "capWick" },
            { F::filter, modules::kSlurridge,
              { { slurridge::cutoff, slurridge::resonance, slurridge::key, slurridge::drive }, { slurridge::mode } },
              { { slurridge::mode, 4 } }, "capBrass" },
            { F::filter, modules::kSogbottom,
              { { sogbottom::cutoff, sogbottom::resonance, sogbottom::drive, sogbottom::key }, { sogbottom::slope } },
              { { sogbottom::slope, 2 } }, "capBrass" },
            { F::filter, modules::kGobmouth,
              { { gobmouth::vowel, gobmouth::size, gobmouth::resonance, gobmouth::mix } }, {}, "capBrass" },
            { F::filter, modules::kCombwallop,
              { { combwallop::tune, combwallop::feedback, combwallop::damping, combwallop::key }, { combwallop::mix } }, {},
              "capBrass" },
            { F::modulator, modules::kTickleback,
              { { tickleback::shape }, { tickleback::rate, tickleback::fade, tickleback::phase }, { tickleback::sync },
                { tickleback::retrig } },
              { { tickleback::shape, 5 }, { tickleback::sync, 4 }, { tickleback::retrig, 2 } }, "capWick" },
            { F::modulator, modules::kEidersag,
              { { eidersag::attack, eidersag::decay, eidersag::sustain }, { eidersag::release, eidersag::curve } }, {},
              "capWick" },
            { F::modulator, modules::kDicemold,
              { { dicemold::rate, dicemold::smooth, dicemold::spread }, { dicemold::sync } }, { { dicemold::sync, 4 } },
              "capWick" },
            { F::modulator, modules::kStoophop,
              { { stoophop::step1, stoophop::step2, stoophop::step3 }, { stoophop::step4, stoophop::rate, stoophop::glide } },
              {}, "capWick" },
            { F::effect, modules::kPaddlewake,
              { { paddlewake::rate, paddlewake::depth, paddlewake::width }, { paddlewake::tone, paddlewake::mix } }, {},
              "capBlack" },
            { F::effect, modules::kDripple,
              { { dripple::time, dripple::feedback, dripple::tone }, { dripple::wobble, dripple::mix }, { dripple::sync } },
              { { dripple::sync, 6 } }, "capBlack" },
            { F::effect, modules::kCavepudding,
              { { cavepudding::size, cavepudding::decay }, { cavepudding::damping, cavepudding::mix } }, {}, "capBlack" },
        };
        return list;
    }




    const Face& face()
    {
        // Built once, on the first call, and shared by reference from then on, so the pictures and
        // the layout document read the same numbers.
        static const Face f = buildFace();
        return f;
    }
}
