#include "editor/PluginEditor.h"

#include "PluginProcessor.h"

#include <gtest/gtest.h>

// The face names the product as the build does: the plug-in's name, maker and web page,
// and the project's version, in the About panel its logo badge opens.
TEST (PluginEditor, ShowsTheProductTheBuildNames)
{
    MoonforgeProcessor processor;
    auto editor = std::make_unique<MoonforgeEditor> (processor);

    const auto& product = editor->getProduct();
    EXPECT_EQ (product.name, JucePlugin_Name);
    EXPECT_EQ (product.maker, JucePlugin_Manufacturer);
    EXPECT_EQ (product.version, JucePlugin_VersionString);
    EXPECT_EQ (product.website, JucePlugin_ManufacturerWebsite);

    editor->getLogoBadge().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    auto* about = editor->getAboutPanel();
    ASSERT_NE (about, nullptr);
    EXPECT_EQ (about->nameLabel.getText(), JucePlugin_Name);
    EXPECT_EQ (about->versionLabel.getText(), "Version " JucePlugin_VersionString);
    EXPECT_EQ (about->makerLabel.getText(), "Free, from " JucePlugin_Manufacturer ".");

    processor.editorBeingDeleted (editor.get());
    editor.reset();
}
