#pragma once

#include "FaceLayout.h"

#include <functional>

namespace artgen
{
    // One picture of the face: its file base name, its size in design pixels and the
    // vector code that paints it in design pixels (the caller scales to the density).
    struct Picture
    {
        juce::String name;
        float width, height;
        std::function<void (juce::Graphics&)> paint;
        bool toolkit = false;   // shared toolkit art ("logo") rather than the face's own
    };

    std::vector<Picture> allPictures();

    // Renders a picture at a pixel density (1, 2 or 3).
    juce::Image render (const Picture& picture, int density);
}
