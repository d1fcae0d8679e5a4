/*
 * Keeps a group of radio keys and one choice parameter in step. A click writes through the
 * attachment, and the attachment's callback lights the matching key without notifying, so lighting
 * a key does not write back to the parameter.
 */
#include "Keys.h"

#include "ControlParameterIndex.h"

namespace mfface
{
    void Keys::build (juce::RangedAudioParameter& newParameter, const juce::StringArray& choices,
                      const juce::String& name, const juce::String& help, int radioGroupId)
    {
        // The old binding goes before the keys it switches.
        attachment.reset();
        keys.clear();
        parameter = &newParameter;

        for (int i = 0; i < choices.size(); ++i)
        {
            auto key = std::make_unique<HitButton>();
            key->setClickingTogglesState (true);
            key->setRadioGroupId (radioGroupId);
            key->setMouseClickGrabsKeyboardFocus (false);
            key->setMouseCursor (juce::MouseCursor::PointingHandCursor);
            key->setTitle (name + " " + choices[i]);
            key->setDescription (name + ": " + choices[i]);
            key->setHelpText (help);
            setControlParameterIndex (*key, parameter);

            // Radio keys: a click on the key that is on leaves it on and sets its value again.
            key->onClick = [this, i, button = key.get()]
            {
                // JUCE also calls onClick on the key that the radio group switches off, so only
                // the key that is now on may write its value.
                if (button->getToggleState() && attachment != nullptr && indexToValue)
                    attachment->setValueAsCompleteGesture (indexToValue (i));
            };
            keys.push_back (std::move (key));
        }

        attachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float value)
        {
            // An index of -1 matches no key and turns them all off.
            const int lit = valueToIndex ? valueToIndex (value) : -1;
            for (size_t j = 0; j < keys.size(); ++j)
                keys[j]->setToggleState ((int) j == lit, juce::dontSendNotification);
        });
        // Lights the right key at once; without it none would be lit until the parameter next
        // changed.
        attachment->sendInitialUpdate();
    }

    int Keys::currentIndex() const
    {
        if (parameter == nullptr || ! valueToIndex)
            return -1;
        // getValue is normalised to 0..1, while valueToIndex expects the real value, as the
        // attachment passes it.
        return valueToIndex (parameter->convertFrom0to1 (parameter->getValue()));
    }
}
