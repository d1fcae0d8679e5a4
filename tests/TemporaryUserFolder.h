#pragma once

#include "files/AtomicFileWriter.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

// Points HOME and XDG_CONFIG_HOME at a fresh temporary folder for the life of the
// object, so tests that touch the user's preset folder never see the real one.
class TemporaryUserFolder
{
public:
    TemporaryUserFolder()
        : root (juce::File::createTempFile ("quillhaven-home")),
          savedHome (juce::SystemStats::getEnvironmentVariable ("HOME", {})),
          savedConfig (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {})),
          hadConfig (std::getenv ("XDG_CONFIG_HOME") != nullptr)
    {
        root.createDirectory();
        configHome().createDirectory();
        ::setenv ("HOME", root.getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", configHome().getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryUserFolder()
    {
        ::setenv ("HOME", savedHome.toRawUTF8(), 1);

        if (hadConfig)
            ::setenv ("XDG_CONFIG_HOME", savedConfig.toRawUTF8(), 1);
        else
            ::unsetenv ("XDG_CONFIG_HOME");

        root.deleteRecursively();
    }

    juce::File configHome() const { return root.getChildFile (".config"); }
    juce::File maker() const { return configHome().getChildFile ("Pebblewick Audio"); }
    juce::File product() const { return maker().getChildFile ("Quillhaven"); }
    juce::File presets() const { return product().getChildFile ("Presets"); }
    juce::File legacy() const { return maker().getChildFile ("Moonforge"); }

    // A fixture file, with the line breaks JUCE's text writer gives by default; it is
    // in the system's hands when this returns, and a test whose fixture could not be
    // written fails there rather than on whatever the file held.
    static void write (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        const auto outcome = writeFileSafely (file, text, "\r\n", AtomicFileWriter::Flush::toSystem);
        EXPECT_TRUE (outcome) << file.getFullPathName() << ": " << outcome.reason;
    }

private:
    juce::File root;
    juce::String savedHome, savedConfig;
    bool hadConfig;
};
