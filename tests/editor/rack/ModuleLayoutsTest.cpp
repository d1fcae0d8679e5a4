#include "SlotTestFace.h"

#include <gtest/gtest.h>

using slottest::expectRect;

// The shipped document: GRUBWELL's Shape knob and its cap of radius 10.45 centred in it,
// the plate's In key and zoom button, and the blank plates' empty layouts.
TEST (ModuleLayouts, ReadTheShippedPlates)
{
    ModuleLayouts layouts (readArtDocument (MoonforgeEditor::artSource()));

    expectRect (layouts.layoutRect ("moduleGrubwell", "knobShape"), { 28.768f, 90.696f, 35.15f, 35.15f });
    expectRect (layouts.capRect ("moduleGrubwell", "knobShape"), { 35.893f, 97.821f, 20.9f, 20.9f });
    expectRect (layouts.layoutRect ("moduleGrubwell", "in"), { 1.22f, 62.92f, 24.05f, 26.32f });
    expectRect (layouts.layoutRect ("moduleGrubwell", "zoom"), { 196.0f, 14.0f, 18.0f, 18.0f });
    EXPECT_TRUE (layouts.hasLayout ("moduleGrubwell", "moduleGrubwellInLit"));
    EXPECT_EQ (layouts.capArt ("moduleGrubwell"), "capBlack");
    EXPECT_EQ (layouts.capArt ("moduleTickleback"), "capWick");

    // Plates without caps (their "caps" is null) fall back to the black cap.
    EXPECT_EQ (layouts.capArt ("moduleBlankWide"), "capBlack");
    EXPECT_FALSE (layouts.hasLayout ("moduleBlankWide", "in"));
    EXPECT_TRUE (layouts.layoutRect ("moduleBlankWide", "in").isEmpty());
    EXPECT_TRUE (layouts.hasLayout ("modulePartMissingNarrow", "in"));
}

// A document of test plates: what counts as a rectangle, the cap radius held between a
// half and the whole of the knob's half side, and the answers for anything missing.
TEST (ModuleLayouts, AnswerEmptyForWhatTheDocumentLacks)
{
    const auto document = juce::JSON::parse (R"({ "modules": {
        "small":  { "capRadius": 2,    "caps": "capBrass", "layout": { "k": [0, 0, 20, 30], "short": [1, 2, 3], "text": "no" } },
        "large":  { "capRadius": 40.5, "layout": { "k": [10, 10, 20, 20] } },
        "exact":  { "capRadius": 6.5,  "layout": { "k": [10, 10, 20, 20] } },
        "none":   { "capRadius": "9",  "layout": { "k": [10, 10, 20, 20] } },
        "nought": { "capRadius": 0,    "layout": { "k": [10, 10, 20, 20] } } } })");
    ModuleLayouts layouts (document);

    // A radius below a half of the half side (10 / 2) takes that, above the half side
    // the half side; a radius that is no number, or zero, gives the knob's rectangle.
    const struct { const char* plate; juce::Rectangle<float> cap; } cases[] = {
        { "small", { 5.0f, 10.0f, 10.0f, 10.0f } },
        { "large", { 10.0f, 10.0f, 20.0f, 20.0f } },
        { "exact", { 13.5f, 13.5f, 13.0f, 13.0f } },
        { "none", { 10.0f, 10.0f, 20.0f, 20.0f } },
        { "nought", { 10.0f, 10.0f, 20.0f, 20.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.plate);
        expectRect (layouts.capRect (c.plate, "k"), c.cap);
    }

    EXPECT_EQ (layouts.capArt ("small"), "capBrass");
    EXPECT_EQ (layouts.capArt ("large"), "capBlack");
    EXPECT_EQ (layouts.capArt ("nowhere"), "capBlack");

    for (const char* name : { "short", "text", "missing", "" })
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (layouts.hasLayout ("small", name));
        EXPECT_EQ (layouts.layoutRect ("small", name), juce::Rectangle<float>());
        EXPECT_EQ (layouts.capRect ("nowhere", name), juce::Rectangle<float>());
    }
    EXPECT_FALSE (layouts.hasLayout ("", "k"));

    // A void document (a missing resource) answers every query empty.
    ModuleLayouts none;
    EXPECT_FALSE (none.hasLayout ("moduleGrubwell", "in"));
    EXPECT_EQ (none.layoutRect ("moduleGrubwell", "in"), juce::Rectangle<float>());
    EXPECT_EQ (none.capArt ("moduleGrubwell"), "capBlack");
    EXPECT_TRUE (readArtDocument ({}).isVoid());
}
