/*
 * Declares the plugin's parameters and converts their values to texts and typed texts back to
 * values. createParameterLayout goes through the slots, routes, globals and steps and hands each
 * parameter to a small adder, which puts the version hint on the id and appends the parameter to
 * the layout. Most conversions are plain functions without state, wrapped into attributes by
 * floatTexts and intText. Texts that depend on the module in a slot go through the callbacks in
 * RackTexts instead, and the parameters keep their own copies of those.
 */
#include "Parameters.h"

#include "ParameterIds.h"
#include "engine/ModuleCatalogue.h"
#include "Rack.h"

#include <cmath>
#include <limits>

namespace
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

    // Every id carries this version hint; raising it would tell hosts the parameter changed.
    constexpr int kParameterVersion = 1;

    // The size of the buffer knobValueToText lends to formatKnobValue, which is told the same
    // number as its limit.
    constexpr int kKnobTextLength = 64;

    // A knob with no module behind it in a fresh rack rests at the middle of its travel.
    constexpr float kSpareKnobDefault = 0.5f;

    // Below this magnitude a gain reads as exactly 0.0 dB, never "-0.0 dB".
    constexpr float kZeroDecibelWindow = 0.05f;

    juce::ParameterID makeId (const juce::String& id)
    {
        return { id, kParameterVersion };
    }

    // The catalogue's default for a knob of the slot's home module; knobs past the
    // module's count, and every knob of a blank slot, rest at the middle.
    float knobDefault (int slot, int knob)
    {
        // The catalogue's default goes unconverted into a range of 0 to 1, so it has to be a knob
        // position, not a value in the knob's display unit.
        if (const auto* module = findSlotModule (slot, getHomeModule (slot)))
            if (knob < module->knobCount)
                return (float) module->knobs[knob].defaultValue;

        return kSpareKnobDefault;
    }

    // True for "2 s" and "1.5S", false for "20 ms". Since "ms" also ends in "s", it has to be
    // ruled out explicitly, or milliseconds would be scaled up a thousandfold.
    bool endsWithSecondsSuffix (const juce::String& text)
    {
        const auto lower = text.trim().toLowerCase();
        return lower.endsWith ("s") && ! lower.endsWith ("ms");
    }

    // Wraps whatever text reader the attributes bring in a check for finite numbers, so a reader
    // may return NaN to ask for the default.
    void addFloat (Layout& layout, const juce::String& id, const juce::String& name,
                   juce::NormalisableRange<float> range, float defaultValue,
                   const juce::AudioParameterFloatAttributes& attributes = {})
    {
        // A typed text that reads as no finite number ("nan", "inf" and the like, which
        // the framework's number reader accepts) gives the default, not a range end.
        auto parse = attributes.getValueFromStringFunction();
        // The lambda lives as long as the parameter, so it holds the reader and the default by
        // value.
        const auto guarded = attributes.withValueFromStringFunction ([parse, defaultValue] (const juce::String& text)
        {
            // Attributes without a reader leave parse empty. Setting the wrapper replaces the
            // framework's own fallback, so the plain number reading has to be done here.
            const float value = parse != nullptr ? parse (text) : text.getFloatValue();
            return std::isfinite (value) ? value : defaultValue;
        });

        layout.add (std::make_unique<juce::AudioParameterFloat> (makeId (id), name, range, defaultValue, guarded));
    }

    // An int cannot hold NaN or infinity, so the attributes go in without the guard that addFloat
    // adds.
    void addInt (Layout& layout, const juce::String& id, const juce::String& name, int minimum, int maximum,
                 int defaultValue, const juce::AudioParameterIntAttributes& attributes = {})
    {
        layout.add (std::make_unique<juce::AudioParameterInt> (makeId (id), name, minimum, maximum, defaultValue, attributes));
    }

    // The parameter's value is an index into choices, counted from 0. Reordering the entries or
    // inserting one before the end changes what a stored index means.
    void addChoice (Layout& layout, const juce::String& id, const juce::String& name,
                    const juce::StringArray& choices, int defaultIndex)
    {
        layout.add (std::make_unique<juce::AudioParameterChoice> (makeId (id), name, choices, defaultIndex));
    }

    // The maximum length the framework passes with each value is dropped, so toText has to keep
    // its texts short by itself. A missing fromText stays empty and addFloat then reads the plain
    // number.
    juce::AudioParameterFloatAttributes floatTexts (std::function<juce::String (float)> toText,
                                                    std::function<float (const juce::String&)> fromText = nullptr)
    {
        return juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([toText = std::move (toText)] (float value, int) { return toText (value); })
            .withValueFromStringFunction (std::move (fromText));
    }

    // Sets no text reader, so the framework reads a typed text as a plain integer. A parameter
    // that needs more adds its own, as the step pitch does.
    juce::AudioParameterIntAttributes intText (std::function<juce::String (int)> toText)
    {
        return juce::AudioParameterIntAttributes()
            .withStringFromValueFunction ([toText = std::move (toText)] (int value, int) { return toText (value); });
    }

    juce::AudioParameterFloatAttributes millisecondTexts()
    {
        return floatTexts (millisecondsToText, textToMilliseconds).withLabel ("ms");
    }

    // The value itself stays a fraction and only the texts are in percent: 0.8 shows as "80%", and
    // a typed "80" gives 0.8.
    juce::AudioParameterFloatAttributes percentTexts()
    {
        return floatTexts (fractionToPercentText, percentTextToFraction);
    }
}

//==============================================================================
// Ranges and switches

juce::NormalisableRange<float> logRange (float minimum, float maximum)
{
    // The two functions undo each other. From 0.5 to 10000 the ratio is 20000, so the middle
    // position gives 0.5 * sqrt (20000), about 70.7. Both ends must be above zero and differ from
    // each other, because the ratio and its logarithm are divided by; a range starting at 0 cannot
    // be built this way.
    return { minimum, maximum,
             [] (float start, float end, float proportion) { return start * std::pow (end / start, proportion); },
             [] (float start, float end, float value) { return std::log (value / start) / std::log (end / start); } };
}

// "Off" has to stay first, so that index 0 means off and defaultIndex reads as 0 or 1.
void addOnOffParameter (Layout& layout, const juce::String& id, const juce::String& name, int defaultIndex)
{
    addChoice (layout, id, name, { "Off", "On" }, defaultIndex);
}

//==============================================================================
// Value texts

juce::String millisecondsToText (float milliseconds)
{
    // 1500 reads as "1.50 s". The unrounded value decides the unit, so 999.7 still takes the last
    // branch and reads as "1000 ms".
    if (milliseconds >= 1000.0f)
        return juce::String (milliseconds / 1000.0, 2) + " s";

    // Short times keep a decimal: 5.0 ms and 5.4 ms are audibly different attacks.
    if (milliseconds < 10.0f)
        return juce::String (milliseconds, 1) + " ms";

    return juce::String (juce::roundToInt (milliseconds)) + " ms";
}

juce::String decibelsToText (float decibels)
{
    // The window is half of the one decimal shown, so it catches just the values that would round
    // to zero, such as -0.04.
    if (std::abs (decibels) < kZeroDecibelWindow)
        return "0.0 dB";

    // A minus comes with the number itself, so only the plus has to be added: 3.5 gives "+3.5 dB".
    return (decibels > 0.0f ? "+" : "") + juce::String (decibels, 1) + " dB";
}

juce::String outputGainToText (float decibels)
{
    // The bottom of the output range is silence, not a very quiet level.
    if (decibels <= kSilentOutputDb)
        return "-inf dB";

    return decibelsToText (decibels);
}

juce::String fractionToPercentText (float fraction)
{
    return juce::String (juce::roundToInt (fraction * 100.0f)) + "%";
}

juce::String routeDepthToText (float depth)
{
    // Rounding comes before the sign is chosen, so a depth of 0.004 reads as "0%" and not "+0%".
    const int percent = juce::roundToInt (depth * 100.0f);
    return (percent > 0 ? "+" : "") + juce::String (percent) + "%";
}

juce::String routeSourceToText (int source)
{
    // Clamped first, so the name lookup is never asked for an index outside the sources.
    return getRouteSourceName (juce::jlimit (0, kNumRouteSources - 1, source));
}

juce::String bendRangeToText (int semitones)
{
    return juce::String (semitones) + " st";
}

juce::String stepPitchToText (int semitones)
{
    return (semitones > 0 ? "+" : "") + juce::String (semitones);
}

//==============================================================================
// Typed texts

float textToMilliseconds (const juce::String& text)
{
    // The number reader stops at the unit, which is then judged on its own: "250" and "250 ms"
    // give 250, "1.5 s" gives 1500.
    const float value = text.getFloatValue();
    return endsWithSecondsSuffix (text) ? value * 1000.0f : value;
}

float percentTextToFraction (const juce::String& text)
{
    // "35%" and "35" both give 0.35. A typed "0.5" means half a percent, not one half.
    return text.getFloatValue() / 100.0f;
}

float textToOutputGain (const juce::String& text)
{
    // The text for silence must be caught before the number reading. Otherwise "-inf dB" would
    // yield no usable number and end at 0 dB, turning silence into full level.
    return text.containsIgnoreCase ("inf") ? kSilentOutputDb : text.getFloatValue();
}

int textToStepPitch (const juce::String& text)
{
    // The step texts sign their upward steps ("+5"), so a typed plus sign must read
    // as one; the framework's integer reading stops at it and gives 0.
    const auto typed = text.trimStart();
    // The sign test looks at the first character only, which is why leading spaces are trimmed
    // before it.
    return typed.startsWithChar ('+') ? typed.substring (1).getIntValue() : typed.getIntValue();
}

int textToModuleIndex (int slot, const juce::String& text)
{
    // Names are compared before any number is read, ignoring case and outer spaces. If two indices
    // share a display name in this slot, the lower one wins.
    const auto typed = text.trim();

    for (int module = 0; module <= kMaxModuleIndex; ++module)
        if (getModuleDisplayName (slot, module).equalsIgnoreCase (typed))
            return module;

    // A text that is no module's name is taken as an index and clamped. Words without a leading
    // number read as 0.
    return juce::jlimit (0, kMaxModuleIndex, text.getIntValue());
}

// Tries the readings in order: a bare position when there is no such knob, then a choice label,
// then a number in the knob's display unit. A number that is not finite comes back as NaN, which
// the guard in addFloat turns into the default.
float textToKnobValue (const ModuleSpec* module, int knob, const juce::String& text, double sampleRate)
{

    // Nothing there to give the number a unit: it is taken as the stored position.
    if (module == nullptr || knob < 0 || knob >= module->knobCount)
    {
        // Clamping alone would turn infinity into position 1, so the finite test decides first. A
        // typed "50" does become 1 here, as there is no unit to scale it by.
        const float position = text.getFloatValue();
        return std::isfinite (position) ? juce::jlimit (0.0f, 1.0f, position) : std::numeric_limits<float>::quiet_NaN();
    }

    const auto& spec = module->knobs[knob];

    if (spec.unit == KnobUnit::choice && spec.labels != nullptr)
    {
        const auto typed = text.trim();
        // The smaller limit wins, so the loop stays inside the labels even if the maximum is
        // larger: a maximum of 5 with 4 labels stops at index 3.
        const int last = juce::jmin ((int) spec.maximum, spec.numLabels - 1);

        for (int i = 0; i <= last; ++i)
            if (typed.equalsIgnoreCase (spec.labels[i]))
                return (float) unmapKnob (spec, i);
    }

    // A choice text that matched no label also arrives here, so a choice can be typed by its
    // number.
    double value = text.getDoubleValue();

    // Tested before the scaling and the mapping, so knobValueFromDisplay is given finite numbers
    // only.
    if (! std::isfinite (value))
        return std::numeric_limits<float>::quiet_NaN();

    // "2.5k" and "2.5 kHz" both become 2500. "Hz" has no k in it, so searching the whole text is
    // enough.
    if (spec.unit == KnobUnit::hertz && text.containsIgnoreCase ("k"))
        value *= 1000.0;

    // Time knobs are converted in milliseconds, so "0.2 s" has to become 200 while a bare "200"
    // stays as it is.
    if (spec.unit == KnobUnit::time && endsWithSecondsSuffix (text))
        value *= 1000.0;

    return (float) knobValueFromDisplay (*module, knob, value, sampleRate);
}

juce::String knobValueToText (const ModuleSpec* module, int knob, float value, double sampleRate)
{

    // The same test as in textToKnobValue, which also keeps the index into the module's knobs
    // within its count.
    if (module == nullptr || knob < 0 || knob >= module->knobCount)
        return "-";

    // Only the capped Tone knobs pass a real value; for the rest a negative one
    // tells the formatter to map the position itself.
    const double shown = isCappedToneKnob (*module, knob) ? knobDisplayValue (*module, knob, value, sampleRate) : -1.0;

    // Zero-filled, so the buffer is a valid empty text before the formatter writes to it.
    char text[kKnobTextLength] = {};
    formatKnobValue (module->knobs[knob], value, text, kKnobTextLength, shown);
    return text;
}

//==============================================================================
// The layout, in host order

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (const RackTexts& rack)
{
    // The order of the calls below is the order the host sees. A parameter inserted midway moves
    // all later ones along, which matters to hosts that address parameters by index.
    Layout layout;

    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        const juce::String slotName = getSlotName (slot);

        // The module in a slot changes what every other parameter of the slot means,
        // so it is set by the rack (with its knob memory), never by automation.
        addInt (layout, getTypeParameterId (slot), slotName + " Module", 0, kMaxModuleIndex, getHomeModule (slot),
                juce::AudioParameterIntAttributes()
                    .withAutomatable (false)
                    .withStringFromValueFunction ([slot] (int value, int) { return getModuleDisplayName (slot, value); })
                    .withValueFromStringFunction ([slot] (const juce::String& text) { return textToModuleIndex (slot, text); }));

        // The callbacks, slot and knob are captured by value: the parameters outlive both this
        // loop and the RackTexts, which may be a temporary. The range is a bare 0 to 1 because the
        // unit changes with the module.
        for (int knob = 0; knob < kKnobsPerSlot; ++knob)
            addFloat (layout, getKnobParameterId (slot, knob), slotName + " Knob " + juce::String (knob + 1),
                      { 0.0f, 1.0f }, knobDefault (slot, knob),
                      juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction ([knobText = rack.knobText, slot, knob] (float value, int) { return knobText (slot, knob, value); })
                          .withValueFromStringFunction ([knobValue = rack.knobValue, slot, knob] (const juce::String& text) { return knobValue (slot, knob, text); }));
    }

    for (int route = 0; route < kNumRoutes; ++route)
    {
        const auto name = "Route " + juce::String (route + 1);

        // Integer ranges include their upper end, hence the minus one. Neither source nor
        // destination sets a text reader, so a typed one is read as its number, not its name.
        addInt (layout, getRouteSourceParameterId (route), name + " Source", 0, kNumRouteSources - 1, 0, intText (routeSourceToText));
        addInt (layout, getRouteDestinationParameterId (route), name + " Destination", 0, kDestinationVolume, 0,
                intText (rack.destinationName));
        addFloat (layout, getRouteDepthParameterId (route), name + " Depth", { -1.0f, 1.0f }, 0.0f,
                  floatTexts (routeDepthToText, percentTextToFraction));
    }

    addFloat (layout, paramid::input, "Input", { -24.0f, 12.0f, 0.1f, 1.0f }, 0.0f, floatTexts (decibelsToText).withLabel ("dB"));
    // The third number of a range is its step and the fourth its skew. A skew of 2.5 spends most
    // of the travel near the top: the middle position lies about 76 percent of the way up from
    // silence.
    addFloat (layout, paramid::output, "Output", { kSilentOutputDb, 6.0f, 0.1f, 2.5f }, 0.0f,
              floatTexts (outputGainToText, textToOutputGain).withLabel ("dB"));
    addChoice (layout, paramid::mode, "Voice Mode", { "Poly", "Mono", "Legato" }, 0);
    addInt (layout, paramid::voices, "Voices", 1, kNumVoices, 8);
    // Glide has to reach 0, which logRange cannot do, so a skew of 0.4 stretches the short times
    // instead: the middle position gives about 354 ms. The step of 0 means no snapping.
    addFloat (layout, paramid::glide, "Glide", { 0.0f, 2000.0f, 0.0f, 0.4f }, 0.0f, millisecondTexts());
    addInt (layout, paramid::bend, "Bend Range", 0, 24, 2, intText (bendRangeToText));
    addChoice (layout, paramid::filterRouting, "Filter Routing", { "Serial", "Parallel" }, 0);
    addFloat (layout, paramid::ampAttack, "Amp Attack", logRange (0.5f, 10000.0f), 5.0f, millisecondTexts());
    addFloat (layout, paramid::ampDecay, "Amp Decay", logRange (1.0f, 20000.0f), 300.0f, millisecondTexts());
    addFloat (layout, paramid::ampSustain, "Amp Sustain", { 0.0f, 1.0f }, 0.8f, percentTexts());
    addFloat (layout, paramid::ampRelease, "Amp Release", logRange (1.0f, 20000.0f), 250.0f, millisecondTexts());
    addFloat (layout, paramid::ampVelocity, "Amp Velocity", { 0.0f, 1.0f }, 0.5f, percentTexts());
    addOnOffParameter (layout, paramid::seqOn, "Sequencer On", 0);
    // The default, index 3, is "1/16".
    addChoice (layout, paramid::seqRate, "Sequencer Rate", { "1/4", "1/8", "1/8T", "1/16", "1/16T", "1/32" }, 3);
    addInt (layout, paramid::seqSteps, "Sequencer Steps", 1, kNumSteps, kNumSteps);
    addFloat (layout, paramid::seqSwing, "Sequencer Swing", { 0.0f, 1.0f }, 0.0f, percentTexts());
    // The lowest gate is 5 percent rather than 0, so the setting cannot shrink a note to no
    // length.
    addFloat (layout, paramid::seqGate, "Sequencer Gate", { 0.05f, 1.0f }, 0.5f, percentTexts());
    addOnOffParameter (layout, paramid::seqLatch, "Sequencer Latch", 0);

    for (int step = 0; step < kNumSteps; ++step)
    {
        const auto name = "Step " + juce::String (step + 1);

        // Gates start on and pitches at 0, so a fresh pattern plays each of its steps at the
        // unshifted pitch.
        addOnOffParameter (layout, getStepGateParameterId (step), name + " Gate", 1);
        addInt (layout, getStepPitchParameterId (step), name + " Pitch", -24, 24, 0,
                intText (stepPitchToText).withValueFromStringFunction (textToStepPitch));
        addOnOffParameter (layout, getStepAccentParameterId (step), name + " Accent", 0);
        addOnOffParameter (layout, getStepSlideParameterId (step), name + " Slide", 0);
    }

    // A fresh rack hears its sources; the other slots are switched in when a module
    // is put into them.
    for (int slot = 0; slot < kNumSlots; ++slot)
        addOnOffParameter (layout, getInParameterId (slot), getSlotName (slot) + juce::String (" In"),
                           isSourceSlot (slot) ? 1 : 0);

    // Standing after the loops rather than beside the other sequencer settings, it leaves the host
    // index of each parameter above unchanged.
    addChoice (layout, paramid::seqArp, "Sequencer Arp", { "Off", "Played", "Up", "Down", "Up-Down", "Random" }, 0);
    return layout;
}
