/*
 * Binds a rotary slider to a parameter and switches it between two forms: drawn from art with a
 * read-out laid over it, or plain with a text box. setArtKit chooses the form and keeps the art's
 * name as a property on the slider, where hasKnobArt reads it back. valueWindowActive is true only
 * when there is art and the read-out is wanted on hover; without it mouseEnter and
 * updateValueWindow do nothing. The knob listens to its slider's mouse events, since the slider
 * covers most of it and would otherwise keep them.
 */
#include "Knob.h"

#include "../EditorBase.h"
#include "../Palette.h"

namespace qk
{
    namespace
    {
        const char* const kKnobArtProperty = "qkKnobArt";
        const char* const kDefaultKnobArt = "knob";

        // A full turn in single precision, as the layout documents' angles are.
        constexpr float kTwoPi = 6.2831855f;

        // The read-out's box inside the slider's area: 62 % of its width, 24 % of its
        // height, centred and moved down by 22 % of the height, below the knob's centre.
        constexpr float kWindowWidth = 0.62f;
        constexpr float kWindowHeight = 0.24f;
        constexpr float kWindowDrop = 0.22f;
        constexpr float kWindowTextHeight = 0.62f;
    }

    Knob::Knob (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, const juce::String& title)
        : valueWindow ("Value")
    {
        valueWindow.textHeight = kWindowTextHeight;

        auto* parameter = tree.getParameter (parameterId);
        // The attachment gives the slider the parameter's range, text conversion and default
        // value. An unknown id leaves a slider that turns but is bound to nothing.
        if (parameter != nullptr)
            attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, slider, tree.undoManager);

        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setMouseDragSensitivity (kDragPixelsForFullRange);
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, kTextBoxWidth, kTextBoxHeight);
        slider.setTitle (title);
        slider.setDescription (title);
        addAndMakeVisible (slider);

        if (parameter != nullptr && parameter->getParameterIndex() >= 0)
            slider.getProperties().set (controlParameterIndexId(), parameter->getParameterIndex());

        label.setText (title, juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centred);
        label.setFont (plainFont (14.0f));
        label.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);

        valueWindow.setTitle (title);
        valueWindow.setInterceptsMouseClicks (false, false);
        addChildComponent (valueWindow);

        // The flag brings in the events of the slider's own children too, such as its text box.
        slider.addMouseListener (this, true);
        slider.onValueChange = [this] { updateValueWindow(); };
        slider.onDragStart = [this] { turning = true; };
        slider.onDragEnd = [this] { turning = false; };
    }

    Knob::~Knob()
    {
        // The attachment refers to the slider, so it goes while the slider still exists.
        attachment.reset();
        slider.removeMouseListener (this);
    }

    void Knob::setArtKit (ArtKit* newKit, const juce::String& artName)
    {
        kit = newKit;
        slider.getProperties().set (kKnobArtProperty, artName);
        valueWindow.kit = newKit;
        valueWindow.repaint();

        if (hasKnobArt())
        {
            // This sets the label's visibility anew on each call, so a choice made with
            // setLabelVisible holds only when it comes after setArtKit.
            label.setVisible (kit->panel == nullptr);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            valueWindowActive = showValueOnHover;

            const auto current = slider.getRotaryParameters();
            auto [start, end] = kit->docs.knobAngles ({ current.startAngleRadians,
                                                        juce::jmax (current.endAngleRadians, current.startAngleRadians) });
            // JUCE measures the sweep from twelve o'clock and wants a start of 0 or more.
            while (start < 0.0f)
            {
                // Both ends move by a full turn, which keeps the sweep and its place on the dial:
                // -2.4 to 2.4 becomes about 3.88 to 8.68.
                start += kTwoPi;
                end += kTwoPi;
            }
            // An empty or reversed sweep is not passed on, and the slider keeps the angles it has.
            if (start < end)
                slider.setRotaryParameters (start, end, true);
        }
        else
        {
            label.setVisible (true);
            slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, kTextBoxWidth, kTextBoxHeight);
            valueWindowActive = false;
            valueWindow.setVisible (false);
        }

        // Showing or hiding the label changes the layout but not the knob's bounds, so the layout
        // is run by hand.
        resized();
        repaint();
    }

    void Knob::setLabelVisible (bool shouldBeVisible)
    {
        label.setVisible (shouldBeVisible);
        resized();
    }

    void Knob::setShowsValueOnHover (bool shouldShow)
    {
        // The wish is kept even without art, so that a later setArtKit can apply it. Switching it
        // on shows nothing until the mouse next enters.
        showValueOnHover = shouldShow;
        valueWindowActive = shouldShow && hasKnobArt();
        if (! valueWindowActive)
            valueWindow.setVisible (false);
    }

    bool Knob::hasKnobArt() const
    {
        return kit != nullptr
            && kit->find (slider.getProperties().getWithDefault (kKnobArtProperty, kDefaultKnobArt).toString()) != nullptr;
    }

    void Knob::updateValueWindow()
    {
        if (valueWindowActive)
            valueWindow.setText (slider.getTextFromValue (slider.getValue()));
    }

    void Knob::resized()
    {
        auto rest = getLocalBounds();
        // A knob lower than the label's height gives all of it to the label, and the slider gets
        // an empty area.
        if (label.isVisible())
            label.setBounds (rest.removeFromTop (juce::jmin (kLabelHeight, rest.getHeight())));

        slider.setBounds (rest);

        const float x = (float) rest.getX(), y = (float) rest.getY();
        const float w = (float) rest.getWidth(), h = (float) rest.getHeight();
        // For a slider area of 100 by 100 under an 18-pixel label, the read-out is 62 by 24 at x =
        // 19 and y = 38 + 18 + 22 = 78.
        valueWindow.setBounds (juce::roundToInt ((w - kWindowWidth * w) * 0.5f + x),
                               juce::roundToInt ((h - kWindowHeight * h) * 0.5f + y + kWindowDrop * h),
                               juce::roundToInt (kWindowWidth * w),
                               juce::roundToInt (kWindowHeight * h));
    }

    void Knob::mouseEnter (const juce::MouseEvent&)
    {
        if (! valueWindowActive)
            return;

        // Value changes made while the read-out was inactive were skipped, so its text is brought
        // up to date before it shows.
        updateValueWindow();
        valueWindow.setVisible (true);
    }

    void Knob::mouseExit (const juce::MouseEvent&)
    {
        // Moving from the slider to another part of the knob also sends an exit; the test includes
        // the children, so the read-out stays until the mouse has left them all.
        if (! turning && ! isMouseOverOrDragging (true))
            valueWindow.setVisible (false);
    }
}
