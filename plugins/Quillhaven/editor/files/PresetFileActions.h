#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MoonforgeEditor;

// The editor's moves of presets and packs between files and the instrument: saving the
// sound under a name (asking before a preset is replaced), loading a preset file and
// adding a pack through file dialogs, and preset and pack files dropped on the face. The
// file work is the processor's; these decide the questions, the status messages and what
// is refreshed. Every answer arrives later, so each handler takes a safe pointer to the
// editor and does nothing once it is gone; tests call the handlers directly.
namespace presetfiles
{
    using EditorPointer = juce::Component::SafePointer<MoonforgeEditor>;

    // A question put to the user: a title, a message, an optional name field and the OK
    // key's label; answer is called with 1 for OK (0 for Cancel) and the field's text.
    // It is asked with the face's LCD dialog, or handed to the editor's questionSink when
    // one is set (tests answer there).
    struct Question
    {
        juce::String title, message, okLabel;
        bool hasField = false;
        juce::String fieldText;
        std::function<void (int result, const juce::String& text)> answer;
    };

    // A file dialog's request: its title and file patterns; chosen takes the picked file
    // (none when cancelled). Handed to the editor's chooserSink when one is set (tests
    // answer there), else shown as the system's file dialog.
    struct FileRequest
    {
        juce::String title, patterns;
        std::function<void (const juce::File& file)> chosen;
    };

    // Asks for a name (the shown preset's to start with) and saves under it.
    void savePresetDialog (MoonforgeEditor& editor);
    // The name dialog's answer: a cleaned, non-empty name is saved, after a second
    // question when a preset of that name exists.
    void saveConfirmed (EditorPointer editor, int result, const juce::String& text);
    // Saves and reports "SAVED name" or "CANNOT SAVE".
    void savePresetNamed (EditorPointer editor, const juce::String& name);

    // The file dialogs and their result handlers.
    void loadPresetFile (MoonforgeEditor& editor);
    void presetFileChosen (EditorPointer editor, const juce::File& file);
    void addPackFile (MoonforgeEditor& editor);
    void packFileChosen (EditorPointer editor, const juce::File& file);

    // Installs one pack and reports what became of it.
    void installPackFile (MoonforgeEditor& editor, const juce::File& file);

    // Whether a file is a preset or a pack a drop takes, whatever the extension's case.
    bool isDroppablePreset (const juce::String& path);
    bool isDroppablePack (const juce::String& path);
    bool isInterestedInFileDrag (const juce::StringArray& files);
    // The dropped files one after the other, in the order given; other files are skipped.
    void filesDropped (MoonforgeEditor& editor, const juce::StringArray& files);
}
