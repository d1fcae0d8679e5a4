#include "../OpenFace.h"
#include "packs/PackTestSupport.h"

#include "ParameterIds.h"
#include "editor/browser/Dialog.h"

#include <gtest/gtest.h>

#include <deque>

namespace
{
    const juce::String kKnob = getKnobParameterId (0, 0);

    // A face in a temporary home, with the questions it asks held for the test to answer.
    struct FileFace
    {
        FileFace()
        {
            face.editor->questionSink = [this] (presetfiles::Question q) { questions.push_back (std::move (q)); };
        }

        MoonforgeEditor& editor() { return *face.editor; }
        presetfiles::EditorPointer safe() { return presetfiles::EditorPointer (face.editor.get()); }
        juce::String lcd()
        {
            face.tick();
            return face.editor->status.lcdText;
        }

        // Answers the oldest open question.
        void answer (int result, const juce::String& text = {})
        {
            ASSERT_FALSE (questions.empty());
            auto q = std::move (questions.front());
            questions.pop_front();
            q.answer (result, text);
        }

        juce::File writePack (const juce::String& name, const juce::MemoryBlock& bytes)
        {
            return packtest::writeFile (home.scratch (name), bytes);
        }

        packtest::PackUserFolder home;
        facetest::OpenFace face;
        std::deque<presetfiles::Question> questions;
    };

    juce::MemoryBlock goodPack()
    {
        return packtest::PackArchive()
            .add ("pack.json", "{ \"format\": 1, \"name\": \"Night Shift\", \"author\": \"Ann\", \"about\": \"Dark\" }")
            .add ("Warm Pad.quillhaven", packtest::presetXml())
            .bytes();
    }
}

TEST (PresetFileActions, SavesByNameAndAsksBeforeReplacing)
{
    FileFace f;
    f.editor().savePresetDialog();
    ASSERT_EQ (f.questions.size(), 1u);
    EXPECT_EQ (f.questions.front().title, "Save preset");
    EXPECT_TRUE (f.questions.front().hasField);
    EXPECT_EQ (f.questions.front().fieldText, shownPresetName (f.face.processor));

    // Trimmed, saved, reported in the LCD's capitals; the preset becomes the current one.
    f.face.setParameter (kKnob, 0.2f);
    f.answer (1, "  Night Lead  ");
    const auto file = MoonforgeProcessor::getUserPresetFile ("Night Lead");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.getParentDirectory().isAChildOf (f.home.product()));
    EXPECT_EQ (f.lcd(), "SAVED NIGHT LEAD");
    EXPECT_EQ (f.face.processor.getPresetBookkeeping().presetName, "Night Lead");
    EXPECT_TRUE (f.questions.empty());

    // The same name again: a question first; Cancel keeps the file byte for byte.
    const auto before = file.loadFileAsString();
    f.face.setParameter (kKnob, 0.9f);
    presetfiles::saveConfirmed (f.safe(), 1, "Night Lead");
    ASSERT_EQ (f.questions.size(), 1u);
    EXPECT_EQ (f.questions.front().title, "Replace preset");
    EXPECT_EQ (f.questions.front().message, "A preset called Night Lead is already saved. Replace it?");
    EXPECT_EQ (f.questions.front().okLabel, "Replace");
    f.answer (0);
    EXPECT_EQ (file.loadFileAsString(), before);

    presetfiles::saveConfirmed (f.safe(), 1, "Night Lead");
    f.answer (1);
    EXPECT_NE (file.loadFileAsString(), before);

    // Cancelled, a name that cleans to nothing, or a gone editor: nothing at all.
    const auto presetsBefore = packtest::treeOf (f.home.presets());
    for (const auto& [result, text] : std::vector<std::pair<int, juce::String>> { { 0, "Other" }, { 1, "  " }, { 1, "/:*?" }, { 1, "..." } })
    {
        presetfiles::saveConfirmed (f.safe(), result, text);
        EXPECT_TRUE (f.questions.empty()) << text;
    }
    presetfiles::saveConfirmed ({}, 1, "Other");
    presetfiles::savePresetNamed ({}, "Other");
    EXPECT_EQ (packtest::treeOf (f.home.presets()), presetsBefore);
}

// A preset the writer cannot write is reported, never called saved.
TEST (PresetFileActions, AFailedSaveSaysSo)
{
    FileFace f;
    f.home.presets().getParentDirectory().createDirectory();
    packtest::writeFile (f.home.presets(), packtest::bytesOf ("not a folder"));
    presetfiles::saveConfirmed (f.safe(), 1, "Lead");
    EXPECT_EQ (f.lcd(), "CANNOT SAVE");
    EXPECT_EQ (f.home.presets().loadFileAsString(), "not a folder");
}

TEST (PresetFileActions, ChooserHandlersLoadAPresetAndAddAPack)
{
    FileFace f;
    f.face.setParameter (kKnob, 0.25f);
    ASSERT_TRUE (f.face.processor.saveUserPreset ("Keep"));
    const auto preset = MoonforgeProcessor::getUserPresetFile ("Keep");
    f.face.setParameter (kKnob, 0.75f);

    presetfiles::presetFileChosen (f.safe(), preset);
    EXPECT_NEAR (f.face.value (kKnob), 0.25f, 1.0e-4f);

    // A file with the wrong root is refused and the sound stays.
    const auto wrong = packtest::writeFile (f.home.scratch ("Wrong.quillhaven"), packtest::bytesOf (packtest::presetXml ("OTHER", "0.9")));
    presetfiles::presetFileChosen (f.safe(), wrong);
    EXPECT_EQ (f.lcd(), "CANNOT LOAD PRESET");
    EXPECT_NEAR (f.face.value (kKnob), 0.25f, 1.0e-4f);

    // Cancelled (no file), a folder, or a gone editor: nothing.
    f.face.setParameter (kKnob, 0.5f);
    presetfiles::presetFileChosen (f.safe(), {});
    presetfiles::presetFileChosen (f.safe(), f.home.presets());
    presetfiles::presetFileChosen ({}, preset);
    EXPECT_NEAR (f.face.value (kKnob), 0.5f, 1.0e-4f);

    const auto pack = f.writePack ("Night.quillpack", goodPack());
    presetfiles::packFileChosen ({}, pack);
    EXPECT_FALSE (f.home.packs().getChildFile ("Night Shift").exists());
    presetfiles::packFileChosen (f.safe(), pack);
    EXPECT_EQ (f.lcd(), "ADDED NIGHT SHIFT 1");
    EXPECT_TRUE (f.home.packs().getChildFile ("Night Shift").isDirectory());
}

TEST (PresetFileActions, DropsAreTakenInOrderWhateverTheExtensionsCase)
{
    struct Case
    {
        const char* path;
        bool taken;
    };
    for (const auto& c : { Case { "/a/Lead.quillhaven", true }, Case { "/a/LEAD.QUILLHAVEN", true }, Case { "/a/x.QuillPack", true },
                           Case { "/a/old.moonforge", false }, Case { "/a/notes.txt", false }, Case { "/a/quillhaven", false } })
        EXPECT_EQ (presetfiles::isInterestedInFileDrag (juce::StringArray (c.path)), c.taken) << c.path;
    EXPECT_TRUE (presetfiles::isInterestedInFileDrag (juce::StringArray ("/a/notes.txt", "/a/b.QUILLPACK")));

    FileFace f;
    f.face.setParameter (kKnob, 0.25f);
    ASSERT_TRUE (f.face.processor.saveUserPreset ("Drop"));
    const auto upper = f.home.scratch ("DROP.QUILLHAVEN");
    ASSERT_TRUE (MoonforgeProcessor::getUserPresetFile ("Drop").copyFileTo (upper));
    const auto pack = f.writePack ("Night.QuillPack", goodPack());
    const auto refused = f.writePack ("Empty.quillpack", packtest::PackArchive().add ("Lead.quillhaven", packtest::presetXml()).bytes());

    // Preset, other file, pack: the preset loads, the pack installs, the last message stays.
    f.face.setParameter (kKnob, 0.75f);
    f.editor().filesDropped (juce::StringArray (upper.getFullPathName(), "/nowhere/notes.txt", pack.getFullPathName()), 10, 10);
    EXPECT_NEAR (f.face.value (kKnob), 0.25f, 1.0e-4f);
    EXPECT_TRUE (f.home.packs().getChildFile ("Night Shift").isDirectory());
    EXPECT_EQ (f.lcd(), "ADDED NIGHT SHIFT 1");

    // In the other order the preset's load is what the LCD ends on; a refused pack shows why.
    f.face.setParameter (kKnob, 0.75f);
    f.editor().filesDropped (juce::StringArray (refused.getFullPathName()), 0, 0);
    EXPECT_EQ (f.lcd(), "PACK REFUSED: NO PACK.JSON");
    f.editor().filesDropped (juce::StringArray (refused.getFullPathName(), upper.getFullPathName()), 0, 0);
    EXPECT_NEAR (f.face.value (kKnob), 0.25f, 1.0e-4f);
    EXPECT_NE (f.lcd(), "PACK REFUSED: NO PACK.JSON");
}

namespace
{
    // Lets the messages run until the condition holds or two seconds pass.
    bool runMessagesUntil (const std::function<bool()>& done)
    {
        const auto limit = juce::Time::getMillisecondCounter() + 2000;
        while (! done() && juce::Time::getMillisecondCounter() < limit)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        return done();
    }

    // Clicks a key as the framework delivers it (a posted click) and waits for the effect.
    bool clickAndWait (juce::Button& key, const std::function<bool()>& done)
    {
        key.triggerClick();
        return runMessagesUntil (done);
    }
}

// The browser's Save as, Load file and Add pack keys are lit and each reaches its action.
TEST (PresetFileActions, TheBrowsersFileKeysReachTheirActions)
{
    FileFace f;
    std::deque<presetfiles::FileRequest> requests;
    f.editor().chooserSink = [&requests] (presetfiles::FileRequest r) { requests.push_back (std::move (r)); };
    auto& d = f.editor().presetDrawer;
    d.open();
    for (auto* key : { &d.saveAsKey, &d.loadFileKey, &d.addPackKey })
        EXPECT_TRUE (key->isEnabled()) << key->label;

    f.face.setParameter (kKnob, 0.25f);
    ASSERT_TRUE (clickAndWait (d.saveAsKey, [&f] { return ! f.questions.empty(); }));
    EXPECT_EQ (f.questions.front().title, "Save preset");
    f.answer (1, "Keyed");
    const auto saved = MoonforgeProcessor::getUserPresetFile ("Keyed");
    EXPECT_TRUE (saved.existsAsFile());

    f.face.setParameter (kKnob, 0.75f);
    ASSERT_TRUE (clickAndWait (d.loadFileKey, [&requests] { return ! requests.empty(); }));
    EXPECT_EQ (requests.front().title, "Load a preset");
    EXPECT_EQ (requests.front().patterns, "*.quillhaven;*.moonforge");
    requests.front().chosen (saved);
    requests.pop_front();
    EXPECT_NEAR (f.face.value (kKnob), 0.25f, 1.0e-4f);

    const auto pack = f.writePack ("Night.quillpack", goodPack());
    ASSERT_TRUE (clickAndWait (d.addPackKey, [&requests] { return ! requests.empty(); }));
    EXPECT_EQ (requests.front().title, "Add a producer pack");
    EXPECT_EQ (requests.front().patterns, "*.quillpack");
    requests.front().chosen (pack);
    EXPECT_EQ (f.lcd(), "ADDED NIGHT SHIFT 1");
    EXPECT_TRUE (f.home.packs().getChildFile ("Night Shift").isDirectory());

    // Without a test's answerer the save question is the face's own LCD dialog.
    f.editor().questionSink = nullptr;
    ASSERT_TRUE (clickAndWait (d.saveAsKey, [] { return mfbrowse::Dialog::current() != nullptr; }));
    auto* dialog = mfbrowse::Dialog::current();
    EXPECT_EQ (dialog->title, "Save preset");
    EXPECT_TRUE (dialog->hasField);
    EXPECT_EQ (dialog->field.getText(), "Keyed");
    // The framework's modal manager deletes a closed dialog with its next messages.
    juce::Component::SafePointer<mfbrowse::Dialog> gone (dialog);
    dialog->close (0);
    EXPECT_TRUE (runMessagesUntil ([&gone] { return gone == nullptr; }));
}
