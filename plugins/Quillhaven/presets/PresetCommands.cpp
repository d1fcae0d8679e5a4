/*
 * Turns the command lines of a factory preset into parameter changes on the processor. runText
 * splits the text into tokens, runPresetCommand finds the first token in a table, and the handler
 * found there checks its arguments and writes the parameters. Loading a preset first puts the
 * parameters back to their defaults, then runs the text, then sets the slots' "_in" switches. Line
 * order matters: "knob" is scaled by the module now in the slot and "put" resets that slot's
 * knobs, so "put" has to come first. A line that cannot be understood is skipped and the next one
 * runs.
 */
#include "PresetCommands.h"

#include "FactoryLibrary.h"
#include "LenientNumbers.h"
#include "engine/ModuleCatalogue.h"
#include "Parameters.h"
#include "PluginProcessor.h"
#include "Rack.h"

#include <cstring>

namespace
{
    // Module keys of "put", searched from the top: the first row of the slot's
    // family whose key matches wins. Two keys name STOOPHOP.
    struct ModuleKey
    {
        const char* key;
        ModuleFamily family;
        // Module numbers count within a family, so the number means nothing without the slot's
        // family.
        int module;
    };

    constexpr ModuleKey kModuleKeys[] = {
        { "grubwell", ModuleFamily::source, 1 },
        { "mothpane", ModuleFamily::source, 2 },
        { "sprockle", ModuleFamily::source, 3 },
        { "twangery", ModuleFamily::source, 4 },
        { "sootbin", ModuleFamily::source, 5 },
        { "kettlebane", ModuleFamily::shaper, 1 },
        { "creasemonger", ModuleFamily::shaper, 2 },
        { "slurridge", ModuleFamily::filter, 1 },
        { "sogbottom", ModuleFamily::filter, 2 },
        { "gobmouth", ModuleFamily::filter, 3 },
        { "combwallop", ModuleFamily::filter, 4 },
        { "tickleback", ModuleFamily::modulator, 1 },
        { "slumpworks", ModuleFamily::modulator, 2 },
        { "dicemold", ModuleFamily::modulator, 3 },
        { "stoophop", ModuleFamily::modulator, 4 },
        { "stairpot", ModuleFamily::modulator, 4 },
        { "wobblejar", ModuleFamily::effect, 1 },
        { "dripple", ModuleFamily::effect, 2 },
        { "cavepudding", ModuleFamily::effect, 3 },
    };

    const char* const kBlankKey = "blank";

    // Route source keys in source order, from 1 (Mod 1) to 9 (Random).
    const char* const kRouteSourceKeys[] = { "mod1", "mod2", "mod3", "ampenv", "velocity",
                                             "key", "wheel", "aftertouch", "random" };

    struct StepCharacter
    {
        bool gate = true;
        bool accent = false;
        bool slide = false;
    };

    StepCharacter stepCharacter (juce::juce_wchar c)
    {
        switch (c)
        {
            case '.': return { false, false, false };
            case 'a': return { true, true, false };
            case 's': return { true, false, true };
            case 'b': return { true, true, true };
            default:  return { true, false, false }; // "n" and anything else
        }
    }

    // The tokens before it are the word, the gate, the swing and the step characters.
    constexpr int kPatternFirstPitchToken = 4;

    // A slot token is decimal digits alone, reading 0..11.
    bool readSlot (const juce::String& token, int& slot)
    {
        // The digit test refuses "-1" and "1.5" before the lenient reader can make a number of
        // them.
        if (token.isEmpty() || ! token.containsOnly ("0123456789"))
            return false;

        slot = lenient::readInt (token);
        return slot >= 0 && slot < kNumSlots;
    }

    bool readIndex (const juce::String& token, int count, int& index)
    {
        index = lenient::readInt (token);
        return index >= 0 && index < count;
    }
}

// Gives 0 for the blank key in a slot of any family, and -1 for a key that its family lacks:
// "gobmouth" is 3 in a filter slot and -1 in an effect slot. Callers must keep the two apart,
// since 0 is a valid choice.
int moduleForKey (int slot, const juce::String& key)
{
    if (key == kBlankKey)
        return 0;

    for (const auto& row : kModuleKeys)
        if ((int) row.family == getSlotFamily (slot) && key == row.key)
            return row.module;

    return -1;
}

int routeSourceForKey (const juce::String& key)
{
    // Position 0 becomes source 1, which leaves 0 free to mean an unknown key.
    for (int i = 0; i < (int) std::size (kRouteSourceKeys); ++i)
        if (key == kRouteSourceKeys[i])
            return i + 1;

    return 0;
}

int routeDestinationFor (const juce::String& token)
{
    if (token == "pitch")
        return kDestinationPitch;

    if (token == "volume")
        return kDestinationVolume;

    if (! token.containsChar ('.'))
        return 0;

    int slot = 0;
    int knob = 0;

    if (! readSlot (token.upToFirstOccurrenceOf (".", false, false), slot)
        || ! readIndex (token.fromFirstOccurrenceOf (".", false, false), kKnobsPerSlot, knob))
        return 0;

    // Knobs are numbered through all slots from 1, as 0 means no destination: "0.0" gives 1 and
    // "2.3" gives 2 * kKnobsPerSlot + 4.
    return slot * kKnobsPerSlot + knob + 1;
}

namespace
{
    // Steps count from 0 in the code but from 1 in the parameter names, so step 0 gives
    // "q1_pitch".
    juce::String stepId (int step, const char* suffix) { return "q" + juce::String (step + 1) + suffix; }

    void writeStep (MoonforgeProcessor& processor, int step, bool gate, int pitch, bool accent, bool slide)
    {
        // A pattern longer than the sequencer loses its extra steps here.
        if (step < 0 || step >= kNumSteps)
            return;

        processor.setParameterValue (stepId (step, "_pitch"), (float) pitch);
        processor.setParameterValue (stepId (step, "_on"), gate ? 1.0f : 0.0f);
        processor.setParameterValue (stepId (step, "_acc"), accent ? 1.0f : 0.0f);
        processor.setParameterValue (stepId (step, "_slide"), slide ? 1.0f : 0.0f);
    }

    float realValue (const juce::String& token) { return (float) lenient::readReal (token); }

    void runPut (MoonforgeProcessor& processor, const juce::StringArray& tokens)
    {
        int slot = 0;

        if (! readSlot (tokens[1], slot))
            return;

        const int module = moduleForKey (slot, tokens[2]);

        // An unknown key leaves the slot's module and knobs as they were.
        if (module < 0)
            return;

        processor.setParameterValue (getTypeParameterId (slot), (float) module);

        // Knob parameters belong to the slot, not the module, so without this reset the old
        // module's positions would carry over. The defaults are written as they stand, without the
        // conversion that setKnobRealValue makes.
        if (const auto* spec = findSlotModule (slot, module))
            for (int knob = 0; knob < spec->knobCount; ++knob)
                processor.setParameterValue (getKnobParameterId (slot, knob), (float) spec->knobs[knob].defaultValue);
    }

    void runKnob (MoonforgeProcessor& processor, const juce::StringArray& tokens)
    {
        int slot = 0;
        int knob = 0;

        // The value is in the knob's own units; setKnobRealValue converts it to a position for the
        // module in the slot.
        if (readSlot (tokens[1], slot) && readIndex (tokens[2], kKnobsPerSlot, knob))
            processor.setKnobRealValue (slot, knob, lenient::readReal (tokens[3]));
    }

    void runRoute (MoonforgeProcessor& processor, const juce::StringArray& tokens)
    {
        int route = 0;

        if (! readIndex (tokens[1], kNumRoutes, route))
            return;

        const int source = routeSourceForKey (tokens[2]);
        const int destination = routeDestinationFor (tokens[3]);

        // Route, source and destination are all checked before the first write, so a bad one among
        // them leaves the old route whole.
        if (source == 0 || destination == 0)
            return;

        const auto prefix = "r" + juce::String (route + 1);
        processor.setParameterValue (prefix + "_src", (float) source);
        processor.setParameterValue (prefix + "_dst", (float) destination);
        processor.setParameterValue (prefix + "_amt", realValue (tokens[4]));
    }

    void runPattern (MoonforgeProcessor& processor, const juce::StringArray& tokens)
    {
        processor.setParameterValue ("seq_on", 1.0f);
        processor.setParameterValue ("seq_gate", realValue (tokens[1]));
        processor.setParameterValue ("seq_swing", realValue (tokens[2]));

        const auto& steps = tokens[3];

        // Stops at the shorter of the step characters and the pitches. "pattern 0.5 0 n.a 0 0 7"
        // sets step 0 on at pitch 0, step 1 off, and step 2 on at pitch 7 with an accent; later
        // steps keep their values.
        for (int i = 0; i + kPatternFirstPitchToken < tokens.size() && i < steps.length(); ++i)
        {
            const auto character = stepCharacter (steps[i]);
            writeStep (processor, i, character.gate, lenient::readInt (tokens[i + kPatternFirstPitchToken]),
                       character.accent, character.slide);
        }
    }

    void runSeq (MoonforgeProcessor& processor, const juce::StringArray& tokens)
    {
        // Unlike "pattern", this does not switch the sequencer on.
        processor.setParameterValue ("seq_rate", (float) lenient::readInt (tokens[1]));
        processor.setParameterValue ("seq_steps", (float) lenient::readInt (tokens[2]));
        processor.setParameterValue ("seq_latch", lenient::readInt (tokens[3]) != 0 ? 1.0f : 0.0f);
    }

    void runStep (MoonforgeProcessor& processor, const juce::StringArray& tokens)
    {
        // The order is step, gate, pitch, accent, slide: "step 0 1 7 0 1" turns the first step on
        // at pitch 7 with a slide and no accent.
        writeStep (processor, lenient::readInt (tokens[1]), lenient::readInt (tokens[2]) != 0,
                   lenient::readInt (tokens[3]), lenient::readInt (tokens[4]) != 0, lenient::readInt (tokens[5]) != 0);
    }

    struct Command
    {
        const char* word;
        // Both limits count the command word itself. The handlers index their tokens without
        // checking, so minTokens must cover the highest index a handler reads.
        int minTokens;
        int maxTokens;
        void (*run) (MoonforgeProcessor&, const juce::StringArray&);
    };

    constexpr int kAnyCount = std::numeric_limits<int>::max();

    constexpr Command kCommands[] = {
        { "put", 3, 3, runPut },
        { "knob", 4, 4, runKnob },
        { "route", 5, 5, runRoute },
        { "param", 3, 3, [] (MoonforgeProcessor& p, const juce::StringArray& t) { p.setParameterValue (t[1], realValue (t[2])); } },
        { "pattern", 5, kAnyCount, runPattern },
        { "seq", 4, 4, runSeq },
        { "step", 6, 6, runStep },
    };
}

void runPresetCommand (MoonforgeProcessor& processor, const juce::StringArray& tokens)
{
    if (tokens.isEmpty())
        return;

    for (const auto& command : kCommands)
        if (tokens[0] == command.word)
        {
            // A known word with the wrong number of tokens does nothing.
            if (tokens.size() >= command.minTokens && tokens.size() <= command.maxTokens)
                command.run (processor, tokens);

            return;
        }
}

void FactoryPreset::runText (MoonforgeProcessor& processor) const
{
    if (text == nullptr || textLength <= 0)
        return;

    juce::StringArray lines;
    // The length must be passed because the text runs straight on into the next preset's header.
    lines.addTokens (juce::String::fromUTF8 (text, textLength), "\n", {});

    for (const auto& line : lines)
    {
        const auto content = line.upToFirstOccurrenceOf ("#", false, false).trim();

        if (content.isEmpty())
            continue;

        juce::StringArray tokens;
        tokens.addTokens (content, " \t\r", {});
        tokens.removeEmptyStrings();

        // Lines such as "category: Bass" were already read when the library was built, so they are
        // passed over here.
        if (tokens.isEmpty() || tokens[0].endsWithChar (':'))
            continue;

        runPresetCommand (processor, tokens);
    }
}

//==============================================================================
void MoonforgeProcessor::setKnobRealValue (int slot, int knob, double value)
{
    // The same value can mean different positions in different modules, so the scale comes from
    // the module in the slot at this moment. A slot for which none is found ignores the call.
    const auto* spec = findSlotModule (slot, getSlotModule (slot));

    if (spec == nullptr || knob < 0 || knob >= kKnobsPerSlot)
        return;

    // A value that is no number leaves the knob at its default rather than at an end.
    const float position = std::isfinite (value) ? (float) unmapKnob (spec->knobs[knob], value)
                                                 : std::numeric_limits<float>::quiet_NaN();
    setParameterValue (getKnobParameterId (slot, knob), position);
}

void MoonforgeProcessor::applyFactoryPreset (int index)
{
    const auto& presets = getFactoryLibrary().presets;
    jassert ((unsigned) index < (unsigned) presets.size());

    if ((unsigned) index >= (unsigned) presets.size())
        return;

    const auto& preset = presets.getReference (index);

    // Preset texts need to name only what differs from the defaults; without this reset, settings
    // of the previous sound would remain.
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            // The gesture calls bracket the change so that the host sees it as one complete edit.
            // The default is already in the normalised 0 to 1 range that setValueNotifyingHost
            // expects.
            ranged->beginChangeGesture();
            ranged->setValueNotifyingHost (ranged->getDefaultValue());
            ranged->endChangeGesture();
        }

    preset.runText (*this);

    // Runs after the text because it depends on the modules put there: a filled slot 0 sets
    // "s1_in" to 1, an empty one to 0. This overrides a "param" line for the same switch unless
    // the preset says "ins: defaults".
    if (! preset.keepIns)
        for (int slot = 0; slot < kNumSlots; ++slot)
            setParameterValue ("s" + juce::String (slot + 1) + "_in", getSlotModule (slot) != 0 ? 1.0f : 0.0f);

    // Raised last, when the parameters have their new values.
    stateCounter.fetch_add (1);
}

void MoonforgeProcessor::loadFactoryPreset (int index)
{
    // Checked before the bookkeeping changes, so a bad index leaves the current preset's name and
    // index alone.
    if ((unsigned) index >= (unsigned) getFactoryLibrary().presets.size())
        return;

    {
        // The lock covers just these three fields and is released before the parameters change, so
        // host notifications do not run under it.
        const juce::ScopedLock lock (presetStateLock);
        currentFactoryIndex = index;
        currentPresetName = {};
        currentPackName = {};
    }

    applyFactoryPreset (index);
}

void MoonforgeProcessor::selectFactoryPreset (int index)
{
    // Selecting the preset that is already current does not reload it, which keeps any edits made
    // since; loadFactoryPreset itself always reloads a valid index.
    if (index != getPresetBookkeeping().factoryIndex)
        loadFactoryPreset (index);
}
