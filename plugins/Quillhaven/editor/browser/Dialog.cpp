/*
 * Builds, lays out, paints and ends a modal question whose name field is a real but fully
 * transparent text editor with its text painted by the dialog. show breaks the message into lines,
 * sizes the dialog from their number and enters the modal state; a key, Return or Escape then
 * leads to close, which hands the result on. Lengths are design pixels until they are multiplied
 * by the editor's scale. The static pointer shown names the open dialog; it has no lock, so
 * everything here belongs on the message thread.
 */
#include "Dialog.h"

#include "editor/PluginEditor.h"
#include "editor/lcd/LcdPainters.h"
#include "editor/lcd/LcdPalette.h"
#include "editor/lcd/LcdText.h"

namespace mfbrowse
{
    namespace
    {
        // Design pixels: the width of a message line at a 2-pixel cell, the left column's
        // box, the frame of the bezel and the key strip at its bottom.
        constexpr float kLineWidth = 236.0f;
        // Messages are wrapped at this unscaled cell, so the line breaks stay the same at every
        // editor scale.
        constexpr float kMessageCell = 2.0f;
        constexpr float kColumnTop = 6.0f;
        constexpr float kColumnBottom = 834.0f;
        // Less the 25 pixel margins that paint leaves on both sides this gives kLineWidth, 286 -
        // 50 = 236, so the two have to change together.
        constexpr float kDialogWidth = 286.0f;
        constexpr float kFrame = 13.0f;
        constexpr float kKeyReserve = 40.0f;
        constexpr float kLineStep = 18.0f;
        constexpr float kMessageTop = 59.0f;

        const char* const kPrompt = "NAME> ";

        juce::Colour labelGlow() { return LcdPalette::screen.interpolatedWith (LcdPalette::glow, 0.22f); }
    }

    Dialog* Dialog::shown = nullptr;

    juce::StringArray Dialog::messageLines (const juce::String& message)
    {
        const auto words = juce::StringArray::fromTokens (message.toUpperCase(), " ", "");
        juce::String text;
        for (auto word : words)
        {
            // Cuts pieces off the front of an overlong word until the rest fits. A piece keeps at
            // least one character, so the loop ends even if a single character were too wide.
            while (word.length() >= 2 && dotTextWidth (word, kMessageCell) > kLineWidth)
            {
                int length = word.length() - 1;
                while (length >= 2 && dotTextWidth (word.substring (0, length), kMessageCell) > kLineWidth)
                    --length;
                text << word.substring (0, length) << " ";
                word = word.substring (length);
            }
            text << word << " ";
        }
        return wrapLcdText (text.trimEnd(), kLineWidth, kMessageCell);
    }

    // The sum mirrors resized and paint: the message from kMessageTop down, 32 for a field, then 8
    // of space, 40 for the keys and 13 for the frame. Two lines with a field give 36 + 59 + 32 + 8
    // + 40 + 13 = 188, without it 156.
    float Dialog::designHeight (int lineCount, bool withField)
    {
        return (float) lineCount * kLineStep + kMessageTop + (withField ? 32.0f : 0.0f) + 8.0f + 40.0f + 13.0f;
    }

    Dialog::Dialog (MoonforgeEditor& e, const juce::String& titleText, const juce::String& messageText, bool withField,
                    const juce::String& initialText, const juce::String& okLabel, Callback callback)
        : editor (&e), title (titleText), message (messageText), hasField (withField), onResult (std::move (callback)),
          okKey (okLabel, e, false), cancelKey ("Cancel", e, false)
    {
        okKey.caption = okLabel.toUpperCase();
        cancelKey.caption = "CANCEL";

        setTitle (title);
        setDescription (message);
        setWantsKeyboardFocus (true);
        setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);

        okKey.setTitle (okLabel);
        okKey.setDescription (okLabel + ": " + message);
        okKey.setHelpText ("Does it. Enter does the same.");
        cancelKey.setTitle ("Cancel");
        cancelKey.setDescription ("Closes this and changes nothing.");
        cancelKey.setHelpText ("Changes nothing. Escape does the same.");
        field.setExplicitFocusOrder (1);
        okKey.setExplicitFocusOrder (2);
        cancelKey.setExplicitFocusOrder (3);
        addAndMakeVisible (okKey);
        addAndMakeVisible (cancelKey);
        okKey.onClick = [this] { close (1); };
        cancelKey.onClick = [this] { close (0); };

        if (hasField)
        {
            field.setMultiLine (false, true);
            field.setReturnKeyStartsNewLine (false);
            field.setSelectAllWhenFocused (true);
            field.setText (initialText, false);
            // Transparent rather than hidden: it must still take focus, keys and mouse clicks
            // while paintField draws its text.
            field.setAlpha (0.0f);
            field.setTitle ("Preset name");
            field.setDescription ("The name the preset is saved under.");
            field.setHelpText ("Type a name; Enter does it, Escape cancels.");
            field.onReturnKey = [this] { close (1); };
            field.onEscapeKey = [this] { close (0); };
            // Two hooks, since the painted line depends on more than the text: onChange covers
            // keys and focus changes, onTextChange the edits that arrive without a key, such as a
            // paste from the menu.
            field.onChange = [this] { repaint(); };
            field.onTextChange = [this] { repaint(); };
            addAndMakeVisible (field);
        }
    }

    Dialog::~Dialog()
    {
        // close clears shown before the modal manager deletes the dialog, and the callback may
        // have shown a new one by then; the test keeps that newer pointer.
        if (shown == this)
            shown = nullptr;
    }

    Dialog* Dialog::show (MoonforgeEditor& editor, const juce::String& title, const juce::String& message, bool hasField,
                          const juce::String& initialText, const juce::String& okLabel, Callback onResult)
    {
        auto* dialog = new Dialog (editor, title, message, hasField, initialText, okLabel, std::move (onResult));
        // Read before the dialog appears, as the modal state moves the focus.
        dialog->focusBefore = juce::Component::getCurrentlyFocusedComponent();
        // The lines must be there before setBounds, whose call to resized places the field below
        // the last of them.
        dialog->lines = messageLines (message);

        const float h = designHeight (dialog->lines.size(), hasField);
        // Centred in the left column: a height of 156 gives (834 - 6 - 156) / 2 + 6 = 342 for the
        // top.
        const juce::Rectangle<float> design (6.0f, (kColumnBottom - kColumnTop - h) / 2.0f + kColumnTop, kDialogWidth, h);
        const auto area = editor.designToComponent (design);
        dialog->setBounds (juce::roundToInt (area.getX()), juce::roundToInt (area.getY()),
                           juce::roundToInt (area.getWidth()), juce::roundToInt (area.getHeight()));

        editor.addAndMakeVisible (dialog, -1);
        dialog->toFront (true);
        shown = dialog;
        // The last argument makes JUCE delete the dialog once it is dismissed, so the returned
        // pointer is not the caller's to delete. The field asks for the focus afterwards because
        // entering the modal state gives it to the dialog itself.
        dialog->enterModalState (true, nullptr, true);
        if (hasField)
            dialog->field.grabKeyboardFocus();

        editor.announce (title + ". " + message, juce::AccessibilityHandler::AnnouncementPriority::high);
        return dialog;
    }

    Dialog* Dialog::current()
    {
        return shown;
    }

    void Dialog::dismissFor (MoonforgeEditor& e)
    {
        // A dialog that belongs to another editor is left alone.
        if (shown == nullptr || shown->editor != &e)
            return;
        auto* dialog = shown;
        shown = nullptr;
        dialog->onResult = nullptr;
        dialog->exitModalState (0);
        // Gone with its editor, whose pointer it holds; the modal manager lets go of a
        // component that is deleted.
        delete dialog;
    }

    void Dialog::close (int result)
    {
        // The order matters. The text is copied and the callback moved out first, so a second
        // close finds no callback. The modal state ends and the focus goes back before the
        // callback runs, which leaves the callback free to show another dialog. JUCE deletes this
        // one later, from an asynchronous update, so the members can still be used after
        // exitModalState.
        const auto text = field.getText();
        auto callback = std::move (onResult);
        onResult = nullptr;
        if (shown == this)
            shown = nullptr;
        exitModalState (result);
        setVisible (false);
        // The SafePointer turns null if its component was deleted meanwhile, and a component that
        // is not on screen cannot take the focus; in both cases it is not moved.
        if (focusBefore != nullptr && focusBefore->isShowing())
            focusBefore->grabKeyboardFocus();
        if (callback)
            callback (result, text);
    }

    bool Dialog::keyPressed (const juce::KeyPress& key)
    {
        // Gets the keys that the focused child did not use. The field answers Return and Escape
        // through its own hooks, and a focused key takes Return as a click, so Return on Cancel
        // cancels.
        const auto mods = key.getModifiers();
        if (key.getKeyCode() == juce::KeyPress::returnKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
        {
            close (1);
            return true;
        }
        if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isAnyModifierKeyDown())
        {
            close (0);
            return true;
        }
        return false;
    }

    std::unique_ptr<juce::AccessibilityHandler> Dialog::createAccessibilityHandler()
    {
        return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::dialogWindow);
    }

    void Dialog::resized()
    {
        const float s = editor->getScale();
        // The divisions below need a positive scale.
        if (s <= 0.0f)
            return;
        const float w = (float) getWidth() / s;
        const float h = (float) getHeight() / s;
        const auto place = [s] (juce::Component& c, float x, float y, float width, float height)
        {
            c.setBounds (juce::roundToInt (x * s), juce::roundToInt (y * s), juce::roundToInt (width * s),
                         juce::roundToInt (height * s));
        };

        place (field, 25.0f, kMessageTop + kLineStep * (float) lines.size() + 4.0f, w - 50.0f, 24.0f);
        field.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 15.0f * s, juce::Font::plain));
        const float c = snapToPixels (2.0f * s);
        // Moves the hidden editor's text right by the prompt and one cell, to about where
        // paintField draws it, so that a mouse click lands near the character seen.
        field.setIndents (juce::roundToInt (dotTextWidth (kPrompt, c) + c), 0);

        // Two equal keys with 4 between them: at width 286 each is 126.8 wide, from 14.2 to 141
        // and from 145 to 271.8, which leaves 14.2 at the right as well.
        const float k = (w - 32.4f) / 2.0f;
        place (okKey, 14.2f, h - 47.0f, k, 24.0f);
        place (cancelKey, k + 18.2f, h - 47.0f, k, 24.0f);
    }

    void Dialog::paint (juce::Graphics& g)
    {
        const float s = editor->getScale();
        const float w = (float) getWidth() / s;
        const auto none = juce::Colours::transparentBlack;

        drawMenuBezel (g, *editor, getLocalBounds().toFloat(), kFrame, kKeyReserve, s);
        drawDotText (g, title, juce::Rectangle<float> (25.0f, 25.0f, w - 50.0f, 26.0f) * s, 3.0f * s,
                     juce::Justification::centredLeft, LcdPalette::bright, labelGlow(), 2.0f * s);
        for (int i = 0; i < lines.size(); ++i)
            drawDotText (g, lines[i], juce::Rectangle<float> (25.0f, kMessageTop + kLineStep * (float) i, w - 50.0f, 16.0f) * s,
                         2.0f * s, juce::Justification::centredLeft, LcdPalette::text, none, 2.0f * s);
        if (hasField)
            paintField (g);
    }

    void Dialog::paintField (juce::Graphics& g)
    {
        const float s = editor->getScale();
        const auto bounds = field.getBounds().toFloat();
        const float c = snapToPixels (2.0f * s);
        // Going up 3.5 cells from the middle centres text seven cells high; the selection bar
        // below is nine cells, one more above and one below.
        const float ty = bounds.getY() + bounds.getHeight() / 2.0f - 3.5f * c;
        const auto glow = labelGlow();
        const float x0 = drawDotTextAt (g, kPrompt, bounds.getX(), ty, c, LcdPalette::bright, glow) + c;
        const float r = bounds.getRight();
        const float avail = r - x0;

        const auto text = field.getText();
        int first = 0;
        // Drops characters from the front until the rest fits with room for the cursor, so the end
        // of a long name stays in view.
        while (first < text.length()
               && dotTextWidth (text.substring (first), c) + c > avail - 2.0f * c - dotTextWidth ("_", c))
            ++first;
        const auto visible = text.substring (first);

        const bool focused = field.hasKeyboardFocus (true);
        const auto range = field.getHighlightedRegion();
        // The selection counts from the start of the whole text and is shifted to the visible
        // part. With 3 characters dropped, 1 to 5 becomes 0 to 2, while 0 to 2 becomes empty.
        const int selStart = juce::jmax (0, range.getStart() - first);
        const int selEnd = juce::jmax (selStart, range.getEnd() - first);
        // The offset of the character after the first k: their width and the one cell gap that
        // follows them.
        const auto pw = [&] (int k) { return k <= 0 ? 0.0f : dotTextWidth (visible.substring (0, k), c) + c; };

        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (juce::roundToInt (x0 - c), juce::roundToInt (bounds.getY()), juce::roundToInt (juce::jmax (0.0f, r - x0)),
                            juce::roundToInt (bounds.getHeight()));
        // A selection is drawn in three parts, the middle one in the screen colour on a bright
        // bar, and no cursor is shown with it.
        if (focused && selStart != selEnd)
        {
            g.setColour (LcdPalette::bright);
            g.fillRect (x0 + pw (selStart) - c / 2.0f, ty - c, pw (selEnd) - pw (selStart), 9.0f * c);
            drawDotTextAt (g, visible.substring (0, selStart), x0, ty, c, LcdPalette::bright, glow);
            drawDotTextAt (g, visible.substring (selStart, selEnd), x0 + pw (selStart), ty, c, LcdPalette::screen,
                           juce::Colours::transparentBlack);
            drawDotTextAt (g, visible.substring (selEnd), x0 + pw (selEnd), ty, c, LcdPalette::bright, glow);
            return;
        }

        const float end = drawDotTextAt (g, visible, x0, ty, c, LcdPalette::bright, glow);
        if (focused)
            drawDotTextAt (g, "_", visible.isEmpty() ? x0 : end + c, ty, c, LcdPalette::bright, glow);
    }

    bool Dialog::Field::keyPressed (const juce::KeyPress& key)
    {
        // Keys such as the arrows move the selection without changing the text, so the hook runs
        // after each key, used or not.
        const bool used = juce::TextEditor::keyPressed (key);
        if (onChange)
            onChange();
        return used;
    }

    void Dialog::Field::focusGained (FocusChangeType cause)
    {
        juce::TextEditor::focusGained (cause);
        if (onChange)
            onChange();
    }

    void Dialog::Field::focusLost (FocusChangeType cause)
    {
        juce::TextEditor::focusLost (cause);
        if (onChange)
            onChange();
    }
}
