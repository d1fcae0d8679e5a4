/*
 * Checks the path from a resource name to pixels on screen: a name is split into base, density and
 * extension, a store gathers the densities of one base into a set, and the set decodes the density
 * that suits the drawing scale. The drawing tests then paint from such sets into small images and
 * read single pixels back. Pictures use solid cells of known size, so an expected colour or byte
 * count can be worked out by hand. The tables and PNG blocks stay in scope while the sets and
 * stores built on them are in use.
 */
#include "ArtFixtures.h"

#include "engine/ModuleCatalogue.h"

#include <gtest/gtest.h>

using qktest::FakeTable;
using qktest::pngOf;

TEST (ArtResourceName, SplitsBaseScaleAndExtension)
{
    struct Case { const char* name; bool ok; const char* base; int scale; const char* extension; };
    // Only 1x, 2x and 3x appear here as densities, with or without an underscore before them.
    // "knob4x" therefore keeps its suffix and counts as 1x, and "2x" stays whole because stripping
    // it would leave no base. The extension comes back in lower case.
    const Case cases[] = {
        { "knob2x_png", true, "knob", 2, "png" },
        { "knob_2x_png", true, "knob", 2, "png" },
        { "knob4x_png", true, "knob4x", 1, "png" },
        { "2x_png", true, "2x", 1, "png" },
        { "panel1x_PNG", true, "panel", 1, "png" },
        { "art_json", true, "art", 1, "json" },
        { "seqFader12Travel3x_png", true, "seqFader12Travel", 3, "png" },
        { "_png", false, "", 0, "" },
        { "nounderscore", false, "", 0, "" },
    };

    for (auto& c : cases)
    {
        juce::String base, extension;
        int scale = 0;
        const bool ok = qk::parseArtResourceName (c.name, base, scale, extension);
        EXPECT_EQ (ok, c.ok) << c.name;
        if (ok && c.ok)
        {
            EXPECT_EQ (base, juce::String (c.base)) << c.name;
            EXPECT_EQ (scale, c.scale) << c.name;
            EXPECT_EQ (extension, juce::String (c.extension)) << c.name;
        }
    }
}

TEST (ArtSet, ChoosesTheDensityForTheDrawingScale)
{
    // Each density holds the same 4 x 4 logical picture, so the width of a decoded image tells
    // which slot was used: 4, 8 or 12.
    const auto one = pngOf (4, 4), two = pngOf (8, 8), three = pngOf (12, 12);

    qk::ArtSet low;  // 1x and 2x only
    low.setData (1, one.getData(), (int) one.getSize());
    low.setData (2, two.getData(), (int) two.getSize());

    qk::ArtSet full;
    full.setData (1, one.getData(), (int) one.getSize());
    full.setData (2, two.getData(), (int) two.getSize());
    full.setData (3, three.getData(), (int) three.getSize());

    qk::ArtSet onlyThree;
    onlyThree.setData (3, three.getData(), (int) three.getSize());

    struct Case { qk::ArtSet* set; float scale; int slot; };
    // The smallest density that covers the scale wins, so 1.2 takes 2x. A tiny excess is forgiven:
    // 2.0005 stays at 2x while 2.002 moves to 3x. Scales beyond the largest density use the
    // largest, zero and negative scales act like the lowest, and a set holding one density always
    // gives that one.
    const Case cases[] = {
        { &low, 3.0f, 2 },   { &low, 1.0f, 1 },     { &low, 1.2f, 2 },
        { &full, 2.0005f, 2 }, { &full, 2.002f, 3 }, { &full, 0.0f, 1 }, { &full, -4.0f, 1 }, { &full, 9.0f, 3 },
        { &onlyThree, 0.5f, 3 }, { &onlyThree, 2.0f, 3 },
    };
    for (auto& c : cases)
        EXPECT_EQ (c.set->scaleFor (c.scale), c.slot) << "scale " << c.scale;

    EXPECT_EQ (low.imageFor (3.0f).getWidth(), 8);
    // Logical size is pixels divided by density: 12 / 3 = 4, even though no 1x picture exists.
    EXPECT_EQ (onlyThree.logicalSize(), juce::Point<int> (4, 4));

    qk::ArtSet empty;
    // Slot 0 means that the set has no picture, and asking for an image then gives an invalid one
    // instead of failing.
    EXPECT_EQ (empty.scaleFor (1.0f), 0);
    EXPECT_FALSE (empty.imageFor (1.0f).isValid());
}

TEST (ArtSet, DecodesEachDensityOnlyWhenAskedAndPurgesWhatItHolds)
{
    const auto one = pngOf (4, 4), two = pngOf (8, 8), three = pngOf (12, 12);
    qk::ArtSet set;
    set.setData (1, one.getData(), (int) one.getSize());
    set.setData (2, two.getData(), (int) two.getSize());
    set.setData (3, three.getData(), (int) three.getSize());

    EXPECT_EQ (set.purge(), 0) << "nothing is decoded before first use";

    EXPECT_EQ (set.imageFor (2.0f).getWidth(), 8);
    // purge() returns the bytes it let go, counted as four per pixel: 8 * 8 * 4 = 256. The count
    // stays at four although an opaque picture is kept as RGB.
    EXPECT_EQ (set.purge(), 8 * 8 * 4) << "only the 2x image was decoded";

    set.imageFor (1.0f);
    set.imageFor (3.0f);
    // The 2x image went with the previous purge, so only the two decodes since then count: (16 +
    // 144) * 4 = 640. The next purge finds nothing left.
    EXPECT_EQ (set.purge(), (4 * 4 + 12 * 12) * 4);
    EXPECT_EQ (set.purge(), 0);

    // A broken PNG decodes to nothing and is retried rather than remembered.
    const char junk[] = "not a png";
    qk::ArtSet broken;
    broken.setData (1, junk, (int) sizeof (junk));
    EXPECT_FALSE (broken.imageFor (1.0f).isValid());
    EXPECT_EQ (broken.logicalSize(), juce::Point<int>());

    // setData ignores empty data; adoptImage keeps an existing decode.
    qk::ArtSet adopted;
    // The pointer decides here, not the length: a null block with a claimed size of 10 must leave
    // the set empty.
    adopted.setData (2, nullptr, 10);
    EXPECT_EQ (adopted.maxScale, 0);
    adopted.setData (1, one.getData(), (int) one.getSize());
    // The PNG for slot 1 is set but not yet decoded, so the slot is still free and takes the
    // 7-pixel image. The 9-pixel one comes too late.
    adopted.adoptImage (1, juce::Image (juce::Image::ARGB, 7, 7, true));
    EXPECT_EQ (adopted.image (1).getWidth(), 7);
    adopted.adoptImage (1, juce::Image (juce::Image::ARGB, 9, 9, true));
    EXPECT_EQ (adopted.image (1).getWidth(), 7);
}

// A picture without a see-through pixel is kept without its alpha channel, so that it
// is copied rather than blended when drawn; it draws exactly as before. One translucent
// pixel keeps the channel.
TEST (ArtSet, KeepsAnOpaquePictureWithoutItsAlphaAndDrawsItTheSame)
{
    const auto opaque = pngOf (16, 8, { juce::Colours::red, juce::Colour (0xff203040) });
    qk::ArtSet set;
    set.setData (1, opaque.getData(), (int) opaque.getSize());
    const auto& kept = set.imageFor (1.0f);
    ASSERT_TRUE (kept.isValid());
    EXPECT_EQ (kept.getFormat(), juce::Image::RGB);

    const auto original = juce::ImageFileFormat::loadFrom (opaque.getData(), opaque.getSize());
    // Guards the comparison: if the plain loader dropped the alpha channel as well, both drawings
    // would take the same route and prove nothing.
    ASSERT_EQ (original.getFormat(), juce::Image::ARGB);
    auto drawn = [] (const juce::Image& picture)
    {
        // The target is larger than the 16 x 8 picture drawn at (2, 3), so the green border is
        // compared too and a stray write outside the picture would show.
        juce::Image target (juce::Image::ARGB, 20, 12, true, juce::SoftwareImageType());
        juce::Graphics g (target);
        g.fillAll (juce::Colours::green);
        g.drawImageAt (picture, 2, 3);
        return target;
    };
    const auto a = drawn (kept), b = drawn (original);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            ASSERT_EQ (a.getPixelAt (x, y), b.getPixelAt (x, y)) << x << ", " << y;

    juce::Image holed (juce::Image::ARGB, 4, 4, true);
    holed.clear (holed.getBounds(), juce::Colours::red);
    // The translucent pixel is the very last one, so a check that stops before the end of the
    // picture would wrongly call it opaque.
    holed.setPixelAt (3, 3, juce::Colours::red.withAlpha (0.5f));
    EXPECT_FALSE (qk::isFullyOpaque (holed));
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (holed, png);
    qk::ArtSet translucent;
    translucent.setData (1, png.getData(), (int) png.getDataSize());
    EXPECT_EQ (translucent.imageFor (1.0f).getFormat(), juce::Image::ARGB);
}

TEST (ArtStore, IndexesPicturesAndPutsCommonBeforeArt)
{
    FakeTable table;
    // Added before common.json on purpose, so that the document order checked below cannot come
    // from the table's own order.
    table.addText ("art_json", R"({"frames": {"button": 5}, "layout": {"logo": [1, 2, 3, 4]}})");
    table.addText ("common_json", R"({"frames": {"button": 2, "lamp": 3}})");
    table.addText ("charset_json", R"({"frames": {"lamp": 9}})");
    table.addText ("broken_json", "{ nope");
    table.add ("knob1x_png", pngOf (2, 2));
    table.add ("knob_3x_png", pngOf (6, 6));
    table.add ("empty2x_png", {});
    table.add ("art2x_png", pngOf (2, 2));

    qk::ArtStore store (table.source());
    // Two of the four JSON entries remain: the charset is not a layout document and the broken one
    // does not parse.
    ASSERT_EQ (store.docs.documents.size(), 2u);
    EXPECT_EQ ((int) store.docs.documents[0]["frames"]["button"], 2) << "common.json comes first";
    // Later documents override earlier ones: common.json says 2, art.json says 5. The second
    // argument is not needed here, since the name is found.
    EXPECT_EQ (store.docs.frames ("button", 1), 5) << "art.json wins";
    EXPECT_EQ (store.docs.frames ("lamp", 1), 3) << "charset.json is not a layout document";

    auto* knob = store.find ("knob");
    ASSERT_NE (knob, nullptr);
    EXPECT_EQ (knob->maxScale, 3);
    EXPECT_TRUE (knob->hasData (1));
    EXPECT_FALSE (knob->hasData (2));
    // An entry without bytes creates no set, so callers can treat a null result as "no such
    // picture".
    EXPECT_EQ (store.find ("empty"), nullptr);
    EXPECT_EQ (store.find ("missing"), nullptr);
    EXPECT_NE (store.find ("art"), nullptr) << "a picture named art is still a picture";

    FakeTable jsonOnly;
    jsonOnly.addText ("art_json", "{}");
    // Calling source() on this table redirects the shared lookup, which is why the checks on the
    // first store are finished by now.
    qk::ArtStore docsOnly (jsonOnly.source());
    EXPECT_EQ (docsOnly.find ("art"), nullptr);

    qk::ArtStore none (qk::ArtSource {});
    EXPECT_TRUE (none.sets.empty());
    EXPECT_TRUE (none.docs.documents.empty());
}

TEST (ArtStoreCache, LivesWhileAShareIsHeldAndIsRebuiltAfterwards)
{
    FakeTable table;
    table.add ("logo1x_png", pngOf (2, 2));
    const auto source = table.source();

    std::weak_ptr<qk::ArtStoreCache> watch;
    {
        auto first = qk::ArtStoreCache::shared();
        auto second = qk::ArtStoreCache::shared();
        EXPECT_EQ (first, second);
        EXPECT_EQ (first->storeFor (source), second->storeFor (source)) << "one store per table";
        // A weak pointer watches the cache without keeping it alive; both strong shares end with
        // this block.
        watch = first;
    }
    EXPECT_TRUE (watch.expired()) << "the cache goes with its last share";

    auto fresh = qk::ArtStoreCache::shared();
    auto* store = fresh->storeFor (source);
    ASSERT_NE (store, nullptr);
    EXPECT_NE (store->find ("logo"), nullptr);
}

TEST (ArtDrawing, FramesAreClampedAndRotationCentres)
{
    const juce::Colour cells[] = { juce::Colours::red, juce::Colours::lime, juce::Colours::blue };
    const auto strip = pngOf (30, 10, { cells[0], cells[1], cells[2] });
    qk::ArtSet set;
    set.setData (1, strip.getData(), (int) strip.getSize());

    auto frameColour = [&] (int frame, int count) {
        return qktest::pixelAfter (10, 10, { 5, 5 }, [&] (juce::Graphics& g) {
            // Each frame is 10 pixels wide, and the sample at (5, 5) lies in the middle of the
            // drawn cell, away from blended edges. Out-of-range frames stop at the ends: -3 gives
            // the first cell and 7 the last.
            qk::drawArtFrame (&set, g, { 0, 0, 10, 10 }, 1.0f, frame, count);
        });
    };
    EXPECT_EQ (frameColour (-3, 3), cells[0]);
    EXPECT_EQ (frameColour (1, 3), cells[1]);
    EXPECT_EQ (frameColour (7, 3), cells[2]);
    EXPECT_EQ (frameColour (0, 0).getAlpha(), 0) << "a frame count of 0 draws nothing";

    juce::Image target (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (target);
    EXPECT_FALSE (qk::drawArt (&set, g, {}, 1.0f, juce::RectanglePlacement::stretchToFit));
    EXPECT_FALSE (qk::drawArt (nullptr, g, { 0, 0, 5, 5 }, 1.0f, juce::RectanglePlacement::stretchToFit));

    // Half a turn about the centre puts the strip's last cell on the left.
    const auto rotated = qktest::pixelAfter (30, 30, { 3, 15 }, [&] (juce::Graphics& gr) {
        // The centre is (15, 15), so the sampled point (3, 15) shows what was at (27, 15) before
        // turning, which lies in the blue cell from 20 to 29. Red and lime have no blue in them.
        qk::drawArtRotated (&set, gr, { 0, 10, 30, 10 }, 1.0f, juce::MathConstants<float>::pi);
    });
    EXPECT_EQ (rotated.getBlue(), 255);
}

TEST (ArtDrawing, GlyphTextUsesTheStripCellsAndFallsBackToPlainText)
{
    // Fourteen cells for the default order "0123456789.-+ ": each cell 2 x 4 pixels.
    std::vector<juce::Colour> cells;
    // Fourteen different hues, so that a pixel identifies the glyph it came from.
    for (int i = 0; i < 14; ++i)
        cells.push_back (juce::Colour::fromHSV ((float) i / 14.0f, 1.0f, 1.0f, 1.0f));

    FakeTable table;
    table.add ("glyphs1x_png", pngOf (28, 4, cells));
    qk::ArtStore store (table.source());
    qk::ArtKit kit (store);
    ASSERT_NE (kit.glyphs, nullptr);

    juce::Image image (juce::Image::ARGB, 40, 8, true);
    float width = 0;
    {
        juce::Graphics g (image);
        // The strip is 4 pixels high and the area 8, so glyphs are drawn at twice their size and
        // each 2-pixel cell becomes 4 wide. The samples at x = 2, 6, 10 and 14 hit the cell
        // middles; the point is number 10 in the order.
        width = qk::drawGlyphText (g, kit, "1.5%", { 0, 0, 40, 8 }, juce::Justification::left, 1.0f, juce::Colours::white);
    }
    EXPECT_FLOAT_EQ (width, 16.0f) << "four cells of 4 pixels each";
    EXPECT_EQ (image.getPixelAt (2, 4), cells[1]);
    EXPECT_EQ (image.getPixelAt (6, 4), cells[10]);
    EXPECT_EQ (image.getPixelAt (10, 4), cells[5]);
    EXPECT_EQ (image.getPixelAt (14, 4).getAlpha(), 0) << "% is not in the strip: its cell stays blank";

    qk::ArtKit bare;
    juce::Graphics g (image);
    // Without a glyph strip the call reports the full width of the area, 33, and not a sum of
    // glyph cells.
    EXPECT_FLOAT_EQ (qk::drawGlyphText (g, bare, "12", { 0, 0, 33, 8 }, juce::Justification::left, 1.0f, juce::Colours::white), 33.0f);
}
