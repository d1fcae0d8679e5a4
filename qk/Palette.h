#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qk
{
    // The toolkit's colours, shared by its widgets, the editor base and the face.
    struct Palette
    {
        static inline const juce::Colour background { 0xff1f1d1b };
        static inline const juce::Colour panel      { 0xff2a2724 };
        static inline const juce::Colour outline    { 0xff4a453f };
        static inline const juce::Colour text       { 0xfff2e9dc };
        static inline const juce::Colour textDim    { 0xff9a918a };
        static inline const juce::Colour accent     { 0xffff7a3d };
        static inline const juce::Colour accentDark { 0xff8a4a2a };
        static inline const juce::Colour lampGold   { 0xffffc857 };
        static inline const juce::Colour lampGreen  { 0xff7ed07e };
    };

    // The default typeface at a height, plain or bold.
    inline juce::Font plainFont (float height) { return juce::Font (height); }
    inline juce::Font boldFont (float height)  { return juce::Font (height, juce::Font::bold); }
}
