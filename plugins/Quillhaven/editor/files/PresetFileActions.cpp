/*
 * Carries the editor's save, load, pack and drop commands through to their status messages.
 * Dialogs and file choosers answer later, when the editor may be gone, so their callbacks hold an
 * EditorPointer that is tested for null before use. Saving runs from savePresetDialog through
 * saveConfirmed to savePresetNamed, with a second question in between if the file exists. Chosen
 * and dropped presets both end in loadAndReport, and packs in installPackFile.
 */
#include "PresetFileActions.h"

#include "PluginProcessor.h"
#include "StatusText.h"
#include "editor/PluginEditor.h"
#include "editor/browser/Dialog.h"
#include "packs/PackInstaller.h"
#include "presets/UserFolder.h"

namespace presetfiles
{
    namespace
    {
        // Producer packs are zip archives with this extension.
        constexpr const char* kPackExtension = ".quillpack";

        bool endsWithIgnoringCase (const juce::String& path, const char* extension)
        {
            return path.endsWithIgnoreCase (extension);
        }

        // A questionSink, when set, receives the whole question with its answer callback and no
        // dialog opens, so whoever sets it must call answer for the action to go on.
        void ask (MoonforgeEditor& editor, Question question)
        {
            if (editor.questionSink)
                editor.questionSink (std::move (question));
            else
                mfbrowse::Dialog::show (editor, question.title, question.message, question.hasField, question.fieldText,
                                        question.okLabel, std::move (question.answer));
        }

        // Loads a preset file and lets the face follow; the load's outcome is posted after
        // presetLoaded, which clears the status.
        void loadAndReport (MoonforgeEditor& editor, const juce::File& file)
        {
            const bool ok = editor.processor.loadPresetFile (file);
            // Runs after a failed load too, which is why the outcome is kept in ok until
            // afterwards.
            editor.presetLoaded();
            if (! ok)
                editor.showStatusMessage ("CANNOT LOAD PRESET");
        }

        // A file dialog that replaces the one before; it lives as long as the editor keeps it.
        void launchChooser (MoonforgeEditor& editor, const juce::String& title, const juce::File& start,
                            const juce::String& patterns, std::function<void (EditorPointer, const juce::File&)> chosen)
        {
            EditorPointer safe (&editor);
            if (editor.chooserSink)
            {
                editor.chooserSink ({ title, patterns, [safe, chosen] (const juce::File& file) { chosen (safe, file); } });
                return;
            }
            // launchAsync returns at once, so a local chooser would be destroyed while its dialog
            // was still open; the editor holds it instead.
            editor.fileChooser = std::make_shared<juce::FileChooser> (title, start, patterns, true, false, nullptr);
            // A cancelled dialog yields an empty file, which the chosen handlers turn away with
            // their existsAsFile test.
            editor.fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                             [safe, chosen] (const juce::FileChooser& chooser) { chosen (safe, chooser.getResult()); });
        }
    }

    void savePresetDialog (MoonforgeEditor& editor)
    {
        Question q;
        q.title = "Save preset";
        q.message = "Name your preset. It is kept with your other presets and shows in USER.";
        q.hasField = true;
        q.fieldText = shownPresetName (editor.processor);
        q.okLabel = "Save";
        EditorPointer safe (&editor);
        q.answer = [safe] (int result, const juce::String& text) { saveConfirmed (safe, result, text); };
        ask (editor, std::move (q));
    }

    void saveConfirmed (EditorPointer editor, int result, const juce::String& text)
    {
        // A result of 1 is the confirming button; any other answer ends the save without a
        // message.
        if (editor == nullptr || result != 1)
            return;
        // From here on only name is used and not the typed text, so the existence check, the
        // question and the save all mean the same file.
        const auto name = MoonforgeProcessor::makePresetFileName (text);
        if (name.isEmpty())
            return;
        if (! MoonforgeProcessor::getUserPresetFile (name).existsAsFile())
        {
            savePresetNamed (editor, name);
            return;
        }
        Question q;
        q.title = "Replace preset";
        q.message = "A preset called " + name + " is already saved. Replace it?";
        q.okLabel = "Replace";
        // The answer comes after this function has returned, so name and the editor pointer are
        // captured by value. savePresetNamed tests the pointer again, because the editor can close
        // while the question is open.
        q.answer = [editor, name] (int answer, const juce::String&)
        {
            if (answer == 1)
                savePresetNamed (editor, name);
        };
        ask (*editor, std::move (q));
    }

    void savePresetNamed (EditorPointer editor, const juce::String& name)
    {
        if (editor == nullptr)
            return;
        const bool ok = editor->processor.saveUserPreset (name);
        editor->showStatusMessage (ok ? toLcdText ("SAVED " + name) : juce::String ("CANNOT SAVE"));
        // The list and the status are refreshed after a failed save as well.
        editor->presetDrawer.refreshUserPresets();
        editor->refreshStatus();
    }

    void loadPresetFile (MoonforgeEditor& editor)
    {
        const auto folder = MoonforgeProcessor::getUserPresetFolder();
        // Makes sure the dialog has a folder to open in before anything was saved; an existing
        // folder is left as it is.
        folder.createDirectory();
        // The patterns are joined with a semicolon, so both the current and the legacy extension
        // can be picked.
        launchChooser (editor, "Load a preset", folder, juce::String ("*") + kPresetExtension + ";*" + kLegacyPresetExtension,
                       presetFileChosen);
    }

    void presetFileChosen (EditorPointer editor, const juce::File& file)
    {
        if (editor == nullptr || ! file.existsAsFile())
            return;
        loadAndReport (*editor, file);
    }

    void addPackFile (MoonforgeEditor& editor)
    {
        launchChooser (editor, "Add a producer pack", juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                       juce::String ("*") + kPackExtension, packFileChosen);
    }

    void packFileChosen (EditorPointer editor, const juce::File& file)
    {
        if (editor == nullptr || ! file.existsAsFile())
            return;
        installPackFile (*editor, file);
    }

    void installPackFile (MoonforgeEditor& editor, const juce::File& file)
    {
        // Every preset inside the pack must have the root of the instrument's own state.
        const auto result = installPack (file, editor.processor.parameters.state.getType().toString());
        editor.showStatusMessage (packInstallStatusText (result));
        // The status text is shown for success and failure alike, but the preset list is read
        // again only after a successful install.
        if (result.ok)
            editor.presetDrawer.refreshUserPresets();
    }

    // Both tests look only at the end of the path, in any letter case; the file itself is not
    // opened.
    bool isDroppablePreset (const juce::String& path) { return endsWithIgnoringCase (path, kPresetExtension); }
    bool isDroppablePack (const juce::String& path) { return endsWithIgnoringCase (path, kPackExtension); }

    // Legacy presets are loaded through the dialog only, never by a drop.
    bool isInterestedInFileDrag (const juce::StringArray& files)
    {
        // One usable file is enough to accept the whole drag; filesDropped then skips the others.
        for (const auto& path : files)
            if (isDroppablePack (path) || isDroppablePreset (path))
                return true;
        return false;
    }

    void filesDropped (MoonforgeEditor& editor, const juce::StringArray& files)
    {
        EditorPointer safe (&editor);
        for (const auto& path : files)
        {
            // Tested before each file, since handling the one before ran editor and processor code
            // and the plain reference cannot show that the editor has gone.
            if (safe == nullptr)
                return;
            // Files are handled in the order given. With two presets in one drop both are loaded
            // in turn, so if both succeed the second is the one that stays.
            if (isDroppablePack (path))
                installPackFile (editor, juce::File (path));
            else if (isDroppablePreset (path))
                loadAndReport (editor, juce::File (path));
        }
    }
}
