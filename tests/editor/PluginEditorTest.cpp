#include "editor/PluginEditor.h"

#include "ParameterIds.h"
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

namespace
{
    class FaceKnobs : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }

        MoonforgeProcessor processor;
        std::unique_ptr<MoonforgeEditor> editor = std::make_unique<MoonforgeEditor> (processor);
    };
}

// The thirteen knobs sit on their printed knobs, in the table's order, bound to their
// parameters, with the face's texts.
TEST_F (FaceKnobs, SitOnTheirPrintedKnobsAtEveryScale)
{
    const auto knobs = editor->getGlobalKnobs();
    // The knobs come first in both lists.
    ASSERT_GE (editor->getPlacedControls().size(), (size_t) kNumGlobalKnobs);
    ASSERT_GE (editor->getStatusControls().size(), (size_t) kNumGlobalKnobs);

    for (int i = 0; i < kNumGlobalKnobs; ++i)
    {
        const auto& spec = globalKnobs()[i];
        auto& knob = *knobs[(size_t) i];
        EXPECT_EQ (knob.getParentComponent(), editor.get());
        EXPECT_TRUE (knob.isVisible());
        EXPECT_TRUE (knob.isBound()) << spec.parameterId;
        EXPECT_EQ (knob.slider.getTitle(), juce::String (spec.title));
        EXPECT_EQ (knob.slider.getHelpText(), juce::String (spec.help) + " Double-click to reset.");
        EXPECT_TRUE (knob.slider.getWantsKeyboardFocus());
        EXPECT_TRUE (knob.hasKnobArt()) << spec.capArt;
        EXPECT_FALSE (knob.isValueWindowActive());
        EXPECT_EQ (knob.capRadiusScale, 1.0f);

        const auto& placed = editor->getPlacedControls()[(size_t) i];
        EXPECT_EQ (placed.control, &knob);
        EXPECT_EQ (placed.artKey, juce::String (spec.artKey));
        EXPECT_TRUE (placed.isCapKnob);
        const auto& status = editor->getStatusControls()[(size_t) i];
        EXPECT_EQ (status.control, &knob);
        EXPECT_EQ (status.paramId, juce::String (spec.parameterId));
        EXPECT_EQ (status.caption, juce::String (spec.caption));

        // A double-click returns the knob to its parameter's default.
        auto* parameter = processor.parameters.getParameter (spec.parameterId);
        EXPECT_TRUE (knob.slider.isDoubleClickReturnEnabled());
        EXPECT_DOUBLE_EQ (knob.slider.getDoubleClickReturnValue(), parameter->convertFrom0to1 (parameter->getDefaultValue()));
    }

    // The velocity knob is printed at (605, 138, 40, 40): at scale 1 its box is that grown
    // by 6, and the cap needs no correction.
    editor->setSize (1280, 840);
    EXPECT_EQ (editor->artRect ("knobVel"), juce::Rectangle<float> (605, 138, 40, 40));
    EXPECT_EQ (editor->velocityKnob.getBounds(), juce::Rectangle<int> (599, 132, 52, 52));
    EXPECT_TRUE (editor->velocityKnob.slider.getTransform().isIdentity());
    EXPECT_TRUE (editor->velocityKnob.hitTest (26 + 22, 26));
    EXPECT_FALSE (editor->velocityKnob.hitTest (26 + 23, 26));

    // At 1.5 the design rectangle is (907.5, 207, 60, 60): the box rounds to even pixels
    // and the slider takes up the half pixel.
    editor->setSize (1920, 1260);
    EXPECT_EQ (editor->velocityKnob.getBounds(), juce::Rectangle<int> (902, 201, 72, 72));
    EXPECT_NEAR (editor->velocityKnob.capOffset.x, -0.5f, 1.0e-4f);
    EXPECT_NEAR (editor->velocityKnob.capOffset.y, 0.0f, 1.0e-4f);

    // Letterboxed, the knobs move with the fitted area.
    editor->setSize (1920, 840);
    EXPECT_EQ (editor->velocityKnob.getBounds(), juce::Rectangle<int> (320 + 599, 132, 52, 52));
    EXPECT_EQ (editor->seqGateKnob.getBounds(), juce::Rectangle<int> (320 + 336 + 168 - 6, 730 - 6, 48, 48));

    // A key the documents lack gives an empty rectangle, cached like the others.
    EXPECT_TRUE (editor->artRect ("noSuchKey").isEmpty());
}

// Turning a knob turns its parameter; the host's changes turn the knob.
TEST_F (FaceKnobs, AreBoundToTheirParameters)
{
    auto* velocity = processor.parameters.getParameter (paramid::ampVelocity);
    editor->velocityKnob.slider.setValue (0.25, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (velocity->getValue(), 0.25f);
    velocity->setValueNotifyingHost (0.75f);
    EXPECT_DOUBLE_EQ (editor->velocityKnob.slider.getValue(), 0.75);
}
