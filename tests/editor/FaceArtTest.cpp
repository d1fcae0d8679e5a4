#include "editor/PluginEditor.h"
#include "PluginProcessor.h"

#include <ArtData.h>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
    juce::StringArray numbered (const juce::String& prefix, const juce::String& suffix, int count)
    {
        juce::StringArray keys;
        for (int n = 1; n <= count; ++n)
            keys.add (prefix + juce::String (n) + suffix);
        return keys;
    }

    // The lit lamps in the order the editor lists them.
    juce::StringArray litLampKeys()
    {
        juce::StringArray keys { "seqOnLit", "seqLatchLit", "voicePolyLit", "voiceMonoLit", "voiceLegatoLit",
                                 "routeSerialLit", "routeParallelLit" };
        keys.addArray (numbered ("seqRate", "Lit", 6));
        keys.addArray (numbered ("seqArp", "Lit", 6));
        for (int n = 1; n <= 16; ++n)
            for (auto* kind : { "seqG", "seqA", "seqS", "seqLamp" })
                keys.add (kind + juce::String (n) + "Lit");
        return keys;
    }

    const char* const kPlates[] = {
        "moduleGrubwell", "moduleMothpane", "moduleSprockle", "moduleTwangery", "moduleSootbin",
        "moduleKettlebane", "moduleCreasemonger", "moduleSlurridge", "moduleSogbottom", "moduleGobmouth",
        "moduleCombwallop", "moduleTickleback", "moduleSlumpworks", "moduleDicemold", "moduleStoophop",
        "moduleWobblejar", "moduleDripple", "moduleCavepudding",
    };

    const juce::StringArray kSyncWords { "Off", "Bar4", "Bar2", "Bar1", "Half", "Quarter", "Eighth", "Sixteenth",
                                         "ThirtySecond", "QuarterT", "EighthT", "SixteenthT" };

    struct LampGroup { const char* plate; const char* knob; juce::StringArray words; };
    const LampGroup kLampGroups[] = {
        { "moduleTwangery", "Excite", { "Pluck", "Bow", "Blow" } },
        { "moduleSlurridge", "Mode", { "Lp", "Bp", "Hp", "Notch" } },
        { "moduleSogbottom", "Slope", { "12", "24" } },
        { "moduleTickleback", "Shape", { "Sine", "Triangle", "Saw", "Square", "Random" } },
        { "moduleTickleback", "Sync", kSyncWords },
        { "moduleTickleback", "Retrig", { "Free", "Note" } },
        { "moduleDicemold", "Sync", kSyncWords },
        { "moduleDripple", "Sync", kSyncWords },
    };

    // Every knob a plate shows as a cap knob, by its layout key.
    struct PlateKnobs { const char* plate; juce::StringArray knobs; };
    const PlateKnobs kPlateKnobs[] = {
        { "moduleGrubwell", { "knobShape", "knobWidth", "knobOctave", "knobFine", "knobUnison", "knobDetune", "knobSub", "knobLevel" } },
        { "moduleMothpane", { "knobTable", "knobPosition", "knobWarp", "knobAmount", "knobOctave", "knobFine", "knobUnison", "knobLevel" } },
        { "moduleSprockle", { "knobRatio", "knobIndex", "knobFeedback", "knobDecay", "knobOctave", "knobFine", "knobLevel" } },
        { "moduleTwangery", { "knobDamping", "knobBrightness", "knobBody", "knobDecay", "knobOctave", "knobLevel" } },
        { "moduleSootbin", { "knobColour", "knobDust", "knobTune", "knobResonance", "knobLevel" } },
        { "moduleKettlebane", { "knobDrive", "knobBias", "knobTone", "knobMix" } },
        { "moduleCreasemonger", { "knobFold", "knobSymmetry", "knobSmooth", "knobMix" } },
        { "moduleSlurridge", { "knobCutoff", "knobResonance", "knobKey", "knobDrive" } },
        { "moduleSogbottom", { "knobCutoff", "knobResonance", "knobDrive", "knobKey" } },
        { "moduleGobmouth", { "knobVowel", "knobSize", "knobResonance", "knobMix" } },
        { "moduleCombwallop", { "knobTune", "knobFeedback", "knobDamping", "knobKey", "knobMix" } },
        { "moduleTickleback", { "knobRate", "knobFade", "knobPhase" } },
        { "moduleSlumpworks", { "knobAttack", "knobDecay", "knobSustain", "knobRelease", "knobCurve" } },
        { "moduleDicemold", { "knobRate", "knobSmooth", "knobSpread" } },
        { "moduleStoophop", { "knobStep1", "knobStep2", "knobStep3", "knobStep4", "knobRate", "knobGlide" } },
        { "moduleWobblejar", { "knobRate", "knobDepth", "knobWidth", "knobTone", "knobMix" } },
        { "moduleDripple", { "knobTime", "knobFeedback", "knobTone", "knobWobble", "knobMix" } },
        { "moduleCavepudding", { "knobSize", "knobDecay", "knobDamping", "knobMix" } },
    };

    juce::StringArray pictureKeys()
    {
        juce::StringArray keys { "panel", "logo", "capBlack", "capBrass", "capWick", "capVoice", "capAmp", "capSeq",
                                 "seqFaderCap", "inLit", "menuBezel", "drawerBox", "drawerTagEmptyBay", "jackPlate",
                                 "jackNut", "cableEnd", "critter", "critterBlinkHalf", "critterBlinkClosed",
                                 "critterLookUp", "critterLookDown", "critterLookLeft", "critterLookRight",
                                 "feelerL", "feelerR", "feelerLGlow", "feelerRGlow",
                                 "drawerTitleSources", "drawerTitleShapers", "drawerTitleFilters",
                                 "drawerTitleModulators", "drawerTitleEffects" };
        keys.addArray (litLampKeys());
        for (auto* plate : kPlates)
        {
            keys.add (plate);
            keys.add (juce::String (plate) + "InLit");
        }
        for (auto* size : { "Wide", "Standard", "Narrow", "Effect" })
        {
            keys.add (juce::String ("moduleBlank") + size);
            keys.add (juce::String ("modulePartMissing") + size);
        }
        for (auto& group : kLampGroups)
            for (auto& word : group.words)
                keys.add (juce::String (group.plate) + group.knob + word + "Lit");
        return keys;
    }

    juce::StringArray layoutKeys()
    {
        juce::StringArray keys { "slotSource1", "slotSource2", "slotSource3", "slotShaper", "slotFilter1", "slotFilter2",
                                 "slotMod1", "slotMod2", "slotMod3", "slotFx1", "slotFx2", "slotFx3",
                                 "knobInput", "knobOutput", "knobVoices", "knobGlide", "knobBend", "knobAttack",
                                 "knobDecay", "knobSustain", "knobRelease", "knobVel", "knobSeqSteps", "knobSeqSwing",
                                 "knobSeqGate", "presetButton", "lcd", "lcdText", "logo", "critter",
                                 "critterBlinkHalf", "critterBlinkClosed", "critterLookUp", "critterLookDown",
                                 "critterLookLeft", "critterLookRight", "feelerL", "feelerLGlow", "feelerLPivot",
                                 "feelerR", "feelerRGlow", "feelerRPivot", "jackAmpEnv", "jackVel", "jackKey",
                                 "jackWheel", "jackAftertouch", "jackRandom" };
        keys.addArray (litLampKeys());
        keys.addArray (numbered ("seqFader", "", 16));
        keys.addArray (numbered ("seqFader", "Travel", 16));
        return keys;
    }

    juce::var artJson()
    {
        int size = 0;
        const char* data = ArtData::getNamedResource ("art_json", size);
        return data != nullptr ? juce::JSON::parse (juce::String::fromUTF8 (data, size)) : juce::var();
    }

    juce::Rectangle<float> rectOf (const juce::var& v)
    {
        return v.isArray() && v.size() > 3 ? juce::Rectangle<float> ((float) v[0], (float) v[1], (float) v[2], (float) v[3])
                                           : juce::Rectangle<float>();
    }
}

// The store over the compiled-in art, as every editor sees it; each test decodes afresh.
class FaceArt : public ::testing::Test
{
protected:
    qk::ArtStore store { MoonforgeEditor::artSource() };
};

TEST_F (FaceArt, EveryPictureTheFaceNamesExistsAtThreeDensities)
{
    const auto keys = pictureKeys();
    EXPECT_EQ (keys.size(), 211);

    for (auto& key : keys)
    {
        auto* set = store.find (key);
        ASSERT_NE (set, nullptr) << key;
        for (int density = 1; density <= 3; ++density)
            EXPECT_TRUE (set->hasData (density)) << key << " @" << density << "x";
    }

    EXPECT_EQ ((int) store.sets.size(), keys.size()) << "no picture the face does not use";
    EXPECT_EQ (ArtData::namedResourceListSize, keys.size() * 3 + 3);
    for (int i = 0; i < ArtData::namedResourceListSize; ++i)
    {
        int size = 0;
        EXPECT_NE (ArtData::getNamedResource (ArtData::namedResourceList[i], size), nullptr) << ArtData::namedResourceList[i];
        EXPECT_GT (size, 0);
    }
}

TEST_F (FaceArt, EveryLayoutKeyTheFaceNamesHasARectangle)
{
    const auto& docs = store.docs;
    ASSERT_EQ (docs.documents.size(), 2u) << "common.json under art.json";

    for (auto& key : layoutKeys())
        EXPECT_TRUE (docs.hasRect (key)) << key;

    struct Fixed { const char* key; juce::Rectangle<float> rect; };
    const Fixed fixed[] = {
        { "slotSource1", { 310, 215, 229, 187 } },
        { "presetButton", { 16, 16, 236, 34 } },
        { "logo", { 1230, 790, 44, 44 } },
        { "critter", { -9, 143, 355, 620 } },
        { "feelerL", { 2, 130, 76, 51 } },
        { "feelerR", { 208, 178, 72, 51 } },
    };
    for (auto& f : fixed)
        EXPECT_EQ (docs.rect (f.key, {}), f.rect) << f.key;

    EXPECT_EQ (docs.rect ("feelerLPivot", {}).getPosition(), juce::Point<float> (71.2f, 170.92f));
    EXPECT_EQ (docs.rect ("feelerRPivot", {}).getPosition(), juce::Point<float> (214.03f, 206.41f));
    EXPECT_EQ (docs.designSize ({ 0, 0 }), std::make_pair (1280, 840));
    EXPECT_EQ (docs.frames ("button", 5), 2);
    EXPECT_FALSE (docs.hasRect ("content"));

    // Lit art has the size of the key it lights.
    for (auto& key : litLampKeys())
    {
        const auto size = store.find (key)->logicalSize();
        const auto r = docs.rect (key, {});
        EXPECT_LE (std::abs ((float) size.x - r.getWidth()), 1.0f) << key;
        EXPECT_LE (std::abs ((float) size.y - r.getHeight()), 1.0f) << key;
    }
}

TEST_F (FaceArt, ModulePlatesDescribeTheirControls)
{
    const auto modules = artJson()["modules"];
    ASSERT_TRUE (modules.isObject());
    EXPECT_EQ (modules.getDynamicObject()->getProperties().size(), 26);

    const auto grubwell = modules["moduleGrubwell"];
    EXPECT_EQ (rectOf (grubwell["layout"]["knobShape"]), juce::Rectangle<float> (28.768f, 90.696f, 35.15f, 35.15f));
    EXPECT_EQ (rectOf (grubwell["layout"]["in"]), juce::Rectangle<float> (1.22f, 62.92f, 24.05f, 26.32f));
    EXPECT_EQ (rectOf (grubwell["layout"]["zoom"]), juce::Rectangle<float> (196, 14, 18, 18));
    EXPECT_EQ (grubwell["caps"].toString(), "capBlack");
    EXPECT_DOUBLE_EQ ((double) grubwell["capRadius"], 10.45);

    for (auto& plate : kPlateKnobs)
    {
        const auto entry = modules[plate.plate];
        const auto bounds = store.find (plate.plate)->logicalSize();
        EXPECT_TRUE (store.find (entry["caps"].toString()) != nullptr) << plate.plate;
        EXPECT_FALSE (rectOf (entry["layout"]["in"]).isEmpty()) << plate.plate;
        EXPECT_FALSE (rectOf (entry["layout"][juce::Identifier (juce::String (plate.plate) + "InLit")]).isEmpty()) << plate.plate;

        for (auto& knob : plate.knobs)
        {
            const auto r = rectOf (entry["layout"][juce::Identifier (knob)]);
            EXPECT_FALSE (r.isEmpty()) << plate.plate << " " << knob;
            EXPECT_TRUE (juce::Rectangle<float> (0, 0, (float) bounds.x + 1, (float) bounds.y + 1).contains (r))
                << plate.plate << " " << knob << " lies on its plate";
        }
    }

    for (auto& group : kLampGroups)
        for (auto& word : group.words)
        {
            const auto key = juce::String (group.plate) + group.knob + word + "Lit";
            EXPECT_FALSE (rectOf (modules[group.plate]["layout"][juce::Identifier (key)]).isEmpty()) << key;
        }

    for (auto* mod : { "moduleTickleback", "moduleSlumpworks", "moduleDicemold", "moduleStoophop" })
    {
        const auto jack = rectOf (modules[mod]["layout"]["jack"]);
        EXPECT_TRUE (jack.getWidth() > 0 && jack.getWidth() < 60 && jack.getHeight() < 60) << mod;
    }

    EXPECT_TRUE (modules["moduleBlankWide"]["caps"].isVoid());
}

TEST_F (FaceArt, TheEditorShowsThePanelAtEveryDensity)
{
    MoonforgeProcessor processor;
    auto editor = std::make_unique<MoonforgeEditor> (processor);
    editor->setSize (1280, 840);
    ASSERT_NE (editor->kit.panel, nullptr);
    EXPECT_TRUE (editor->getLogoBadge().isVisible());
    EXPECT_EQ (editor->getLogoBadge().getBounds(), juce::Rectangle<int> (1230, 790, 44, 44));
    EXPECT_TRUE (editor->isResizable());

    const auto folder = juce::File (QUILLHAVEN_BUILD_DIR).getChildFile ("snapshots");
    ASSERT_TRUE (folder.createDirectory());

    for (int density = 1; density <= 3; ++density)
    {
        editor->releaseArtMemory();
        const auto shot = editor->createComponentSnapshot (editor->getLocalBounds(), true, (float) density);
        ASSERT_EQ (shot.getWidth(), 1280 * density);
        EXPECT_EQ (editor->kit.panel->purge(), (juce::int64) 1280 * 840 * 4 * density * density)
            << "the panel was drawn from its " << density << "x picture";

        juce::FileOutputStream out (folder.getChildFile ("editor@" + juce::String (density) + "x.png"));
        out.setPosition (0);
        out.truncate();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (shot, out));
    }

    // Letterboxed: a wide window keeps the design centred with dark margins.
    editor->setSize (1920, 840);
    EXPECT_EQ (editor->getFittedArea(), juce::Rectangle<int> (320, 0, 1280, 840));
    const auto wide = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    EXPECT_LT (wide.getPixelAt (10, 10).getBrightness(), 0.2f);

    juce::FileOutputStream out (folder.getChildFile ("editor-letterboxed.png"));
    out.setPosition (0);
    out.truncate();
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (wide, out));

    // A proof sheet for the eye: every lamp lit and a plate in every slot with its caps at
    // rest, drawn from the documents exactly as the face will place them.
    {
        const auto modules = artJson()["modules"];
        const char* slotPlates[] = { "moduleGrubwell", "moduleTwangery", "moduleSprockle", "moduleKettlebane",
                                     "moduleSlurridge", "moduleSogbottom", "moduleTickleback", "moduleSlumpworks",
                                     "moduleDicemold", "moduleWobblejar", "moduleDripple", "moduleCavepudding" };
        const char* slotKeys[] = { "slotSource1", "slotSource2", "slotSource3", "slotShaper", "slotFilter1", "slotFilter2",
                                   "slotMod1", "slotMod2", "slotMod3", "slotFx1", "slotFx2", "slotFx3" };
        juce::Image proof (juce::Image::ARGB, 2560, 1680, true);
        juce::Graphics g (proof);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        auto draw = [&] (const juce::String& key, juce::Rectangle<float> r) {
            qk::drawArt (store.find (key), g, r, 2.0f, juce::RectanglePlacement::stretchToFit);
        };
        draw ("panel", { 0, 0, 1280, 840 });
        for (auto& key : litLampKeys())
            draw (key, store.docs.rect (key, {}));
        for (int n = 1; n <= 16; ++n)
            draw ("seqFaderCap", store.docs.rect ("seqFader" + juce::String (n), {}));
        for (int i = 0; i < 12; ++i)
        {
            const auto slot = store.docs.rect (slotKeys[i], {});
            const auto entry = modules[slotPlates[i]];
            draw (slotPlates[i], slot);
            for (auto& property : entry["layout"].getDynamicObject()->getProperties())
            {
                const auto r = rectOf (property.value) + slot.getPosition();
                const auto name = property.name.toString();
                if (name.startsWith ("knob"))
                    draw (entry["caps"].toString(), r.withSizeKeepingCentre ((float) entry["capRadius"] * 2, (float) entry["capRadius"] * 2));
                else if (name.endsWith ("Lit"))
                    draw (name, r);
            }
        }
        draw ("critter", store.docs.rect ("critter", {}));
        for (auto* feeler : { "feelerL", "feelerR", "feelerLGlow", "feelerRGlow" })
            draw (feeler, store.docs.rect (feeler, {}));
        draw ("logo", store.docs.rect ("logo", {}));
        juce::FileOutputStream proofOut (folder.getChildFile ("face-proof@2x.png"));
        proofOut.setPosition (0);
        proofOut.truncate();
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (proof, proofOut));
    }

    editor->getLogoBadge().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    ASSERT_NE (editor->getAboutPanel(), nullptr);
    EXPECT_TRUE (editor->getAboutPanel()->isVisible());

    processor.editorBeingDeleted (editor.get());
    editor.reset();
}
