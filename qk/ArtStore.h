#pragma once

#include "LayoutDocs.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <memory>
#include <string>

namespace qk
{
    // The table of one generated binary-resource group: names, count and lookup. The
    // address of the names array identifies the table in the cache.
    struct ArtSource
    {
        const char* const* names = nullptr;
        int count = 0;
        const char* (*getNamedResource) (const char* name, int& size) = nullptr;
    };

    // Splits "knob2x_png" / "knob_2x_png" into base "knob", scale 2 and extension "png".
    bool parseArtResourceName (const juce::String& name, juce::String& base, int& scale, juce::String& extension);

    // True for an ARGB image whose every pixel has full alpha.
    bool isFullyOpaque (const juce::Image& image);

    // One named picture at up to three pixel densities. The PNG bytes stay in the program
    // image; each density is decoded on first use and cached until purged.
    class ArtSet
    {
    public:
        static constexpr int kMaxScale = 3;

        const juce::Image& imageFor (float drawScale);
        int scaleFor (float drawScale) const;
        const juce::Image& image (int slot);
        juce::Image decode (int slot) const;
        juce::Point<int> logicalSize();
        void setData (int slot, const void* data, int size);
        void adoptImage (int slot, juce::Image decoded);
        juce::int64 purge();

        bool hasData (int slot) const { return slot >= 1 && slot <= kMaxScale && slots[slot - 1].data != nullptr; }
        int maxScale = 0;

    private:
        struct Slot
        {
            const void* data = nullptr;
            int size = 0;
            juce::Image image;
        };

        Slot slots[kMaxScale];
        juce::Image empty;
    };

    // All pictures and layout documents of one resource table.
    class ArtStore
    {
    public:
        ArtStore() = default;
        explicit ArtStore (const ArtSource& source);

        ArtSet* find (const juce::String& baseName) const;
        juce::int64 purgeImages();

        std::map<std::string, std::unique_ptr<ArtSet>> sets;
        LayoutDocs docs;

        JUCE_DECLARE_NON_COPYABLE (ArtStore)
    };

    // The process-wide art cache. Every open editor holds a share; it goes, with every
    // decoded image, when the last editor closes, and the next editor builds it anew.
    class ArtStoreCache
    {
    public:
        static std::shared_ptr<ArtStoreCache> shared();
        ArtStore* storeFor (const ArtSource& source);

    private:
        juce::CriticalSection lock;
        std::map<const void*, std::unique_ptr<ArtStore>> stores;
    };

    // One editor's view of its store: the toolkit's own art looked up once, the layout
    // documents, and the editor's current scale.
    class ArtKit
    {
    public:
        ArtKit() = default;
        explicit ArtKit (ArtStore& store);

        ArtSet* find (const juce::String& name) const;
        float drawScale (const juce::Graphics& g) const;

        ArtSet* knob = nullptr;
        ArtSet* toggle = nullptr;
        ArtSet* button = nullptr;
        ArtSet* lamp = nullptr;
        ArtSet* bezel = nullptr;
        ArtSet* glyphs = nullptr;
        ArtSet* panel = nullptr;
        ArtSet* lettering = nullptr;
        ArtSet* selector = nullptr;
        LayoutDocs docs;
        ArtStore* store = nullptr;
        float scale = 1.0f;
    };

    bool drawArt (ArtSet* set, juce::Graphics& g, juce::Rectangle<float> area, float drawScale,
                  juce::RectanglePlacement placement);
    bool drawArtFrame (ArtSet* set, juce::Graphics& g, juce::Rectangle<float> area, float drawScale,
                       int frame, int frameCount);
    bool drawArtRotated (ArtSet* set, juce::Graphics& g, juce::Rectangle<float> area, float drawScale,
                         float angleRadians);
    float drawGlyphText (juce::Graphics& g, const ArtKit& kit, const juce::String& text,
                         juce::Rectangle<float> area, juce::Justification justification,
                         float drawScale, juce::Colour fallback);
}
