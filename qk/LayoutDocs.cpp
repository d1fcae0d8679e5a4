/*
 * Answers layout questions from a stack of parsed JSON documents, where a later document overrides
 * an earlier one key by key. The typed getters all go through find with a dotted path and return
 * the caller's fallback when it yields nothing usable.
 */
#include "LayoutDocs.h"

namespace qk
{
    namespace
    {
        // Degrees to radians in single precision, so that stored sweeps convert the same
        // way on every build.
        constexpr float kRadiansPerDegree = 0.017453292f;

        bool isRectArray (const juce::var& v)
        {
            return v.isArray() && v.size() > 3;
        }
    }

    juce::var LayoutDocs::find (const juce::String& dottedKey) const
    {
        // Consecutive dots make empty names, which no document has.
        juce::StringArray tokens;
        // "layout.logo" becomes "layout" and "logo". An empty key gives no tokens, so the search
        // returns the newest document whole.
        if (dottedKey.isNotEmpty())
        {
            int start = 0;
            for (int dot = dottedKey.indexOfChar ('.'); dot >= 0; dot = dottedKey.indexOfChar (start, '.'))
            {
                tokens.add (dottedKey.substring (start, dot));
                start = dot + 1;
            }
            tokens.add (dottedKey.substring (start));
        }

        // Newest first, with the full path tried in each document. If the newest has only
        // layout.logo, a search for layout.content still reaches an older one.
        for (auto doc = documents.rbegin(); doc != documents.rend(); ++doc)
        {
            juce::var value = *doc;
            bool complete = true;

            for (auto& token : tokens)
            {
                auto* object = value.getDynamicObject();
                if (object == nullptr || token.isEmpty() || ! object->hasProperty (token))
                {
                    complete = false;
                    break;
                }
                value = object->getProperty (token);
            }

            // A void value, such as a JSON null, counts as absent and lets an older document
            // answer.
            if (complete && ! value.isVoid())
                return value;
        }

        return {};
    }

    juce::Rectangle<float> LayoutDocs::rect (const juce::String& name, juce::Rectangle<float> fallback) const
    {
        auto v = find ("layout." + name);
        // Only the newest value found is tested: if it is not an array of at least four elements,
        // the fallback applies, not an older document's rectangle. Elements past the fourth are
        // ignored.
        if (! isRectArray (v))
            return fallback;

        return { (float) v[0], (float) v[1], (float) v[2], (float) v[3] };
    }

    bool LayoutDocs::hasRect (const juce::String& name) const
    {
        return isRectArray (find ("layout." + name));
    }

    int LayoutDocs::frames (const juce::String& name, int fallback) const
    {
        auto v = find ("frames." + name);
        if (v.isVoid())
            return fallback;

        // A stored 0 or negative count becomes 1; the fallback is returned as given.
        return juce::jmax (1, (int) v);
    }

    juce::String LayoutDocs::glyphOrder (const juce::String& fallback) const
    {
        auto v = find ("glyphs.order");
        return v.isVoid() ? fallback : v.toString();
    }

    std::pair<float, float> LayoutDocs::knobAngles (std::pair<float, float> fallback) const
    {
        auto start = find ("knob.startDegrees");
        auto end = find ("knob.endDegrees");
        // Both angles must be present, though they may come from different documents. The fallback
        // is already in radians.
        if (start.isVoid() || end.isVoid())
            return fallback;

        const float a = (float) start * kRadiansPerDegree;
        const float b = (float) end * kRadiansPerDegree;
        // The end never precedes the start: 90 and 45 degrees give 1.571 for both.
        return { a, juce::jmax (a, b) };
    }

    std::pair<int, int> LayoutDocs::designSize (std::pair<int, int> fallback) const
    {
        auto w = find ("design.width");
        auto h = find ("design.height");
        // One dimension alone is not used; without both, the whole fallback pair is returned.
        if (w.isVoid() || h.isVoid())
            return fallback;

        return { (int) w, (int) h };
    }

    void LayoutDocs::addJson (const void* utf8, int length)
    {
        if (utf8 == nullptr || length <= 0)
            return;

        // The length bounds the read, so the text needs no terminator. Text that fails to parse,
        // or whose top level is not an object, is dropped silently; anything accepted goes last
        // and takes precedence in find.
        auto parsed = juce::JSON::parse (juce::String::fromUTF8 (static_cast<const char*> (utf8), length));
        if (parsed.getDynamicObject() != nullptr)
            documents.push_back (parsed);
    }
}
