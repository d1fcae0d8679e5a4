#include "PresetCommands.h"

#include "FactoryLibrary.h"
#include "LenientNumbers.h"
#include "ParameterIds.h"
#include "RackModel.h"

#include <cstring>

namespace
{
    // Module keys of "put", searched from the top: the first row of the slot's
    // family whose key matches wins. Two keys name STOOPHOP.
    struct ModuleKey
    {
        const char* key;
        ModuleFamily family;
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

    constexpr int kPatternFirstPitchToken = 4;

    // A slot token is decimal digits alone, reading 0..11.
    bool readSlot (const juce::String& token, int& slot)
    {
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

    return knobDestination (slot, knob);
}

namespace
{
    void writeStep (RackModel& rack, int step, bool gate, int pitch, bool accent, bool slide)
    {
        if (step < 0 || step >= kNumSteps)
            return;

        rack.setParameterValue (getStepPitchParameterId (step), (float) pitch);
        rack.setParameterValue (getStepGateParameterId (step), gate ? 1.0f : 0.0f);
        rack.setParameterValue (getStepAccentParameterId (step), accent ? 1.0f : 0.0f);
        rack.setParameterValue (getStepSlideParameterId (step), slide ? 1.0f : 0.0f);
    }

    float realValue (const juce::String& token) { return (float) lenient::readReal (token); }

    void runPut (RackModel& rack, const juce::StringArray& tokens)
    {
        int slot = 0;

        if (! readSlot (tokens[1], slot))
            return;

        const int module = moduleForKey (slot, tokens[2]);

        if (module < 0)
            return;

        rack.setParameterValue (getTypeParameterId (slot), (float) module);

        if (const auto* spec = findSlotModule (slot, module))
            for (int knob = 0; knob < spec->knobCount; ++knob)
                rack.setParameterValue (getKnobParameterId (slot, knob), (float) spec->knobs[knob].defaultValue);
    }

    void runKnob (RackModel& rack, const juce::StringArray& tokens)
    {
        int slot = 0;
        int knob = 0;

        if (readSlot (tokens[1], slot) && readIndex (tokens[2], kKnobsPerSlot, knob))
            rack.setKnobRealValue (slot, knob, lenient::readReal (tokens[3]));
    }

    void runRoute (RackModel& rack, const juce::StringArray& tokens)
    {
        int route = 0;

        if (! readIndex (tokens[1], kNumRoutes, route))
            return;

        const int source = routeSourceForKey (tokens[2]);
        const int destination = routeDestinationFor (tokens[3]);

        if (source == RouteSource::none || destination == 0)
            return;

        rack.setParameterValue (getRouteSourceParameterId (route), (float) source);
        rack.setParameterValue (getRouteDestinationParameterId (route), (float) destination);
        rack.setParameterValue (getRouteDepthParameterId (route), realValue (tokens[4]));
    }

    void runPattern (RackModel& rack, const juce::StringArray& tokens)
    {
        rack.setParameterValue (paramid::seqOn, 1.0f);
        rack.setParameterValue (paramid::seqGate, realValue (tokens[1]));
        rack.setParameterValue (paramid::seqSwing, realValue (tokens[2]));

        const auto& steps = tokens[3];

        for (int i = 0; i + kPatternFirstPitchToken < tokens.size() && i < steps.length(); ++i)
        {
            const auto character = stepCharacter (steps[i]);
            writeStep (rack, i, character.gate, lenient::readInt (tokens[i + kPatternFirstPitchToken]),
                       character.accent, character.slide);
        }
    }

    void runSeq (RackModel& rack, const juce::StringArray& tokens)
    {
        rack.setParameterValue (paramid::seqRate, (float) lenient::readInt (tokens[1]));
        rack.setParameterValue (paramid::seqSteps, (float) lenient::readInt (tokens[2]));
        rack.setParameterValue (paramid::seqLatch, lenient::readInt (tokens[3]) != 0 ? 1.0f : 0.0f);
    }

    void runStep (RackModel& rack, const juce::StringArray& tokens)
    {
        writeStep (rack, lenient::readInt (tokens[1]), lenient::readInt (tokens[2]) != 0,
                   lenient::readInt (tokens[3]), lenient::readInt (tokens[4]) != 0, lenient::readInt (tokens[5]) != 0);
    }

    struct Command
    {
        const char* word;
        int minTokens;
        int maxTokens;
        void (*run) (RackModel&, const juce::StringArray&);
    };

    constexpr int kAnyCount = std::numeric_limits<int>::max();

    constexpr Command kCommands[] = {
        { "put", 3, 3, runPut },
        { "knob", 4, 4, runKnob },
        { "route", 5, 5, runRoute },
        { "param", 3, 3, [] (RackModel& p, const juce::StringArray& t) { p.setParameterValue (t[1], realValue (t[2])); } },
        { "pattern", 5, kAnyCount, runPattern },
        { "seq", 4, 4, runSeq },
        { "step", 6, 6, runStep },
    };
}

void runPresetCommand (RackModel& rack, const juce::StringArray& tokens)
{
    if (tokens.isEmpty())
        return;

    for (const auto& command : kCommands)
        if (tokens[0] == command.word)
        {
            if (tokens.size() >= command.minTokens && tokens.size() <= command.maxTokens)
                command.run (rack, tokens);

            return;
        }
}

void FactoryPreset::runText (RackModel& rack) const
{
    if (text == nullptr || textLength <= 0)
        return;

    juce::StringArray lines;
    lines.addTokens (juce::String::fromUTF8 (text, textLength), "\n", {});

    for (const auto& line : lines)
    {
        const auto content = line.upToFirstOccurrenceOf ("#", false, false).trim();

        if (content.isEmpty())
            continue;

        juce::StringArray tokens;
        tokens.addTokens (content, " \t\r", {});
        tokens.removeEmptyStrings();

        if (tokens.isEmpty() || tokens[0].endsWithChar (':'))
            continue;

        runPresetCommand (rack, tokens);
    }
}

//==============================================================================
