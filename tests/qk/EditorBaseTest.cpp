/*
 * Checks how an editor fits its design size into a window, picks its first size, answers a host's
 * question about controls, and shares art with other editors. A stub editor records the calls it
 * receives from the base class, so the tests can see the layout area and the release notice. Most
 * values follow from one scale and the offset of the fitted area. Clicks are delivered as
 * messages, so the tests run the message loop before they look at the result.
 */
#include "ArtFixtures.h"
#include "StubProcessor.h"

#include "qk/EditorBase.h"

#include <gtest/gtest.h>

namespace
{
    using qktest::StubProcessor;

    // Keeps the last area given to layoutContent and counts the release notices, which makes the
    // base class's calls visible to a test.
    class StubEditor : public qk::EditorBase
    {
    public:
        using qk::EditorBase::EditorBase;
        ~StubEditor() override = default;

        void layoutContent (juce::Rectangle<int> area) override { laidOut = area; }
        void artMemoryReleased() override { ++releases; }

        juce::Rectangle<int> laidOut;
        int releases = 0;
    };

    // The product a stub editor names; the toolkit shows whatever its editor passes in.
    const qk::ProductInfo& stubProduct()
    {
        static const qk::ProductInfo product { "Stub Synth", "Stub Works", "9.8.7", "https://stub.example" };
        return product;
    }

    // A table with panel and logo art and the shared defaults, like a real face's.
    qktest::FakeTable& facelikeTable()
    {
        // Static so that its names and blocks outlive the editors using them. The lookup keeps the
        // address of the table on which source() is called, so that call must be made on this
        // lasting object and not on the local one being filled.
        static qktest::FakeTable table = [] {
            qktest::FakeTable t;
            t.addText ("art_json", R"({"layout": {"logo": [1230, 790, 44, 44]}})");
            t.add ("panel1x_png", qktest::pngOf (128, 84, { juce::Colours::darkgreen }));
            t.add ("logo1x_png", qktest::pngOf (4, 4));
            return t;
        }();
        return table;
    }
}

TEST (EditorBase, LetterboxesTheDesignIntoTheWindow)
{
    StubProcessor processor;
    StubEditor editor (processor, stubProduct(), 1280, 840);

    struct Case { int w, h; float scale; juce::Rectangle<int> fitted; };
    // The smaller of the two ratios sets the scale and the spare room is split evenly. For 1920 x
    // 840 that is min(1.5, 1) = 1, leaving 640 / 2 = 320 on each side; for 640 x 840 it is 0.5,
    // leaving 420 / 2 = 210 above. One spare pixel, as at 1281, gives a margin of 0.
    const Case cases[] = {
        { 1920, 840, 1.0f, { 320, 0, 1280, 840 } },
        { 640, 840, 0.5f, { 0, 210, 640, 420 } },
        { 1281, 840, 1.0f, { 0, 0, 1280, 840 } },
        { 2560, 1680, 2.0f, { 0, 0, 2560, 1680 } },
    };
    for (auto& c : cases)
    {
        editor.setSize (c.w, c.h);
        EXPECT_FLOAT_EQ (editor.getScale(), c.scale) << c.w << " x " << c.h;
        EXPECT_EQ (editor.getFittedArea(), c.fitted) << c.w << " x " << c.h;
    }

    // Without panel art the content sits below a drawn title bar.
    editor.setSize (640, 840);
    // At scale 0.5 the title bar takes 15 pixels and the border 6, so the content starts at y =
    // 210 + 15 + 6 = 231 and is 420 - 15 - 12 = 393 high.
    EXPECT_EQ (editor.getContentBounds(), juce::Rectangle<int> (6, 210 + 15 + 6, 628, 420 - 15 - 12));
    // A name absent from the layout uses the given design rectangle, scaled and moved by the
    // fitted area: x = 100 * 0.5 = 50, y = 210 + 50 = 260.
    EXPECT_EQ (editor.layoutRect ("nothing", { 100, 100, 10, 10 }), juce::Rectangle<int> (50, 260, 5, 5));

    StubEditor degenerate (processor, stubProduct(), 0, 0);
    // A design size of zero would mean dividing by zero; the editor uses scale 1 and the whole
    // window instead.
    degenerate.setSize (300, 200);
    EXPECT_FLOAT_EQ (degenerate.getScale(), 1.0f);
    EXPECT_EQ (degenerate.getFittedArea(), juce::Rectangle<int> (0, 0, 300, 200));
}

TEST (EditorBase, InitialScaleFollowsTheDisplay)
{
    struct Case { float w, h, scale; };
    // The results stay between 0.6 and 1.5. On 800 x 400 the lower limit wins although 840 * 0.6 =
    // 504 is taller than the display.
    const Case cases[] = {
        { 1920, 1040, 1.0f },
        { 3840, 2160, 1.5f },
        { 1366, 728, 0.78f },
        { 800, 400, 0.6f },
        { 0, 1000, 1.5f },
    };
    for (auto& c : cases)
        EXPECT_NEAR (qk::EditorBase::initialScale (c.w, c.h, 1280, 840), c.scale, 1e-5f) << c.w << " x " << c.h;

    EXPECT_FLOAT_EQ (qk::EditorBase::initialScale (1920, 1080, 0, 840), 1.0f);
    // The sizes are rounded to whole pixels: 1280 * 0.78 = 998.4 gives 998, and 840 * 0.78 = 655.2
    // gives 655, which fits the 728 available.
    EXPECT_EQ (juce::roundToInt (1280 * qk::EditorBase::initialScale (1366, 728, 1280, 840)), 998);
    EXPECT_EQ (juce::roundToInt (840 * qk::EditorBase::initialScale (1366, 728, 1280, 840)), 655);

    StubProcessor processor;
    StubEditor editor (processor, stubProduct(), 1280, 840);
    editor.applyInitialSize();
    auto* limits = editor.getConstrainer();
    ASSERT_NE (limits, nullptr);
    // The minimum matches the lowest initial scale: 1280 * 0.6 = 768 and 840 * 0.6 = 504.
    EXPECT_EQ (limits->getMinimumWidth(), 768);
    EXPECT_EQ (limits->getMinimumHeight(), 504);
    EXPECT_EQ (limits->getMaximumWidth(), 6000);
    EXPECT_EQ (limits->getMaximumHeight(), 6000);
    EXPECT_TRUE (editor.isResizable());
}

TEST (EditorBase, AnswersTheControlParameterOnlyUnderAax)
{
    juce::Component knob, label;
    knob.getProperties().set (qk::controlParameterIndexId(), 17);
    // The label has no index of its own, so finding 17 for it requires a walk up to its parent.
    knob.addAndMakeVisible (label);

    {
        StubProcessor processor;
        StubEditor editor (processor, stubProduct(), 1280, 840);
        editor.addAndMakeVisible (knob);
        EXPECT_EQ (editor.getControlParameterIndex (label), -1);
        // The knob outlives this editor and is used again with the next one, so it is taken out
        // first.
        editor.removeChildComponent (&knob);
    }

    // JUCE reads this setting while a processor is being constructed, so it must be set before the
    // constructor runs. It is reset straight afterwards to keep later processors from being AAX as
    // well.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    StubProcessor aaxProcessor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    StubEditor editor (aaxProcessor, stubProduct(), 1280, 840);
    editor.addAndMakeVisible (knob);
    EXPECT_EQ (editor.getControlParameterIndex (label), 17);
    EXPECT_EQ (editor.getControlParameterIndex (knob), 17);

    editor.getProperties().set (qk::controlParameterIndexId(), 3);
    juce::Component loose;
    editor.addAndMakeVisible (loose);
    EXPECT_EQ (editor.getControlParameterIndex (loose), -1) << "the editor's own properties are not read";
    editor.removeAllChildren();
}

TEST (EditorBase, ShowsPanelArtAndTheLogoBadgeOpensTheAboutPanel)
{
    StubProcessor processor;
    StubEditor editor (processor, stubProduct(), facelikeTable().source(), 1280, 840);
    editor.setSize (1280, 840);

    ASSERT_NE (editor.kit.panel, nullptr);
    EXPECT_TRUE (editor.getLogoBadge().isVisible());
    EXPECT_EQ (editor.getLogoBadge().getBounds(), juce::Rectangle<int> (1230, 790, 44, 44));
    // With panel art no title bar is drawn, but the content still leaves 30 pixels at the top and
    // 12 on the other sides: 1280 - 24 = 1256 and 840 - 42 = 798.
    EXPECT_EQ (editor.getContentBounds(), juce::Rectangle<int> (12, 30, 1256, 798));

    const auto shot = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (shot.getPixelAt (600, 400), juce::Colours::darkgreen) << "the panel fills the design area";

    // The letterbox margins darken towards the corners only when they show.
    editor.setSize (1920, 840);
    const auto letterboxed = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    // The panel now spans x = 320 to 1600, so (0, 0) lies in the margin while (960, 420) is the
    // middle of the panel. The small allowance keeps a rounding difference from passing as
    // darkening.
    EXPECT_LT (letterboxed.getPixelAt (0, 0).getBrightness(), qk::Palette::background.getBrightness() - 0.01f);
    EXPECT_EQ (letterboxed.getPixelAt (960, 420), juce::Colours::darkgreen);
    EXPECT_EQ (shot.getPixelAt (0, 0), juce::Colours::darkgreen) << "no margin, no vignette over the panel";

    editor.setSize (640, 840);
    EXPECT_FLOAT_EQ (editor.kit.scale, 0.5f);

    // The badge carries the maker's name and opens the About panel over the whole editor,
    // showing the product the editor passed in.
    EXPECT_EQ (editor.getLogoBadge().getTitle(), "Stub Works");
    EXPECT_EQ (editor.getAboutPanel(), nullptr);
    editor.getLogoBadge().triggerClick();
    // triggerClick only posts the click, so without this the panel would not exist yet.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    auto* about = editor.getAboutPanel();
    ASSERT_NE (about, nullptr);
    EXPECT_TRUE (about->isVisible());
    EXPECT_EQ (about->getBounds(), editor.getLocalBounds());
    EXPECT_EQ (about->nameLabel.getText(), "Stub Synth");
    EXPECT_EQ (about->versionLabel.getText(), "Version 9.8.7");

    editor.setSize (640, 420);
    // An open About panel must follow a resize, or it would leave part of the editor uncovered.
    EXPECT_EQ (about->getBounds(), editor.getLocalBounds());
    about->closeButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (about->isVisible());
    editor.showAbout();
    EXPECT_TRUE (about->isVisible());
    EXPECT_EQ (editor.getAboutPanel(), about) << "the panel is made once and shown again";

    // Dropping every decoded image tells the derived editor and leaves the art usable:
    // it decodes again on demand.
    editor.releaseArtMemory();
    EXPECT_EQ (editor.releases, 1);
    // Zero shows that the release had already dropped the decoded panel. This must come before
    // imageFor, which decodes it again.
    EXPECT_EQ (editor.kit.panel->purge(), 0);
    EXPECT_TRUE (editor.kit.panel->imageFor (1.0f).isValid());
    EXPECT_EQ (editor.laidOut, editor.getContentBounds());
}

TEST (EditorBase, TheLastEditorFreesTheArtCache)
{
    StubProcessor processor;
    std::weak_ptr<qk::ArtStoreCache> watch;
    {
        StubEditor first (processor, stubProduct(), facelikeTable().source(), 1280, 840);
        // The share returned here ends with the statement, so only the editors keep the cache
        // alive.
        watch = qk::ArtStoreCache::shared();
        auto second = std::make_unique<StubEditor> (processor, stubProduct(), facelikeTable().source(), 1280, 840);
        EXPECT_EQ (first.kit.store, second->kit.store) << "editors share one store";
        second.reset();
        // Closing one of two editors must not take away the art that the other still draws from.
        EXPECT_FALSE (watch.expired());
    }
    EXPECT_TRUE (watch.expired());

    // An editor opened after the cache has gone must build a new one from the same table.
    StubEditor next (processor, stubProduct(), facelikeTable().source(), 1280, 840);
    EXPECT_NE (next.kit.find ("panel"), nullptr);
}
