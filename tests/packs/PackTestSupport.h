#pragma once

#include "packs/PackInstaller.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <unistd.h>
#include <memory>

namespace packtest
{
// Points HOME (and with it the user application-data folder) at a fresh temporary
// folder for the life of the object, so no test ever touches the real user folder.
class TemporaryHome
{
public:
    TemporaryHome()
        : home (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("quillhaven-packs-" + juce::String ((int) getpid()) + "-"
                                   + juce::String::toHexString (juce::Time::getHighResolutionTicks())))
    {
        home.createDirectory();
        remember ("HOME", oldHome);
        remember ("XDG_CONFIG_HOME", oldConfigHome);
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        restore ("HOME", oldHome);
        restore ("XDG_CONFIG_HOME", oldConfigHome);
        home.deleteRecursively();
    }

    const juce::File home;

private:
    struct Saved
    {
        bool wasSet = false;
        std::string value;
    };

    static void remember (const char* name, Saved& saved)
    {
        if (const char* value = std::getenv (name))
        {
            saved.wasSet = true;
            saved.value = value;
        }
    }

    static void restore (const char* name, const Saved& saved)
    {
        if (saved.wasSet)
            setenv (name, saved.value.c_str(), 1);
        else
            unsetenv (name);
    }

    Saved oldHome, oldConfigHome;
};

// The Packs folder under the temporary HOME, as the installer finds it.
inline juce::File packsFolderUnder (const juce::File& home)
{
    return home.getChildFile (".config/Pebblewick Audio/Quillhaven/Presets/Packs");
}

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
    file.replaceWithData (data.getData(), data.getSize());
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
