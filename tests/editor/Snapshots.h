#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace facetest
{
    // Where the face's tests leave their pictures for anyone to look at.
    inline juce::File snapshotFolder()
    {
        const auto folder = juce::File (QUILLHAVEN_BUILD_DIR).getChildFile ("snapshots");
        folder.createDirectory();
        return folder;
    }

    // Writes the image as snapshots/<name>.png, replacing an older one; false when it
    // could not be written.
    inline bool saveSnapshot (const juce::Image& image, const juce::String& name)
    {
        const auto file = snapshotFolder().getChildFile (name + ".png");
        juce::MemoryOutputStream bytes;
        if (! juce::PNGImageFormat().writeImageToStream (image, bytes))
            return false;
        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && out.write (bytes.getData(), bytes.getDataSize()) && (out.flush(), out.getStatus().wasOk());
    }

    // A picture of a painter at a pixel density: the painter draws in logical pixels.
    template <typename Painter>
    juce::Image paintAt (int width, int height, float density, Painter&& painter,
                         juce::Colour background = juce::Colours::black)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * density),
                           juce::roundToInt ((float) height * density), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (background);
        g.addTransform (juce::AffineTransform::scale (density));
        painter (g);
        return image;
    }
}
