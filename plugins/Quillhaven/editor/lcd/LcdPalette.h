#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours of the face's LCD screens and keys.
struct LcdPalette
{
    static inline const juce::Colour screen { 0xff0d1410 };  // the screen; label ink on lit keys
    static inline const juce::Colour glow   { 0xff3dffd0 };  // lit keys under the mouse; mixed into label glow
    static inline const juce::Colour bright { 0xffa8ffe6 };  // lit keys
    static inline const juce::Colour amber  { 0xffe8932a };  // flagged soft-key labels
    static inline const juce::Colour dim    { 0xffaaa38f };  // labels of disabled soft keys

    // The screens' greens.
    static inline const juce::Colour text   { 0xff78c8af };
    static inline const juce::Colour label  { 0xff62a487 };  // labels and tags
    static inline const juce::Colour muted  { 0xff5a9a7e };
    static inline const juce::Colour rule   { 0xff325a4b };
};
