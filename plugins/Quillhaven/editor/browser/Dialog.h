#pragma once

#include "Chip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MoonforgeEditor;

namespace mfbrowse
{
    // The face's modal question, drawn as an LCD menu over the left column: a title, the
    // message in LCD lines, optionally a name field, an OK key named by the caller and
    // Cancel. Closing calls the caller back once with 1 (OK) or 0 and the field's text.
    // The editor keeps ticking while it is open; the modal state keeps input away from
    // the rest of the face.
    class Dialog : public juce::Component
    {
    public:
        using Callback = std::function<void (int result, const juce::String& text)>;

        // Shows a dialog on the editor; it deletes itself after it closes.
        static Dialog* show (MoonforgeEditor& editor, const juce::String& title, const juce::String& message, bool hasField,
                             const juce::String& initialText, const juce::String& okLabel, Callback onResult);
        // The dialog being shown, or null.
        static Dialog* current();
        // An editor that closes dismisses its dialog without calling back.
        static void dismissFor (MoonforgeEditor& editor);

        // The message as LCD lines: upper case, words too wide for a line cut into pieces.
        static juce::StringArray messageLines (const juce::String& message);
        // The design height of a dialog of so many lines.
        static float designHeight (int lineCount, bool hasField);

        ~Dialog() override;

        // Ends the dialog; the callback runs once, on the first close.
        void close (int result);

        void paint (juce::Graphics& g) override;
        void resized() override;
        bool keyPressed (const juce::KeyPress& key) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        // The invisible text editor behind the painted name field.
        class Field : public juce::TextEditor
        {
        public:
            bool keyPressed (const juce::KeyPress& key) override;
            void focusGained (FocusChangeType cause) override;
            void focusLost (FocusChangeType cause) override;

            std::function<void()> onChange;
        };

        MoonforgeEditor* editor;
        juce::String title, message;
        bool hasField;
        Callback onResult;
        Field field;
        Chip okKey, cancelKey;
        juce::StringArray lines;

    private:
        Dialog (MoonforgeEditor& editor, const juce::String& title, const juce::String& message, bool hasField,
                const juce::String& initialText, const juce::String& okLabel, Callback onResult);

        void paintField (juce::Graphics& g);

        // Where the keyboard focus was before the dialog took it; it goes back there.
        juce::Component::SafePointer<juce::Component> focusBefore;

        static Dialog* shown;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dialog)
    };
}
