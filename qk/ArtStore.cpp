/*
 * Finds a plug-in's pictures among its embedded resources by name, decodes them on first use and
 * draws them at a resolution that suits the screen. ArtStore sorts the resources into one ArtSet
 * per base name and feeds the JSON documents to docs; ArtKit looks up the sets, and the drawing
 * functions ask a set for the image nearest the drawing scale. Sets keep pointers into the
 * resource data, which must outlive them. Purging drops decoded images but keeps that data, so a
 * later request decodes them again.
 */
#include "ArtStore.h"

#include "Palette.h"

#include <cmath>

namespace qk
{
    namespace
    {
        // A drawing scale a hair above a whole number (2.0004 from float rounding of a
        // fitted size) stays on that whole number's image.
        constexpr float kScaleTolerance = 0.001f;
        const char* const kDefaultGlyphOrder = "0123456789.-+ ";

        bool isScaleDigit (juce::juce_wchar c) { return c >= '1' && c <= '3'; }
    }

    bool parseArtResourceName (const juce::String& name, juce::String& base, int& scale, juce::String& extension)
    {
        // The part after the last underscore is the extension, since resource names have no dot:
        // "knob_png" gives "knob" and "png". A name with no underscore, or only a leading one, is
        // refused with the outputs untouched.
        const int underscore = name.lastIndexOfChar ('_');
        if (underscore <= 0)
            return false;

        extension = name.substring (underscore + 1).toLowerCase();
        base = name.substring (0, underscore);
        scale = 1;

        const int n = base.length();
        // The longer suffix is tested first: "knob_2x" becomes "knob" at scale 2, where the second
        // test alone would leave "knob_". "knob2x" gives the same result, and a bare "2x" stays a
        // name at scale 1.
        if (n >= 3 && base[n - 3] == '_' && isScaleDigit (base[n - 2]) && base[n - 1] == 'x')
        {
            scale = (int) (base[n - 2] - '0');
            base = base.substring (0, n - 3);
        }
        else if (n > 2 && isScaleDigit (base[n - 2]) && base[n - 1] == 'x')
        {
            scale = (int) (base[n - 2] - '0');
            base = base.substring (0, n - 2);
        }

        return base.isNotEmpty();
    }

    //==========================================================================
    int ArtSet::scaleFor (float drawScale) const
    {
        if (maxScale == 0)
            return 0;

        // Rounds up, because shrinking a larger picture looks better than enlarging a smaller one:
        // 1.5 asks for 2, and so does 2.0004, which the tolerance brings to 1.9994. If that scale
        // has no data, the next larger one is taken, then the nearest smaller.
        const int wanted = juce::jlimit (1, kMaxScale, (int) std::ceil (drawScale - kScaleTolerance));

        for (int s = wanted; s <= kMaxScale; ++s)
            if (hasData (s))
                return s;

        for (int s = wanted - 1; s >= 1; --s)
            if (hasData (s))
                return s;

        return 0;
    }

    // The reference points into the set, and purge() empties the image behind it, so use it at
    // once rather than keep it. With no data it is an invalid image, which callers must test for.
    const juce::Image& ArtSet::imageFor (float drawScale)
    {
        const int s = scaleFor (drawScale);
        return s == 0 ? empty : image (s);
    }

    const juce::Image& ArtSet::image (int slot)
    {
        if (slot < 1 || slot > kMaxScale)
            return empty;

        // Decoding waits for the first request, so scales that are never drawn cost no pixel
        // memory.
        auto& entry = slots[slot - 1];
        if (! entry.image.isValid() && entry.data != nullptr)
            entry.image = decode (slot);

        return entry.image;
    }

    bool isFullyOpaque (const juce::Image& image)
    {
        // An image in another format returns false even when it has no see-through pixel: it has
        // no ARGB alpha to drop, and the loop below can read only the ARGB layout.
        if (! image.isValid() || image.getFormat() != juce::Image::ARGB)
            return false;

        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < pixels.height; ++y)
        {
            const auto* row = pixels.getLinePointer (y);
            for (int x = 0; x < pixels.width; ++x)
                if (reinterpret_cast<const juce::PixelARGB*> (row + x * pixels.pixelStride)->getAlpha() != 255)
                    return false;
        }
        return true;
    }

    juce::Image ArtSet::decode (int slot) const
    {
        if (! hasData (slot))
            return {};

        const auto& entry = slots[slot - 1];
        // Bytes in no known image format give an invalid image. isFullyOpaque is false for it, so
        // it is returned unconverted.
        auto image = juce::ImageFileFormat::loadFrom (entry.data, (size_t) entry.size);
        // A picture without a single see-through pixel (the panel) is kept without its
        // alpha channel: drawn, it is copied rather than blended, pixel for pixel the same.
        if (isFullyOpaque (image))
            image = image.convertedToFormat (juce::Image::RGB);
        return image;
    }

    juce::Point<int> ArtSet::logicalSize()
    {
        if (maxScale == 0)
            return {};

        // Measured on the largest scale and divided back: a 2x picture of 128 by 96 pixels gives
        // 64 by 48. This decodes that picture if it is not decoded yet.
        const auto& img = image (maxScale);
        if (! img.isValid())
            return {};

        return { img.getWidth() / maxScale, img.getHeight() / maxScale };
    }

    void ArtSet::setData (int slot, const void* data, int size)
    {
        if (slot < 1 || slot > kMaxScale || data == nullptr || size <= 0)
            return;

        // Only the pointer is stored. A second call for the same slot replaces the data, but an
        // image already decoded from the old data stays in use until purge().
        slots[slot - 1].data = data;
        slots[slot - 1].size = size;
        maxScale = juce::jmax (maxScale, slot);
    }

    void ArtSet::adoptImage (int slot, juce::Image decoded)
    {
        // An image already in the slot wins, so a reference handed out by image() does not change
        // its picture here.
        if (slot < 1 || slot > kMaxScale || ! decoded.isValid() || slots[slot - 1].image.isValid())
            return;

        slots[slot - 1].image = std::move (decoded);
    }

    juce::int64 ArtSet::purge()
    {
        juce::int64 released = 0;
        for (auto& entry : slots)
        {
            // Counts four bytes a pixel whatever the format, so the sum is an estimate: 1000 by
            // 500 pixels count as 2,000,000. The cast comes first so that the product is formed in
            // 64 bits.
            if (entry.image.isValid())
                released += (juce::int64) entry.image.getWidth() * entry.image.getHeight() * 4;
            entry.image = {};
        }
        return released;
    }

    //==========================================================================
    ArtStore::ArtStore (const ArtSource& source)
    {
        if (source.names == nullptr || source.count <= 0 || source.getNamedResource == nullptr)
            return;

        juce::String base, extension;
        int scale = 1;

        // The shared defaults go first so that the editor's own document wins every query.
        for (const char* wantedBase : { "common", "art" })
        {
            for (int i = 0; i < source.count; ++i)
            {
                if (! parseArtResourceName (source.names[i], base, scale, extension)
                      || extension != "json" || base != wantedBase)
                    continue;

                int size = 0;
                const char* data = source.getNamedResource (source.names[i], size);
                if (data != nullptr && size > 0)
                    docs.addJson (data, size);
            }
        }

        for (int i = 0; i < source.count; ++i)
        {
            if (! parseArtResourceName (source.names[i], base, scale, extension) || extension != "png")
                continue;

            int size = 0;
            const char* data = source.getNamedResource (source.names[i], size);
            if (data == nullptr || size <= 0)
                continue;

            // A new name starts as a null pointer and is filled at once, because find() and
            // purgeImages() use the entries without a null check. Resources without data were
            // skipped above and so create no set.
            auto& set = sets[base.toStdString()];
            if (set == nullptr)
                set = std::make_unique<ArtSet>();
            set->setData (scale, data, size);
        }
    }

    ArtSet* ArtStore::find (const juce::String& baseName) const
    {
        auto it = sets.find (baseName.toStdString());
        if (it == sets.end() || it->second->maxScale == 0)
            return nullptr;
        // The store keeps ownership. The set is allocated on its own, so the pointer stays valid
        // through purgeImages() and for as long as the store lives.
        return it->second.get();
    }

    juce::int64 ArtStore::purgeImages()
    {
        juce::int64 released = 0;
        for (auto& entry : sets)
            released += entry.second->purge();
        return released;
    }

    //==========================================================================
    std::shared_ptr<ArtStoreCache> ArtStoreCache::shared()
    {
        struct Holder
        {
            juce::SpinLock lock;
            std::weak_ptr<ArtStoreCache> cache;
        };
        // Holds only a weak pointer, so the cache and its images go when the last user releases
        // it, and the next call makes a new one. The lock covers the check and the creation, so
        // two threads cannot end up with two caches.
        static Holder holder;

        const juce::SpinLock::ScopedLockType scoped (holder.lock);
        if (auto live = holder.cache.lock())
            return live;

        auto fresh = std::make_shared<ArtStoreCache>();
        holder.cache = fresh;
        return fresh;
    }

    ArtStore* ArtStoreCache::storeFor (const ArtSource& source)
    {
        const juce::ScopedLock scoped (lock);
        // The address of the name table is the key, so sources with the same table share one store
        // and its decoded images. The cache owns the store: a caller must hold the shared pointer
        // for as long as it uses the result.
        auto& store = stores[static_cast<const void*> (source.names)];
        if (store == nullptr)
            store = std::make_unique<ArtStore> (source);
        return store.get();
    }

    //==========================================================================
    ArtKit::ArtKit (ArtStore& s)
    {
        // A picture the store lacks leaves a null pointer, which the drawing functions accept. The
        // kit owns no set and must not outlive the store.
        knob = s.find ("knob");
        toggle = s.find ("toggle");
        button = s.find ("button");
        lamp = s.find ("lamp");
        bezel = s.find ("bezel");
        glyphs = s.find ("glyphs");
        panel = s.find ("panel");
        lettering = s.find ("lettering");
        selector = s.find ("selector");
        docs = s.docs;
        store = &s;
    }

    ArtSet* ArtKit::find (const juce::String& name) const
    {
        return store != nullptr ? store->find (name) : nullptr;
    }

    float ArtKit::drawScale (const juce::Graphics& g) const
    {
        // Physical pixels per drawing unit times the kit's own scale: 2 and 1.5 give 3, so a 3x
        // picture is preferred.
        return g.getInternalContext().getPhysicalPixelScaleFactor() * scale;
    }

    //==========================================================================
    bool drawArt (ArtSet* set, juce::Graphics& g, juce::Rectangle<float> area, float drawScale,
                  juce::RectanglePlacement placement)
    {
        // False tells the caller that nothing was drawn, so it can paint something else instead.
        if (set == nullptr || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
            return false;

        const auto& img = set->imageFor (drawScale);
        if (! img.isValid())
            return false;

        g.drawImage (img, area, placement, false);
        return true;
    }

    bool drawArtFrame (ArtSet* set, juce::Graphics& g, juce::Rectangle<float> area, float drawScale,
                       int frame, int frameCount)
    {
        if (set == nullptr || frameCount < 1 || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
            return false;

        const auto& img = set->imageFor (drawScale);
        if (! img.isValid())
            return false;

        // Frames lie side by side in one row: 640 pixels and 64 frames make each 10 wide. Frame -1
        // is drawn as 0 and frame 64 as 63. A strip with fewer pixel columns than frames gives
        // width 0 and is refused.
        const int frameWidth = img.getWidth() / frameCount;
        if (frameWidth == 0)
            return false;

        const int index = juce::jlimit (0, frameCount - 1, frame);
        auto piece = img.getClippedImage ({ frameWidth * index, 0, frameWidth, img.getHeight() });
        g.drawImage (piece, area, juce::RectanglePlacement::stretchToFit, false);
        return true;
    }

    bool drawArtRotated (ArtSet* set, juce::Graphics& g, juce::Rectangle<float> area, float drawScale,
                         float angleRadians)
    {
        if (set == nullptr || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
            return false;

        const auto& img = set->imageFor (drawScale);
        if (! img.isValid() || img.getWidth() <= 0)
            return false;

        // Only the width sets the size, so the picture keeps its proportions; the area's height
        // matters just for the centre. A 200 pixel picture in an area 50 wide is scaled by 0.25.
        const float k = area.getWidth() / (float) img.getWidth();
        // The picture's centre is moved to the origin before the rotation, so it turns about its
        // own middle, and only then to the area's centre.
        const auto transform = juce::AffineTransform::translation (-(float) img.getWidth() * 0.5f,
                                                                   -(float) img.getHeight() * 0.5f)
                                   .scaled (k)
                                   .rotated (angleRadians)
                                   .translated (area.getCentreX(), area.getCentreY());

        juce::Graphics::ScopedSaveState saved (g);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImageTransformed (img, transform, false);
        return true;
    }

    float drawGlyphText (juce::Graphics& g, const ArtKit& kit, const juce::String& text,
                         juce::Rectangle<float> area, juce::Justification justification,
                         float drawScale, juce::Colour fallback)
    {
        if (kit.glyphs != nullptr && text.isNotEmpty())
        {
            const auto order = kit.docs.glyphOrder (kDefaultGlyphOrder);
            const auto& strip = kit.glyphs->imageFor (drawScale);

            if (strip.isValid() && order.isNotEmpty())
            {
                // The strip has one cell for each character of the order string, so its length
                // must match the picture: 140 pixels and 14 characters make cells 10 wide.
                const int cellWidth = strip.getWidth() / order.length();
                const int cellHeight = strip.getHeight();

                if (cellWidth > 0 && cellHeight > 0)
                {
                    const float drawnHeight = area.getHeight();
                    // Cells are scaled to the area's height: a 10 by 20 cell in an area 40 high is
                    // drawn 20 wide, and "1.5" takes 60. Text wider than the area is not shrunk;
                    // centred, it overhangs on both sides.
                    const float drawnWidth = area.getHeight() / (float) cellHeight * (float) cellWidth;
                    const float total = (float) text.length() * drawnWidth;

                    float x = area.getX();
                    if (justification.testFlags (juce::Justification::horizontallyCentred))
                        x += (area.getWidth() - total) / 2.0f;
                    else if (justification.testFlags (juce::Justification::right))
                        x += area.getWidth() - total;

                    juce::Graphics::ScopedSaveState saved (g);
                    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

                    for (auto c : text)
                    {
                        // The exact character is tried first, then its capital, so a strip with
                        // capitals alone also serves small letters.
                        int index = order.indexOfChar (c);
                        if (index < 0)
                            index = order.indexOfChar (juce::CharacterFunctions::toUpperCase (c));

                        // A character without a cell leaves a gap of one cell, which keeps the
                        // characters after it in place and the returned total right.
                        if (index >= 0)
                            g.drawImage (strip.getClippedImage ({ cellWidth * index, 0, cellWidth, cellHeight }),
                                         { x, area.getY(), drawnWidth, drawnHeight },
                                         juce::RectanglePlacement::stretchToFit, false);
                        x += drawnWidth;
                    }

                    return total;
                }
            }
        }

        // Reached when there is no usable strip, and also for empty text. The result is then the
        // area's width, not the width of the text.
        g.setColour (fallback);
        g.setFont (plainFont (area.getHeight()));
        g.drawText (text, area, justification, false);
        return area.getWidth();
    }
}
