/*
 * Walks a preset's text one line at a time: strips comments, skips label lines, splits the rest
 * into tokens, judges them, then runs them on the processor. The judging is one chain of cases
 * keyed by the line's first word; it returns an empty string for an acceptable line and otherwise
 * the first complaint it meets. Some answers depend on the modules already in the slots, so a line
 * is checked after the earlier ones have run and before it runs itself. Linting therefore changes
 * the processor it is given.
 */
#include "CommandLint.h"

#include "engine/ModuleCatalogue.h"
#include "PluginProcessor.h"
#include "Rack.h"
#include "presets/PresetCommands.h"

namespace
{
    // containsOnly is true for an empty string, so emptiness is refused on its own.
    bool isDigits (const juce::String& token)
    {
        return token.isNotEmpty() && token.containsOnly ("0123456789");
    }

    // A token that is a number and nothing else: the runner reads lenient numbers,
    // but a library line should not lean on that.
    bool isNumber (const juce::String& token, double& value)
    {
        // Kept in a named string because end points into it. For "0.5x" strtod stops at the x,
        // short of the end, and the token is refused; an empty token would pass that comparison,
        // hence the extra test.
        const auto text = token.toStdString();
        char* end = nullptr;
        value = std::strtod (text.c_str(), &end);
        return ! text.empty() && end == text.c_str() + text.size();
    }

    // Drops one leading minus and wants digits after it: "-12" passes, "+3", "1.5" and "--3" do
    // not. value is written even when the answer is false.
    bool isInteger (const juce::String& token, int& value)
    {
        value = token.getIntValue();
        return isDigits (token.startsWithChar ('-') ? token.substring (1) : token);
    }

    // Both ends count as inside, with a hair of slack for rounding. A NaN, which strtod can read,
    // fails both comparisons and so lies outside.
    bool inRange (double v, double lo, double hi) { return v >= lo - 1e-9 && v <= hi + 1e-9; }

    juce::String checkLine (MoonforgeProcessor& processor, const juce::StringArray& t)
    {
        const auto& word = t[0];
        int slot = -1, k = -1, index = -1;
        double value = 0.0;

        auto slotToken = [&] (const juce::String& token) {
            slot = token.getIntValue();
            return isDigits (token) && slot < kNumSlots;
        };

        if (word == "put")
        {
            if (t.size() != 3 || ! slotToken (t[1]))
                return "a put line takes a slot 0..11 and a module key";
            if (moduleForKey (slot, t[2]) < 0)
                return "no module \"" + t[2] + "\" for that slot";
            return {};
        }

        if (word == "knob")
        {
            if (t.size() != 4 || ! slotToken (t[1]) || ! isInteger (t[2], k) || k < 0 || k >= kKnobsPerSlot || ! isNumber (t[3], value))
                return "a knob line takes a slot, a knob 0..7 and a number";
            // Which knobs exist depends on the module in the slot at this moment, so an earlier
            // put line decides what this one may turn.
            const auto* module = findSlotModule (slot, processor.getSlotModule (slot));
            if (module == nullptr || k >= module->knobCount)
                return "the slot's module has no such knob";
            const auto& spec = module->knobs[k];
            if (! inRange (value, spec.minimum, spec.maximum))
                return "value outside the knob's range " + juce::String (spec.minimum) + ".." + juce::String (spec.maximum);
            return {};
        }

        if (word == "route")
        {
            if (t.size() != 5 || ! isInteger (t[1], index) || index < 0 || index >= kNumRoutes || ! isNumber (t[4], value))
                return "a route line takes a route 0..15, a source, a destination and a depth";
            const int source = routeSourceForKey (t[2]);
            const int destination = routeDestinationFor (t[3]);
            if (source == 0 || destination == 0)
                return "no such route source or destination";
            if (! inRange (value, -1.0, 1.0))
                return "depth outside -1..1";
            if (! processor.isRouteValid (source, destination))
                return "the rack cannot carry this route";
            // Sources 1 to 3 stand for the modulator slots in order, so source 3 looks at
            // kFirstModSlot + 2; module 0 there counts as empty.
            if (source >= 1 && source <= 3 && processor.getSlotModule (kFirstModSlot + source - 1) == 0)
                return "the route's modulator slot is empty";
            return {};
        }

        if (word == "param")
        {
            if (t.size() != 3 || ! isNumber (t[2], value))
                return "a param line takes an id and a number";
            // An unknown id and a parameter without a range both end as null here. The range is in
            // the parameter's own units, not 0..1.
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.parameters.getParameter (t[1]));
            if (parameter == nullptr)
                return "no parameter \"" + t[1] + "\"";
            const auto& range = parameter->getNormalisableRange();
            if (! inRange (value, range.start, range.end))
                return "value outside the parameter's range";
            return {};
        }

        if (word == "pattern")
        {
            double gate = 0.0, swing = 0.0;
            if (t.size() < 5 || ! isNumber (t[1], gate) || ! isNumber (t[2], swing))
                return "a pattern line takes a gate, a swing, the steps and their pitches";
            if (! inRange (gate, 0.05, 1.0) || ! inRange (swing, 0.0, 1.0))
                return "gate or swing out of range";
            // Four tokens come before the pitches, so "pattern 0.5 0 n.s. 0 0 3 0" has eight
            // tokens and matches its four steps.
            if (t[3].length() > kNumSteps || t[3].length() != t.size() - 4 || ! t[3].containsOnly (".nasb"))
                return "the steps need one of . n a s b each and one pitch each, at most sixteen";
            for (int i = 4; i < t.size(); ++i)
                if (! isInteger (t[i], k) || k < -24 || k > 24)
                    return "a step pitch outside -24..24";
            return {};
        }

        if (word == "seq")
        {
            int rate = 0, steps = 0, latch = 0;
            if (t.size() != 4 || ! isInteger (t[1], rate) || ! isInteger (t[2], steps) || ! isInteger (t[3], latch))
                return "a seq line takes a rate, a step count and a latch";
            if (rate < 0 || rate > 5 || steps < 1 || steps > kNumSteps || latch < 0 || latch > 1)
                return "rate, steps or latch out of range";
            return {};
        }

        if (word == "step")
        {
            int gate = 0, pitch = 0, accent = 0, slide = 0;
            if (t.size() != 6 || ! isInteger (t[1], index) || ! isInteger (t[2], gate) || ! isInteger (t[3], pitch)
                || ! isInteger (t[4], accent) || ! isInteger (t[5], slide))
                return "a step line takes a step and four integers";
            if (index < 0 || index >= kNumSteps || pitch < -24 || pitch > 24)
                return "step or pitch out of range";
            return {};
        }

        return "no command \"" + word + "\"";
    }
}

juce::StringArray lintPresetText (MoonforgeProcessor& processor, const char* text, int length)
{
    juce::StringArray problems;

    for (const auto& raw : juce::StringArray::fromLines (juce::String (juce::CharPointer_UTF8 (text), (size_t) length)))
    {
        const auto line = raw.upToFirstOccurrenceOf ("#", false, false).trim();
        if (line.isEmpty())
            continue;

        juce::StringArray tokens;
        // No quote characters are given, so quotes split like other text. Repeated spaces leave
        // empty tokens that would upset the token counts.
        tokens.addTokens (line, " \t\r", "");
        tokens.removeEmptyStrings();

        if (tokens[0].endsWithChar (':'))
            continue;

        const auto problem = checkLine (processor, tokens);
        if (problem.isNotEmpty())
            problems.add ("\"" + line + "\": " + problem);

        // Run even after a complaint, so that the following lines are judged on the rack as the
        // runner leaves it.
        runPresetCommand (processor.rack, tokens);
    }

    return problems;
}
