/*
 * Builds PNG bytes and resource tables in memory, so that tests can feed the art code known
 * pixels. A test adds named blocks to a table, then calls source(), which hands out the name list
 * and a lookup function as a qk::ArtSource. The lookup finds its table through one shared pointer,
 * so the table whose source() ran last answers for every source handed out. A table must therefore
 * outlive the use of its source.
 */
#pragma once

#include "qk/ArtStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <string>
#include <vector>

namespace qktest
{
    // PNG bytes of a solid picture, or of a horizontal strip of differently coloured cells.
    inline juce::MemoryBlock pngOf (int width, int height, std::vector<juce::Colour> cells = { juce::Colours::red })
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        // Needs at least one pixel per cell, or this is 0 and the division below fails. Leftover
        // columns join the last cell: 10 pixels for 3 cells gives width 3, and column 9 is clamped
        // from cell 3 to cell 2.
        const int cellWidth = width / (int) cells.size();
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                image.setPixelAt (x, y, cells[(size_t) juce::jmin ((int) cells.size() - 1, x / cellWidth)]);

        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    }

    // A resource table built at run time, shaped like a generated binary-data group.
    class FakeTable
    {
    public:
        void add (const std::string& name, juce::MemoryBlock data)
        {
            names.push_back (name);
            blocks[name] = std::move (data);
        }

        void addText (const std::string& name, const juce::String& text)
        {
            add (name, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
        }

        qk::ArtSource source()
        {
            // Rebuilt on each call, because adding a name can move the strings these pointers lead
            // to; add everything first.
            pointers.clear();
            for (auto& n : names)
                pointers.push_back (n.c_str());
            current() = this;
            return { pointers.data(), (int) pointers.size(), &lookup };
        }

    private:
        static FakeTable*& current()
        {
            static FakeTable* table = nullptr;
            return table;
        }

        static const char* lookup (const char* name, int& size)
        {
            size = 0;
            auto* table = current();
            if (table == nullptr || name == nullptr)
                return nullptr;
            auto it = table->blocks.find (name);
            if (it == table->blocks.end())
                return nullptr;
            size = (int) it->second.getSize();
            return static_cast<const char*> (it->second.getData());
        }

        std::vector<std::string> names;
        std::vector<const char*> pointers;
        std::map<std::string, juce::MemoryBlock> blocks;
    };

    // The colour at a point of a picture drawn by a callback into a fresh image.
    template <typename Paint>
    juce::Colour pixelAfter (int width, int height, juce::Point<int> at, Paint&& paint)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        {
            juce::Graphics g (image);
            paint (g);
        }
        return image.getPixelAt (at.x, at.y);
    }
}
