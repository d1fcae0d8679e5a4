/*
 * Queries walk one parsed JSON tree from "modules" to the plate key, then to its layout and a
 * name. Indexing a juce::var that is not an object gives a void one, so a missing link passes down
 * the chain and each query turns it into its own default. Rectangles are remembered after the
 * first lookup, and capRect builds on them.
 */
#include "ModuleLayouts.h"

juce::var readArtDocument (const qk::ArtSource& art)
{
    if (art.getNamedResource == nullptr)
        return {};

    int size = 0;
    const char* data = art.getNamedResource ("art_json", size);
    if (data == nullptr || size <= 0)
        return {};

    return juce::JSON::parse (juce::String::fromUTF8 (data, size));
}

ModuleLayouts::ModuleLayouts (juce::var artDocument) : document (std::move (artDocument)) {}

juce::var ModuleLayouts::plate (const juce::String& moduleKey) const
{
    // A juce::Identifier must not be empty, so an empty key is looked up as "-".
    return document["modules"][juce::Identifier (moduleKey.isEmpty() ? "-" : moduleKey)];
}

juce::var ModuleLayouts::layoutValue (const juce::String& moduleKey, const juce::String& name) const
{
    return plate (moduleKey)["layout"][juce::Identifier (name.isEmpty() ? "-" : name)];
}

juce::Rectangle<float> ModuleLayouts::layoutRect (const juce::String& moduleKey, const juce::String& name)
{
    // No plate key or layout name holds a "/", so the joined key names one pair.
    const auto key = moduleKey + "/" + name;
    auto found = rectCache.find (key);
    if (found != rectCache.end())
        return found->second;

    juce::Rectangle<float> r;
    const auto v = layoutValue (moduleKey, name);
    // A shorter array leaves the rectangle at zero; values past the fourth are ignored. The zero
    // result is cached as well, so a missing name is searched for once.
    if (v.isArray() && v.size() >= 4)
        r = { (float) v[0], (float) v[1], (float) v[2], (float) v[3] };
    return rectCache.emplace (key, r).first->second;
}

bool ModuleLayouts::hasLayout (const juce::String& moduleKey, const juce::String& name) const
{
    const auto v = layoutValue (moduleKey, name);
    return v.isArray() && v.size() > 3;
}

juce::String ModuleLayouts::capArt (const juce::String& moduleKey) const
{
    const auto caps = plate (moduleKey)["caps"];
    return caps.isString() ? caps.toString() : juce::String (kDefaultCapArt);
}

juce::Rectangle<float> ModuleLayouts::capRect (const juce::String& moduleKey, const juce::String& name)
{
    const auto k = layoutRect (moduleKey, name);
    const auto radius = plate (moduleKey)["capRadius"];
    // Just numbers count: a string or a boolean would also convert to float, but is taken as no
    // radius.
    const float c = radius.isInt() || radius.isInt64() || radius.isDouble() ? (float) radius : 0.0f;
    if (! (c > 0.0f))
        return k;

    const float h = juce::jmin (k.getWidth(), k.getHeight()) / 2.0f;
    // For a knob of 60 by 80 the half side is 30: a radius of 40 becomes 30, 10 becomes 15, and 20
    // stays, giving a square of 40 set in by 10 and 20.
    const float r = juce::jlimit (h / 2.0f, h, c);
    return { k.getX() + (k.getWidth() - 2.0f * r) / 2.0f, k.getY() + (k.getHeight() - 2.0f * r) / 2.0f, 2.0f * r, 2.0f * r };
}

juce::StringArray ModuleLayouts::layoutNames (const juce::String& moduleKey) const
{
    juce::StringArray names;
    if (auto* layout = plate (moduleKey)["layout"].getDynamicObject())
        for (const auto& property : layout->getProperties())
            names.add (property.name.toString());
    return names;
}
