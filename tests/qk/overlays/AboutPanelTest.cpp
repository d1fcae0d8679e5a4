/*
 * Builds the about panel from a made-up product and checks its texts, its column layout and what
 * its two buttons do.
 */
#include "qk/overlays/AboutPanel.h"

#include <gtest/gtest.h>

TEST (AboutPanel, ShowsTheProductItIsGivenAndOpensTheMakersPage)
{
    const qk::ProductInfo product { "Stub Synth", "Stub Works", "9.8.7", "https://stub.example" };
    qk::AboutPanel about (product);
    about.setVisible (true);

    EXPECT_EQ (about.nameLabel.getText(), "Stub Synth");
    EXPECT_EQ (about.versionLabel.getText(), "Version 9.8.7");
    EXPECT_EQ (about.makerLabel.getText(), "Free, from Stub Works.");
    EXPECT_EQ (about.linkButton.getButtonText(), "https://stub.example");
    EXPECT_EQ (about.linkButton.getTitle(), "Open https://stub.example in the web browser");

    // One centred column: name, version, maker line, link, Close.
    about.setSize (640, 420);
    // The column is 300 wide and 138 + 28 = 166 high, so centring gives x = (640 - 300) / 2 = 170
    // and y = (420 - 166) / 2 = 127.
    EXPECT_EQ (about.nameLabel.getBounds(), juce::Rectangle<int> (170, 127, 300, 38));
    EXPECT_EQ (about.closeButton.getBounds(), juce::Rectangle<int> (170, 127 + 138, 300, 28));

    juce::String opened;
    // Replacing the callback records the address instead of starting a browser.
    about.openLink = [&] (const juce::URL& url) { opened = url.toString (false); };
    about.linkButton.triggerClick();
    about.closeButton.triggerClick();
    // triggerClick() only posts the click, so nothing has happened until the message loop runs.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (opened, "https://stub.example");
    EXPECT_FALSE (about.isVisible());

    // Narrower than the column: it keeps its side margins and overflows upwards.
    about.setSize (300, 100);
    // 300 less a margin of 12 on each side.
    EXPECT_EQ (about.nameLabel.getWidth(), 276);
    EXPECT_LT (about.nameLabel.getY(), 0);
}
