#pragma once

#include "HitButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace mfface
{
    // A group of radio keys bound to one choice parameter: one invisible key per choice,
    // lit art painted by the owner, which also adds the keys to itself and places them.
    // A click on a key sets the parameter to that key's value as one gesture; a change of
    // the parameter (from a key, the host or a preset) turns exactly the matching key on.
    struct Keys
    {
        Keys() = default;
        // The keys' click actions and the binding point at the group: it stays in place.
        Keys (const Keys&) = delete;
        Keys& operator= (const Keys&) = delete;

        // Replaces any keys and binding the group had. indexToValue and valueToIndex must
        // be set first.
        void build (juce::RangedAudioParameter& parameter, const juce::StringArray& choices, const juce::String& name,
                    const juce::String& help, int radioGroupId);

        // The key matching the parameter's current value; -1 without a parameter (or for
        // a value no key stands for).
        int currentIndex() const;

        juce::RangedAudioParameter* parameter = nullptr;
        std::vector<std::unique_ptr<HitButton>> keys;
        juce::StringArray litArt;
        std::vector<juce::Rectangle<float>> litRects;
        std::function<float (int)> indexToValue;
        std::function<int (float)> valueToIndex;
        // Destroyed before the functions its callback calls and the keys it switches.
        std::unique_ptr<juce::ParameterAttachment> attachment;
        int tag = -1;
    };
}
