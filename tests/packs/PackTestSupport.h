#pragma once

#include "TemporaryUserFolder.h"
#include "files/AtomicFileWriter.h"
#include "packs/PackInstaller.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <memory>

namespace packtest
{
// A temporary user folder for the life of the object, so no test ever touches the
// real one, with room beside it for the pack files a test builds.
struct PackUserFolder : TemporaryUserFolder
{
    juce::File packs() const { return presets().getChildFile ("Packs"); }
    juce::File scratch (const juce::String& name) const { return configHome().getSiblingFile (name); }
};

// A smallest state tree document, in the form preset files are written.
inline juce::String presetXml (const juce::String& rootTag = "STATE", const juce::String& value = "0.5")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<" + rootTag + ">\r\n  <PARAM id=\"s1_k1\" value=\""
         + value + "\"/>\r\n</" + rootTag + ">\r\n";
}

inline juce::MemoryBlock bytesOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

// A ZIP archive built entry by entry in memory.
class PackArchive
{
public:
    PackArchive& add (const juce::String& name, const juce::MemoryBlock& data, int compressionLevel = 0)
    {
        builder->addEntry (new juce::MemoryInputStream (data, true), compressionLevel, name, juce::Time (2026, 0, 1, 0, 0));
        return *this;
    }

    PackArchive& add (const juce::String& name, const juce::String& text, int compressionLevel = 0)
    {
        return add (name, bytesOf (text), compressionLevel);
    }

    juce::MemoryBlock bytes() const
    {
        juce::MemoryBlock data;
        {
            juce::MemoryOutputStream out (data, false);
            builder->writeToStream (out, nullptr);
        }
        return data;
    }

private:
    std::shared_ptr<juce::ZipFile::Builder> builder = std::make_shared<juce::ZipFile::Builder>();
};

// Offsets inside a ZIP central directory record.
constexpr int centralMethodOffset = 10;
constexpr int centralUncompressedSizeOffset = 24;

// Overwrites a field of the entryIndex-th central directory record, as a damaged
// or hostile archive would have it.
inline void patchCentralRecord (juce::MemoryBlock& zip, int entryIndex, int offset, juce::uint32 value, int width)
{
    auto* bytes = static_cast<juce::uint8*> (zip.getData());
    int seen = 0;

    for (size_t i = 0; i + 46 <= zip.getSize(); ++i)
    {
        if (bytes[i] == 0x50 && bytes[i + 1] == 0x4b && bytes[i + 2] == 0x01 && bytes[i + 3] == 0x02 && seen++ == entryIndex)
        {
            for (int b = 0; b < width; ++b)
                bytes[i + (size_t) offset + (size_t) b] = (juce::uint8) (value >> (8 * b));
            return;
        }
    }

    ADD_FAILURE() << "no central directory record " << entryIndex;
}

inline juce::File writeFile (const juce::File& file, const juce::MemoryBlock& data)
{
    const auto outcome = writeFileSafely (file, data, AtomicFileWriter::Flush::toSystem);
    EXPECT_TRUE (outcome) << file.getFullPathName() << ": " << outcome.reason;
    return file;
}

// Every file under folder, as paths relative to it, sorted: a picture of what the
// installer left on disk.
inline juce::StringArray treeOf (const juce::File& folder)
{
    juce::StringArray paths;

    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
        paths.add (f.getRelativePathFrom (folder));

    paths.sort (false);
    return paths;
}
} // namespace packtest
