#include "FaceLayout.h"

namespace artgen
{
    namespace
    {
        // Text sizes of the printed legends, in design pixels.
        constexpr float kKnobLabelHeight = 12.0f;
        constexpr float kLampLabelHeight = 9.0f;
        constexpr float kLampKeyHeight = 12.0f;
        constexpr float kRowGap = 3.0f;

        const PlateStyle wide     { "Wide", 229.0f, 187.0f, 44.0f, 35.15f, 10.45f, 22.093f, 48.5f, 4, 78.696f,
                                    { 1.22f, 62.92f, 24.05f, 26.32f }, { 196.0f, 14.0f, 18.0f, 18.0f }, {},
                                    juce::Colour (0xff6f6446) };
        const PlateStyle standard { "Standard", 192.0f, 158.0f, 36.0f, 30.0f, 9.0f, 28.0f, 40.0f, 4, 40.0f,
                                    { 1.2f, 46.0f, 24.0f, 26.0f }, { 166.0f, 9.0f, 18.0f, 18.0f }, {},
                                    juce::Colour (0xff5e4a3c) };
        const PlateStyle filterStyle { "Standard", 192.0f, 158.0f, 36.0f, 30.0f, 9.0f, 28.0f, 40.0f, 4, 40.0f,
                                       { 1.2f, 46.0f, 24.0f, 26.0f }, { 166.0f, 9.0f, 18.0f, 18.0f }, {},
                                       juce::Colour (0xff3f5650) };
        const PlateStyle narrow   { "Narrow", 114.0f, 196.0f, 30.0f, 26.0f, 8.0f, 3.0f, 36.0f, 3, 32.0f,
                                    { 6.0f, 174.0f, 30.0f, 18.0f }, { 90.0f, 174.0f, 18.0f, 18.0f },
                                    { 48.0f, 174.0f, 18.0f, 18.0f }, juce::Colour (0xff54475e) };
        const PlateStyle effect   { "Effect", 190.0f, 180.0f, 36.0f, 32.0f, 9.5f, 30.0f, 52.0f, 3, 40.0f,
                                    { 1.2f, 44.0f, 24.0f, 26.0f }, { 164.0f, 9.0f, 18.0f, 18.0f }, {},
                                    juce::Colour (0xff3e4a5e) };

        const std::vector<const char*> kSyncLabels { "Off", "4 bars", "2 bars", "1 bar", "1/2", "1/4", "1/8",
                                                     "1/16", "1/32", "1/4T", "1/8T", "1/16T" };

        KnobInfo knob (const char* name) { return { name, {}, false, 0 }; }
        KnobInfo choiceKnob (const char* name, std::vector<const char*> labels) { return { name, std::move (labels), false, 0 }; }
        KnobInfo lampKnob (const char* name, std::vector<const char*> labels, int columns)
        {
            return { name, std::move (labels), true, columns };
        }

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
            return label.toUpperCase();
        }

        PlateLayout layOutPlate (const ModuleInfo& m)
        {
            const auto& st = styleOf (m.family);
            PlateLayout p;
            p.artKey = "module" + moduleArtWord (m.name);
            p.family = familyWord (m.family);
            p.style = &st;
            p.module = &m;
            p.in = { p.artKey + "InLit", st.in, "IN" };
            p.zoom = st.zoom;
            p.jack = st.jack;

            // TWANGERY's excite keys take the band above the first knob row.
            float y = (m.family == Family::source && ! m.rows.empty() && m.rows.front().size() == 1
                       && m.knobs[(size_t) m.rows.front().front()].lamps) ? 46.0f : st.firstRowY;
            const float contentWidth = st.columnPitch * (float) st.columns;

            for (auto& row : m.rows)
            {
                const auto& first = m.knobs[(size_t) row.front()];
                if (row.size() == 1 && first.lamps)
                {
                    const int columns = first.lampColumns;
                    const int lines = ((int) first.labels.size() + columns - 1) / columns;
                    const float keyWidth = (contentWidth - 2.0f * (float) (columns - 1)) / (float) columns;
                    std::vector<Key> keys;
                    for (size_t i = 0; i < first.labels.size(); ++i)
                    {
                        const int c = (int) i % columns, r = (int) i / columns;
                        keys.push_back ({ p.artKey + camelCaseWords (first.name) + labelArtWord (first.labels[i]) + "Lit",
                                          { st.columnX + (float) c * (keyWidth + 2.0f),
                                            y + kLampLabelHeight + (float) r * (kLampKeyHeight + 1.0f),
                                            keyWidth, kLampKeyHeight },
                                          lampCaption (first.labels[i]) });
                    }
                    p.lampGroups.push_back (std::move (keys));
                    p.lampGroupCaptions.push_back (juce::String (first.name).toUpperCase());
                    y += kLampLabelHeight + (float) lines * (kLampKeyHeight + 1.0f) + kRowGap;
                    continue;
                }

                for (size_t c = 0; c < row.size(); ++c)
                {
                    const auto& k = m.knobs[(size_t) row[c]];
                    const float x = st.columnX + (float) c * st.columnPitch + (st.columnPitch - st.knobSize) / 2.0f;
                    p.knobs.push_back ({ "knob" + camelCaseWords (k.name), { x, y + kKnobLabelHeight, st.knobSize, st.knobSize },
                                         juce::String (k.name).toUpperCase() });
                }
                y += kKnobLabelHeight + st.knobSize + (m.family == Family::source ? 5.0f : kRowGap);
            }

            return p;
        }

        PlateLayout blankPlate (Family family, bool missing)
        {
            const auto& st = styleOf (family);
            PlateLayout p;
            p.artKey = juce::String (missing ? "modulePartMissing" : "moduleBlank") + st.sizeName;
            p.family = familyWord (family);
            p.style = &st;
            p.blank = ! missing;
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

            f.slots = {
                { "slotSource1", Family::source, { 310, 215, 229, 187 } },
                { "slotSource2", Family::source, { 549, 215, 229, 187 } },
                { "slotSource3", Family::source, { 788, 215, 229, 187 } },
                { "slotShaper", Family::shaper, { 1027, 215, 192, 158 } },
                { "slotFilter1", Family::filter, { 310, 412, 192, 158 } },
                { "slotFilter2", Family::filter, { 512, 412, 192, 158 } },
                { "slotMod1", Family::modulator, { 714, 412, 114, 196 } },
                { "slotMod2", Family::modulator, { 838, 412, 114, 196 } },
                { "slotMod3", Family::modulator, { 962, 412, 114, 196 } },
                { "slotFx1", Family::effect, { 672, 16, 190, 180 } },
                { "slotFx2", Family::effect, { 871, 16, 190, 180 } },
                { "slotFx3", Family::effect, { 1070, 16, 190, 180 } },
            };

            f.sections = {
                { "GLOBAL", { 310, 16, 352, 90 } },
                { "AMP ENVELOPE", { 310, 110, 352, 96 } },
                { "VOICE MODE", { 1086, 412, 180, 68 } },
                { "FILTER ROUTING", { 310, 580, 394, 28 } },
                { "SEQUENCER", { 310, 616, 956, 166 } },
                { "MOD SOURCES", { 310, 786, 468, 50 } },
            };

            const char* globalKeys[] = { "knobInput", "knobOutput", "knobVoices", "knobGlide", "knobBend" };
            const char* globalCaptions[] = { "INPUT", "OUTPUT", "VOICES", "GLIDE", "BEND" };
            const char* ampKeys[] = { "knobAttack", "knobDecay", "knobSustain", "knobRelease", "knobVel" };
            const char* ampCaptions[] = { "ATTACK", "DECAY", "SUSTAIN", "RELEASE", "VEL" };
            for (int i = 0; i < 5; ++i)
                f.knobs.push_back ({ globalKeys[i], globalCaptions[i], "capVoice", { 325.0f + 70.0f * (float) i, 44, 40, 40 } });
            for (int i = 0; i < 5; ++i)
                f.knobs.push_back ({ ampKeys[i], ampCaptions[i], "capAmp", { 325.0f + 70.0f * (float) i, 138, 40, 40 } });

            const char* seqKnobKeys[] = { "knobSeqSteps", "knobSeqSwing", "knobSeqGate" };
            const char* seqKnobCaptions[] = { "STEPS", "SWING", "GATE" };
            for (int i = 0; i < 3; ++i)
                f.knobs.push_back ({ seqKnobKeys[i], seqKnobCaptions[i], "capSeq", { 336.0f + 84.0f * (float) i, 730, 36, 36 } });

            // Lit keys in the order the editor lists its lamps.
            f.keys.push_back ({ "seqOnLit", { 318, 640, 52, 20 }, "SEQ" });
            f.keys.push_back ({ "seqLatchLit", { 318, 666, 52, 20 }, "LATCH" });
            const char* modes[] = { "voicePolyLit", "voiceMonoLit", "voiceLegatoLit" };
            const char* modeCaptions[] = { "POLY", "MONO", "LEGATO" };
            for (int i = 0; i < 3; ++i)
                f.keys.push_back ({ modes[i], { 1096.0f + 56.0f * (float) i, 442, 50, 24 }, modeCaptions[i] });
            f.keys.push_back ({ "routeSerialLit", { 446, 584, 74, 20 }, "SERIAL" });
            f.keys.push_back ({ "routeParallelLit", { 526, 584, 74, 20 }, "PARALLEL" });
            const char* rates[] = { "1/4", "1/8", "1/8T", "1/16", "1/16T", "1/32" };
            for (int i = 0; i < 6; ++i)
                f.keys.push_back ({ "seqRate" + juce::String (i + 1) + "Lit",
                                    { 380.0f + 36.0f * (float) (i % 3), 640.0f + 24.0f * (float) (i / 3), 34, 20 }, rates[i] });
            const char* arps[] = { "OFF", "PLAYED", "UP", "DOWN", "UP-DN", "RANDOM" };
            for (int i = 0; i < 6; ++i)
                f.keys.push_back ({ "seqArp" + juce::String (i + 1) + "Lit",
                                    { 494.0f + 48.0f * (float) (i % 2), 640.0f + 24.0f * (float) (i / 2), 46, 20 }, arps[i] });

            for (int n = 1; n <= 16; ++n)
            {
                const float cx = 600.0f + 41.5f * (float) (n - 1) + 20.75f;
                const juce::String num (n);
                f.keys.push_back ({ "seqG" + num + "Lit", { cx - 16, 724, 32, 16 }, num });
                f.keys.push_back ({ "seqA" + num + "Lit", { cx - 16, 743, 32, 15 }, "ACC" });
                f.keys.push_back ({ "seqS" + num + "Lit", { cx - 16, 761, 32, 15 }, "SLD" });
                f.keys.push_back ({ "seqLamp" + num + "Lit", { cx - 8, 624, 16, 7 }, {} });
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
            f.eyes = { 86, 214, 128, 60 };
            f.feelerL = { 2, 130, 76, 51 };
            f.feelerR = { 208, 178, 72, 51 };
            f.feelerLPivot = { 71.2f, 170.92f };
            f.feelerRPivot = { 214.03f, 206.41f };

            f.extra = {
                { "routesLcd", f.routesLcd },
                { "bin", f.bin },
                { "drawer", { 6, 6, 286, 828 } },
            };

            for (auto& m : modules())
                f.plates.push_back (layOutPlate (m));
            for (auto family : { Family::source, Family::shaper, Family::modulator, Family::effect })
                f.plates.push_back (blankPlate (family, false));
            for (auto family : { Family::source, Family::shaper, Family::modulator, Family::effect })
                f.plates.push_back (blankPlate (family, true));

            return f;
        }
    }

    const PlateStyle& styleOf (Family family)
    {
        switch (family)
        {
            case Family::source:    return wide;
            case Family::shaper:    return standard;
            case Family::filter:    return filterStyle;
            case Family::modulator: return narrow;
            case Family::effect:    return effect;
        }
        return wide;
    }

    const char* familyWord (Family family)
    {
        const char* words[] = { "source", "shaper", "filter", "modulator", "effect" };
        return words[(int) family];
    }

    const char* familyTitle (Family family)
    {
        const char* titles[] = { "Sources", "Shapers", "Filters", "Modulators", "Effects" };
        return titles[(int) family];
    }

    const std::vector<ModuleInfo>& modules()
    {
        static const std::vector<ModuleInfo> list {
            { "GRUBWELL", "Saw Pit", Family::source,
              { knob ("Shape"), knob ("Width"), knob ("Octave"), knob ("Fine"), knob ("Unison"), knob ("Detune"), knob ("Sub"), knob ("Level") },
              { { 0, 1, 2, 3 }, { 4, 5, 6, 7 } }, "capBlack" },
            { "MOTHPANE", "Glass Table", Family::source,
              { choiceKnob ("Table", { "Glass", "Throat", "Pulse", "Saw", "Organ", "Hollow", "Bell", "Growl" }), knob ("Position"),
                choiceKnob ("Warp", { "Bend", "Mirror", "Sync" }), knob ("Amount"), knob ("Octave"), knob ("Fine"), knob ("Unison"), knob ("Level") },
              { { 0, 1, 2, 3 }, { 4, 5, 6, 7 } }, "capBlack" },
            { "SPROCKLE", "Two-Cog", Family::source,
              { choiceKnob ("Ratio", { "0.5", "1", "1.41", "1.5", "2", "2.5", "2.76", "3", "3.5", "4", "5", "6", "7", "8", "9", "11" }),
                knob ("Index"), knob ("Feedback"), knob ("Decay"), knob ("Octave"), knob ("Fine"), knob ("Level") },
              { { 0, 1, 2, 3 }, { 4, 5, 6 } }, "capBrass" },
            { "TWANGERY", "Wire Pit", Family::source,
              { lampKnob ("Excite", { "Pluck", "Bow", "Blow" }, 3), knob ("Damping"), knob ("Brightness"), knob ("Body"), knob ("Decay"),
                knob ("Octave"), knob ("Level") },
              { { 0 }, { 1, 2, 3, 4 }, { 5, 6 } }, "capBrass" },
            { "SOOTBIN", "Hiss Box", Family::source,
              { knob ("Colour"), knob ("Dust"), knob ("Tune"), knob ("Resonance"), knob ("Level") },
              { { 0, 1, 2, 3 }, { 4 } }, "capBlack" },
            { "MALLARDENT", "Kettle Drive", Family::shaper,
              { knob ("Drive"), knob ("Bias"), knob ("Tone"), knob ("Mix") }, { { 0, 1, 2, 3 } }, "capWick" },
            { "CREASEMONGER", "Folder", Family::shaper,
              { knob ("Fold"), knob ("Symmetry"), knob ("Smooth"), knob ("Mix") }, { { 0, 1, 2, 3 } }, "capWick" },
            { "SLURRIDGE", "Slop Valve", Family::filter,
              { knob ("Cutoff"), knob ("Resonance"), lampKnob ("Mode", { "LP", "BP", "HP", "Notch" }, 4), knob ("Key"), knob ("Drive") },
              { { 0, 1, 3, 4 }, { 2 } }, "capBrass" },
            { "SOGBOTTOM", "Ladder", Family::filter,
              { knob ("Cutoff"), knob ("Resonance"), knob ("Drive"), knob ("Key"), lampKnob ("Slope", { "12", "24" }, 2) },
              { { 0, 1, 2, 3 }, { 4 } }, "capBrass" },
            { "GOBMOUTH", "Vowel Throat", Family::filter,
              { knob ("Vowel"), knob ("Size"), knob ("Resonance"), knob ("Mix") }, { { 0, 1, 2, 3 } }, "capBrass" },
            { "COMBWALLOP", "Comb", Family::filter,
              { knob ("Tune"), knob ("Feedback"), knob ("Damping"), knob ("Key"), knob ("Mix") }, { { 0, 1, 2, 3 }, { 4 } }, "capBrass" },
            { "TICKLEBACK", "Swing Arm", Family::modulator,
              { lampKnob ("Shape", { "Sine", "Triangle", "Saw", "Square", "Random" }, 5), knob ("Rate"), lampKnob ("Sync", kSyncLabels, 4),
                lampKnob ("Retrig", { "Free", "Note" }, 2), knob ("Fade"), knob ("Phase") },
              { { 0 }, { 1, 4, 5 }, { 2 }, { 3 } }, "capWick" },
            { "EIDERSAG", "Sag Envelope", Family::modulator,
              { knob ("Attack"), knob ("Decay"), knob ("Sustain"), knob ("Release"), knob ("Curve") }, { { 0, 1, 2 }, { 3, 4 } }, "capWick" },
            { "DICEMOLD", "Wobble Box", Family::modulator,
              { knob ("Rate"), knob ("Smooth"), lampKnob ("Sync", kSyncLabels, 4), knob ("Spread") }, { { 0, 1, 3 }, { 2 } }, "capWick" },
            { "STOOPHOP", "Four Step", Family::modulator,
              { knob ("Step 1"), knob ("Step 2"), knob ("Step 3"), knob ("Step 4"),
                choiceKnob ("Rate", { "4 bars", "2 bars", "1 bar", "1/2", "1/4", "1/8", "1/16", "1/32", "1/4T", "1/8T", "1/16T" }), knob ("Glide") },
              { { 0, 1, 2 }, { 3, 4, 5 } }, "capWick" },
            { "PADDLEWAKE", "Tin Chorus", Family::effect,
              { knob ("Rate"), knob ("Depth"), knob ("Width"), knob ("Tone"), knob ("Mix") }, { { 0, 1, 2 }, { 3, 4 } }, "capBlack" },
            { "DRIPPLE", "Drip Delay", Family::effect,
              { knob ("Time"), lampKnob ("Sync", kSyncLabels, 6), knob ("Feedback"), knob ("Tone"), knob ("Wobble"), knob ("Mix") },
              { { 0, 2, 3 }, { 4, 5 }, { 1 } }, "capBlack" },
            { "CAVEPUDDING", "Cave", Family::effect,
              { knob ("Size"), knob ("Decay"), knob ("Damping"), knob ("Mix") }, { { 0, 1 }, { 2, 3 } }, "capBlack" },
        };
        return list;
    }

    juce::String camelCaseWords (const juce::String& text)
    {
        juce::String result;
        juce::String token;
        auto flush = [&] {
            if (token.isNotEmpty())
                result << token.substring (0, 1).toUpperCase() << token.substring (1).toLowerCase();
            token.clear();
        };
        for (auto c : text)
        {
            if (c == ' ' || c == '/')
                flush();
            else
                token += juce::String::charToString (c);
        }
        flush();
        return result;
    }

    juce::String moduleArtWord (const juce::String& name)
    {
        if (name == "MALLARDENT") return camelCaseWords ("KETTLEBANE");
        if (name == "EIDERSAG")   return camelCaseWords ("SLUMPWORKS");
        if (name == "PADDLEWAKE") return camelCaseWords ("WOBBLEJAR");
        return camelCaseWords (name);
    }

    juce::String labelArtWord (const juce::String& label)
    {
        static const std::pair<const char*, const char*> words[] = {
            { "4 bars", "Bar4" }, { "2 bars", "Bar2" }, { "1 bar", "Bar1" }, { "1/2", "Half" }, { "1/4", "Quarter" },
            { "1/8", "Eighth" }, { "1/16", "Sixteenth" }, { "1/32", "ThirtySecond" }, { "1/4T", "QuarterT" },
            { "1/8T", "EighthT" }, { "1/16T", "SixteenthT" },
        };
        for (auto& w : words)
            if (label == w.first)
                return w.second;
        return camelCaseWords (label);
    }

    const Face& face()
    {
        static const Face f = buildFace();
        return f;
    }
}
