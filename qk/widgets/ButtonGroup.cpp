/*
 * Ties a set of radio buttons to a choice parameter in both directions. The constructor builds the
 * buttons from the parameter's value strings and then the attachment, whose callback switches
 * them; a click goes the other way, through the attachment to the parameter. A button's index is
 * the parameter's value, so the buttons must stay in the order of the choices.
 */
#include "ButtonGroup.h"

#include "../EditorBase.h"
#include "../UniqueId.h"

namespace qk
{
    ButtonGroup::ButtonGroup (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                              const juce::String& title)
    {
        setTitle (title);
        setDescription (title);
        setFocusContainerType (juce::Component::FocusContainerType::focusContainer);

        parameter = tree.getParameter (parameterId);
        if (parameter == nullptr)
            return;

        if (parameter->getParameterIndex() >= 0)
            getProperties().set (controlParameterIndexId(), parameter->getParameterIndex());

        const auto choices = parameter->getAllValueStrings();
        // The shared id is what makes JUCE turn the other buttons of the group off when one goes
        // on.
        const int radioGroup = nextUniqueId();

        for (int i = 0; i < choices.size(); ++i)
        {
            auto* button = buttons.add (new ArtButton (choices[i]));
            button->setButtonText (choices[i]);
            button->setTitle (choices[i]);
            button->setDescription (title + ": " + choices[i]);
            button->setClickingTogglesState (true);
            button->setRadioGroupId (radioGroup, juce::dontSendNotification);

            // Of three choices the first joins its neighbour on the right, the second on both
            // sides and the third on the left; a single choice joins nothing.
            int edges = 0;
            if (i < choices.size() - 1)
                edges |= juce::Button::ConnectedOnRight;
            if (i > 0)
                edges |= juce::Button::ConnectedOnLeft;
            button->setConnectedEdges (edges);

            // A radio click also turns the others off, each with a click of its own: only
            // the button that is now on sets the parameter.
            button->onClick = [this, i] {
                if (attachment != nullptr && buttons[i]->getToggleState())
                    attachment->setValueAsCompleteGesture ((float) i);
            };
            addAndMakeVisible (button);
        }

        // Made after the buttons, because sendInitialUpdate runs this callback to show the current
        // value and must find them. The toggles change without notification, so an update from the
        // parameter is not sent back to it as a click.
        attachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float choice) {
            for (int i = 0; i < buttons.size(); ++i)
                buttons[i]->setToggleState (juce::roundToInt (choice) == i, juce::dontSendNotification);
        }, tree.undoManager);
        attachment->sendInitialUpdate();
    }

    ButtonGroup::~ButtonGroup()
    {
        // Ends the parameter's callbacks while the buttons they switch still exist.
        attachment.reset();
    }

    void ButtonGroup::setVertical (bool shouldBeVertical)
    {
        vertical = shouldBeVertical;
        // The bounds have not changed, so JUCE would not lay the buttons out again by itself.
        resized();
    }

    void ButtonGroup::setArtKit (ArtKit* kit)
    {
        for (auto* button : buttons)
        {
            button->kit = kit;
            button->repaint();
        }
    }

    void ButtonGroup::setHelpText (const juce::String& text)
    {
        // The qualified name reaches the base class; a plain call would enter this method again
        // without end.
        juce::Component::setHelpText (text);
        for (auto* button : buttons)
            button->setHelpText (text);
    }

    void ButtonGroup::resized()
    {
        if (buttons.isEmpty())
            return;

        const bool column = vertical || getHeight() > getWidth();
        auto rest = getLocalBounds();

        // Each button takes its share of what is left, so the remainder goes to the last.
        for (int i = 0; i < buttons.size(); ++i)
        {
            // Over 100 pixels three buttons get 33, then 67 / 2 = 33, then the 34 that are left.
            const int left = buttons.size() - i;
            buttons[i]->setBounds (column ? rest.removeFromTop (rest.getHeight() / left)
                                          : rest.removeFromLeft (rest.getWidth() / left));
        }
    }
}
