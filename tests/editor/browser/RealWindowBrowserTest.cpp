#include "../RealWindow.h"

#include <gtest/gtest.h>

namespace
{
    // The host's current preset as "index|name|pack".
    juce::String preset (facetest::RealWindow& window)
    {
        return window.ask ("preset").value_or ("?");
    }

    ::testing::AssertionResult presetBecomes (facetest::RealWindow& window, const juce::String& name)
    {
        if (window.waitUntil ([&] { return preset (window).fromFirstOccurrenceOf ("|", false, false) == name + "|"; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "expected " << name << ", the host has " << preset (window);
    }

    std::optional<juce::Rectangle<int>> boundsOf (facetest::RealWindow& window, const juce::String& title)
    {
        const auto answer = window.ask ("bounds " + title);
        if (! answer)
            return std::nullopt;
        juce::StringArray parts;
        parts.addTokens (*answer, " ", "");
        if (parts.size() != 4)
            return std::nullopt;
        return juce::Rectangle<int> (parts[0].getIntValue(), parts[1].getIntValue(), parts[2].getIntValue(), parts[3].getIntValue());
    }

    // Waits until the search box says how many presets match: the typed keys have all
    // been taken.
    ::testing::AssertionResult matchCountBecomes (facetest::RealWindow& window, const juce::String& count)
    {
        if (window.waitUntil ([&] { return window.ask ("description Search presets").value_or ("").endsWith (count); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "expected " << count << ", the search box says "
                                             << window.ask ("description Search presets").value_or ("?");
    }

    bool typeText (facetest::RealWindow& window, const juce::String& text)
    {
        for (auto c : text)
            if (! window.key (c == ' ' ? juce::String ("space") : juce::String::charToString (c)))
                return false;
        return true;
    }
}

// The browser in a real window: opened with the preset key, narrowed by a typed search,
// a preset loaded by a click on its row and one by Return, an own preset renamed and
// deleted through the dialog, and the load undone; each effect read back from the
// instrument and the files of the temporary home.
TEST (RealWindow, TheBrowserSearchesLoadsUndoesRenamesAndDeletes)
{
    if (! facetest::RealWindow::isAvailable())
        GTEST_SKIP() << "this build found no Xvfb or xdotool";

    facetest::RealWindow window;
    ASSERT_TRUE (window.open()) << window.getError();
    ASSERT_EQ (window.ask ("save-preset Zq Glow").value_or ("?"), "1");
    ASSERT_EQ (window.ask ("save-preset Zq Pad").value_or ("?"), "1");
    const auto presets = window.getHome().getChildFile (".config/Pebblewick Audio/Quillhaven/Presets");
    ASSERT_TRUE (presets.getChildFile ("Zq Pad.quillhaven").existsAsFile());

    // The pointer is on the face, as the host sees it, before the first click.
    const auto presetKey = window.designToScreen (window.designRect ("presetButton").getCentre());
    ASSERT_TRUE (window.moveTo (presetKey));
    ASSERT_TRUE (window.waitUntil ([&]
    {
        return window.ask ("pointer").value_or ("").startsWith (juce::String (presetKey.x) + " " + juce::String (presetKey.y));
    }));
    ASSERT_TRUE (window.click (presetKey));
    const bool opened = window.waitUntil ([&] { return window.ask ("focused").value_or ("") == "Search presets"; });
    if (! opened)
        window.screenshot ("real-window-browser-not-open");
    ASSERT_TRUE (opened) << "the browser opens with the search box focused; focused: " << window.ask ("focused").value_or ("?")
                         << ", drawer at " << window.ask ("bounds Preset browser").value_or ("?");

    // Two rows match: Zq Glow and Zq Pad, 42 pixels each at scale 1.
    ASSERT_TRUE (typeText (window, "zq"));
    ASSERT_TRUE (matchCountBecomes (window, "2 presets match."));
    const auto list = boundsOf (window, "Presets");
    ASSERT_TRUE (list.has_value());
    const auto rowPoint = [&] (int row) { return juce::Point<int> (list->getX() + 100, list->getY() + 42 * row + 21); };
    ASSERT_TRUE (window.click (rowPoint (0)));
    EXPECT_TRUE (presetBecomes (window, "Zq Glow")) << "a click on the row loads it";
    window.screenshot ("real-window-browser-search");

    // "/" goes back to the search box, which selects its text: typing replaces it, and
    // Return loads the first match.
    ASSERT_TRUE (window.key ("slash"));
    ASSERT_TRUE (typeText (window, "zq pad"));
    ASSERT_TRUE (matchCountBecomes (window, "1 preset matches."));
    ASSERT_TRUE (window.key ("Return"));
    EXPECT_TRUE (presetBecomes (window, "Zq Pad")) << "Return loads the first match";

    // Rename the current preset: the dialog's field holds its name, all selected.
    const auto renameKey = boundsOf (window, "Rename");
    ASSERT_TRUE (renameKey.has_value());
    ASSERT_TRUE (window.click (renameKey->getCentre()));
    ASSERT_TRUE (window.waitUntil ([&] { return window.ask ("focused").value_or ("") == "Preset name"; }));
    ASSERT_TRUE (typeText (window, "zq warm"));
    window.screenshot ("real-window-browser-rename");
    ASSERT_TRUE (window.key ("Return"));
    EXPECT_TRUE (presetBecomes (window, "zq warm")) << "the instrument's preset name follows its file";
    EXPECT_TRUE (window.waitUntil ([&] { return presets.getChildFile ("zq warm.quillhaven").existsAsFile(); }));
    EXPECT_FALSE (presets.getChildFile ("Zq Pad.quillhaven").exists());

    // Undo puts back what the last browser load replaced.
    const auto undoKey = boundsOf (window, "Undo load");
    ASSERT_TRUE (undoKey.has_value());
    ASSERT_TRUE (window.click (undoKey->getCentre()));
    EXPECT_TRUE (presetBecomes (window, "Zq Glow")) << "undo";

    // Delete the renamed preset: a new search (the dialog gave the focus back to the
    // search box), its row selected (a click loads it), the Delete key, Return.
    EXPECT_EQ (window.ask ("focused").value_or ("?"), "Search presets");
    ASSERT_TRUE (window.key ("ctrl+a"));
    ASSERT_TRUE (typeText (window, "zq warm"));
    ASSERT_TRUE (matchCountBecomes (window, "1 preset matches."));
    ASSERT_TRUE (window.click (rowPoint (0)));
    EXPECT_TRUE (presetBecomes (window, "zq warm"));
    const auto deleteKey = boundsOf (window, "Delete");
    ASSERT_TRUE (deleteKey.has_value());
    ASSERT_TRUE (window.click (deleteKey->getCentre()));
    ASSERT_TRUE (window.waitUntil ([&] { return window.ask ("focused").value_or ("") == "Delete preset"; }));
    window.screenshot ("real-window-browser-delete");
    ASSERT_TRUE (window.key ("Return"));
    const auto trash = window.getHome().getChildFile (".local/share/Trash");
    EXPECT_TRUE (window.waitUntil ([&] { return ! presets.getChildFile ("zq warm.quillhaven").exists(); }));
    EXPECT_TRUE (trash.getChildFile ("files/zq warm.quillhaven").existsAsFile());
    const auto info = trash.getChildFile ("info/zq warm.quillhaven.trashinfo").loadFileAsString();
    EXPECT_TRUE (info.contains ("Path=" + presets.getFullPathName().replace (" ", "%20") + "/zq%20warm.quillhaven")) << info;
    EXPECT_TRUE (presets.getChildFile ("Zq Glow.quillhaven").existsAsFile());
}
