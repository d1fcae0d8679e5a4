/*
 * Checks how LayoutDocs answers dotted keys from a stack of JSON documents in which a later one
 * wins over an earlier one. The defaults are added first and the more specific document second,
 * then typed getters are asked for values that are present, shadowed, null, absent or badly
 * shaped. Those getters take a fallback, which comes back when no document gives a usable value.
 */
#include "qk/LayoutDocs.h"

#include <gtest/gtest.h>

namespace
{
    const char* const kCommon = R"({"comment": "defaults",
        "frames": {"toggle": 2, "button": 2, "lamp": 3, "selector": 3},
        "glyphs": {"order": "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        "knob": {"startDegrees": -150, "endDegrees": 150},
        "layout": {"onlyCommon": [5, 6, 7, 8], "shadowed": [0, 0, 1, 1]}})";

    // "short" has three numbers instead of four, and "nulled" and "lamp" are null: three entries
    // that exist but give no value.
    const char* const kArt = R"({"comment": "face",
        "design": {"width": 1280, "height": 840},
        "layout": {"logo": [1230, 790, 44, 44], "short": [1, 2, 3], "shadowed": [9, 9, 9, 9], "nulled": null},
        "frames": {"lamp": null}})";

    // The order of the two calls is the precedence: what is added last is asked first.
    qk::LayoutDocs bothDocuments()
    {
        qk::LayoutDocs docs;
        docs.addJson (kCommon, (int) strlen (kCommon));
        docs.addJson (kArt, (int) strlen (kArt));
        return docs;
    }
}

TEST (LayoutDocs, LooksDottedKeysUpMostSpecificFirst)
{
    const auto docs = bothDocuments();
    const juce::Rectangle<float> fallback (1, 1, 1, 1);

    EXPECT_EQ (docs.rect ("logo", fallback), juce::Rectangle<float> (1230, 790, 44, 44));
    EXPECT_EQ (docs.rect ("content", fallback), fallback);
    EXPECT_EQ (docs.rect ("short", fallback), fallback);
    EXPECT_FALSE (docs.hasRect ("short"));
    EXPECT_TRUE (docs.hasRect ("onlyCommon"));
    EXPECT_EQ (docs.rect ("shadowed", fallback), juce::Rectangle<float> (9, 9, 9, 9));
    EXPECT_EQ (docs.rect ("nulled", fallback), fallback);

    EXPECT_EQ (docs.frames ("button", 5), 2);
    // The top-level "knob" object does not count, since the lookup stays under "frames".
    EXPECT_EQ (docs.frames ("knob", 5), 5);
    EXPECT_EQ (docs.frames ("lamp", 1), 3) << "null in art.json falls through to common.json";
    EXPECT_EQ (docs.glyphOrder ("x"), "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ (docs.designSize ({ 1, 2 }), std::make_pair (1280, 840));

    const auto angles = docs.knobAngles ({ 0.0f, 0.0f });
    // The documents hold degrees and the getter returns radians: -150 * pi / 180 = -2.618.
    EXPECT_NEAR (angles.first, -2.6179938f, 1e-6f);
    EXPECT_NEAR (angles.second, 2.6179938f, 1e-6f);

    EXPECT_TRUE (docs.find ("").hasProperty ("design")) << "an empty key names the root of the last document";
    EXPECT_TRUE (docs.find ("layout..logo").isVoid());
}

TEST (LayoutDocs, OverridesAndMalformedDocuments)
{
    qk::LayoutDocs docs;
    EXPECT_EQ (docs.glyphOrder ("fallback"), "fallback");
    EXPECT_EQ (docs.frames ("button", 2), 2);
    EXPECT_EQ (docs.designSize ({ 3, 4 }), std::make_pair (3, 4));

    // Valid JSON whose root is not an object is dropped just like text that does not parse.
    for (const char* text : { "[1, 2, 3]", "{ not json", "42" })
        docs.addJson (text, (int) strlen (text));
    docs.addJson (nullptr, 10);
    EXPECT_TRUE (docs.documents.empty());

    docs.addJson (kCommon, (int) strlen (kCommon));
    const char* zeroFrames = R"({"frames": {"button": 0, "toggle": -4}, "knob": 7})";
    docs.addJson (zeroFrames, (int) strlen (zeroFrames));
    // A count below one is raised to 1; neither the caller's 2 nor the 2 in the defaults is used.
    EXPECT_EQ (docs.frames ("button", 2), 1);
    EXPECT_EQ (docs.frames ("toggle", 2), 1);
    // "knob" is a number in the later document, so the path falls through to the defaults.
    EXPECT_NEAR (docs.knobAngles ({ 0.0f, 0.0f }).first, -2.6179938f, 1e-6f);

    const char* backwards = R"({"knob": {"startDegrees": 100, "endDegrees": 40}})";
    docs.addJson (backwards, (int) strlen (backwards));
    // An end before the start collapses onto it, so both angles are 100 degrees, about 1.745
    // radians.
    const auto angles = docs.knobAngles ({ 0.0f, 0.0f });
    EXPECT_NEAR (angles.first, 100.0f * 0.017453292f, 1e-6f);
    EXPECT_FLOAT_EQ (angles.second, angles.first);
}
