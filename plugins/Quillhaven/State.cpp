#include "State.h"

#include "LenientNumbers.h"
#include "ParameterIds.h"
#include "Rack.h"
#include "engine/EngineSnapshot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <vector>

using namespace statetree;

namespace
{
    // Builds the bounded state tree from the document in one walk: every attribute and
    // child is looked at once, and what is kept is small, so reading and every later
    // save stay linear in the document. Text between the tags has no place in a value
    // tree (JUCE's own conversion would drop it after asserting); a file edited by hand
    // may hold some, and it is passed over.
    class BoundedTreeBuilder
    {
    public:
        explicit BoundedTreeBuilder (const juce::AudioProcessorValueTreeState& tree) : parameters (tree)
        {
            for (int slot = 0; slot < kNumSlots; ++slot)
                for (int module = 0; module <= kMaxModuleIndex; ++module)
                    memoryKeys.insert (getKnobMemoryKey (slot, module));
        }

        juce::ValueTree build (const juce::XmlElement& root)
        {
            juce::ValueTree state (stateType);
            copyProperties (root, state, [] (const juce::Identifier& name)
                            { return name == programProperty || name == userPresetProperty; });

            for (auto* child : root.getChildIterator())
            {
                if (child->isTextElement())
                    continue;

                if (child->getTagName() == paramType.toString())
                {
                    const auto id = child->getStringAttribute (idProperty);

                    // The first child of a known id is the parameter's, as the value-tree
                    // state reads it; later ones are duplicates and go.
                    if (parameters.getParameter (id) != nullptr)
                    {
                        if (seenIds.insert (id).second)
                            state.appendChild (knownNode (*child, [] (const juce::Identifier& name)
                                                          { return name == idProperty || name == valueProperty; }),
                                               nullptr);
                        continue;
                    }
                }
                else if (child->getTagName() == memoryType.toString())
                {
                    if (! haveMemory)
                        state.appendChild (knownNode (*child, [this] (const juce::Identifier& name)
                                                      { return memoryKeys.count (name.toString()) > 0; }),
                                           nullptr);

                    haveMemory = true;
                    continue;
                }

                addExtra (*child, state);
            }

            return state;
        }

    private:
        template <typename IsKnown>
        static void copyProperties (const juce::XmlElement& from, juce::ValueTree& to, IsKnown isKnown)
        {
            // One walk over the attributes, read as JUCE's own conversion reads them.
            juce::NamedValueSet all;
            all.setFromXmlAttributes (from);
            int extras = 0;

            for (const auto& property : all)
            {
                // Of a repeated name the first counts, as a lookup in the set finds it.
                if (to.hasProperty (property.name))
                    continue;

                if (! isKnown (property.name))
                {
                    if (extras == kMaxExtraProperties)
                        continue;

                    ++extras;
                }

                to.setProperty (property.name, property.value, nullptr);
            }
        }

        template <typename IsKnown>
        juce::ValueTree knownNode (const juce::XmlElement& from, IsKnown isKnown)
        {
            juce::ValueTree node (from.getTagName());
            copyProperties (from, node, isKnown);

            for (auto* child : from.getChildIterator())
                if (! child->isTextElement())
                    addExtra (*child, node);

            return node;
        }

        void addExtra (const juce::XmlElement& from, juce::ValueTree& parent)
        {
            if (extraNodesLeft == 0)
                return;

            --extraNodesLeft;
            juce::ValueTree node (from.getTagName());
            copyProperties (from, node, [] (const juce::Identifier&) { return false; });

            for (auto* child : from.getChildIterator())
                if (! child->isTextElement())
                    addExtra (*child, node);

            parent.appendChild (node, nullptr);
        }

        const juce::AudioProcessorValueTreeState& parameters;
        std::set<juce::String> memoryKeys;
        std::set<juce::String> seenIds;
        bool haveMemory = false;
        int extraNodesLeft = kMaxExtraNodes;
    };

    // Single-precision normalisation is not exactly invertible on every range, so a
    // value set through it can land an ulp or a few away from the value that was
    // saved. Such a parameter is moved to the neighbouring normalised position that
    // gives back the saved value exactly, so a state restores bit for bit.
    constexpr int kMaxSettleSteps = 16;
    constexpr float kSettleTolerance = 1.0e-5f;

    struct SavedValue
    {
        juce::RangedAudioParameter* parameter;
        std::atomic<float>* raw;
        float value;
    };

    // Read before the tree goes live: the value-tree state writes its own values back
    // into the tree as it takes it over.
    std::vector<SavedValue> savedValuesOf (const juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
    {
        std::vector<SavedValue> values;

        for (const auto& child : state)
        {
            if (! child.hasType (paramType) || ! child.hasProperty (valueProperty))
                continue;

            const auto id = child.getProperty (idProperty).toString();
            auto* parameter = parameters.getParameter (id);
            auto* raw = parameters.getRawParameterValue (id);
            const auto value = (float) (double) child.getProperty (valueProperty);

            if (parameter != nullptr && raw != nullptr && std::isfinite (value))
                values.push_back ({ parameter, raw, value });
        }

        return values;
    }

    void settleOnSavedValues (const std::vector<SavedValue>& values)
    {
        for (const auto& [parameter, raw, saved] : values)
        {
            // Only a rounding difference is settled; a value the range clamped or
            // snapped stays as the parameter made it.
            const float reached = raw->load();

            if (reached == saved || std::abs (reached - saved) > std::abs (saved) * kSettleTolerance)
                continue;

            const float start = parameter->getValue();
            bool settled = false;

            for (int step = 1; step <= kMaxSettleSteps && ! settled; ++step)
            {
                for (const float towards : { 1.0f, 0.0f })
                {
                    float candidate = start;

                    for (int i = 0; i < step; ++i)
                        candidate = std::nextafter (candidate, towards);

                    parameter->setValueNotifyingHost (candidate);

                    if (raw->load() == saved)
                    {
                        settled = true;
                        break;
                    }
                }
            }

            if (! settled)
                parameter->setValueNotifyingHost (start);
        }
    }

    // A parameter value as the incoming tree holds it. JUCE's own reader keeps a
    // number's exponent in an int, which a long exponent ("0e1399999856948853")
    // overflows, so a number in text is read by the lenient reader, which gives the
    // same double for every exponent JUCE can hold; text that starts with no number
    // ("nan", "inf" and words) is left to JUCE's reader, which then reads no exponent.
    double incomingValue (const juce::var& stored)
    {
        if (! stored.isString())
            return (double) stored;

        const auto text = stored.toString().trimStart();
        auto p = text.getCharPointer();

        if (*p == '-' || *p == '+')
            ++p;

        if (*p == '.')
            ++p;

        return p.isDigit() ? lenient::readReal (text) : text.getDoubleValue();
    }
}

juce::ValueTree stateTreeFrom (const juce::XmlElement& xml, const juce::AudioProcessorValueTreeState& parameters)
{
    if (! xml.getTagName().equalsIgnoreCase (stateType.toString()))
        return {};

    BoundedTreeBuilder builder (parameters);
    return builder.build (xml);
}

void putParametersInLayoutOrder (juce::ValueTree& state, const juce::Array<juce::AudioProcessorParameter*>& layout)
{
    std::map<juce::String, int> positions;

    for (int i = 0; i < layout.size(); ++i)
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (layout[i]))
            positions.emplace (ranged->paramID, i);

    // Each child's position is looked up once (a host saves the state with every new
    // instance and the tree holds hundreds of parameters), then the children are put
    // back in a stable order of positions: what is not a known parameter keeps its order
    // after them.
    struct Placed
    {
        int position;
        juce::ValueTree child;
    };

    std::vector<Placed> placed;
    placed.reserve ((size_t) state.getNumChildren());

    for (auto child : state)
    {
        int position = std::numeric_limits<int>::max();

        if (child.hasType (paramType))
        {
            const auto found = positions.find (child.getProperty (idProperty).toString());

            if (found != positions.end())
                position = found->second;
        }

        placed.push_back ({ position, child });
    }

    std::stable_sort (placed.begin(), placed.end(),
                      [] (const Placed& a, const Placed& b) { return a.position < b.position; });

    for (int i = 0; i < (int) placed.size(); ++i)
    {
        const int now = state.indexOf (placed[(size_t) i].child);

        if (now != i)
            state.moveChild (now, i, nullptr);
    }
}

void prepareIncomingState (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : state)
    {
        if (! child.hasType (paramType))
            continue;

        auto* parameter = parameters.getParameter (child.getProperty (idProperty).toString());

        if (parameter == nullptr || ! child.hasProperty (valueProperty))
            continue;

        const auto value = incomingValue (child.getProperty (valueProperty));

        child.setProperty (valueProperty,
                           std::isfinite (value) ? value : (double) parameter->convertFrom0to1 (parameter->getDefaultValue()),
                           nullptr);
    }

    upgradeState (state);
}

void replaceWholeState (juce::AudioProcessorValueTreeState& parameters, const juce::ValueTree& state,
                        std::atomic<int>& stateCounter)
{
    const auto saved = savedValuesOf (state, parameters);
    parameters.replaceState (state);
    settleOnSavedValues (saved);

    // Only now, with every value in place, may the audio thread re-latch.
    stateCounter.fetch_add (1);
}

void upgradeState (juce::ValueTree& state)
{
    juce::StringArray ids;

    for (int route = 0; route < kNumRoutes; ++route)
        ids.addArray ({ getRouteSourceParameterId (route), getRouteDestinationParameterId (route),
                        getRouteDepthParameterId (route) });

    ids.add (paramid::seqArp);

    for (const auto& id : ids)
    {
        bool present = false;

        for (const auto& child : state)
            if (child.hasProperty (idProperty) && child.getProperty (idProperty).toString() == id)
            {
                present = true;
                break;
            }

        if (! present)
        {
            juce::ValueTree param (paramType);
            param.setProperty (idProperty, id, nullptr);
            param.setProperty (valueProperty, 0.0, nullptr);
            state.appendChild (param, nullptr);
        }
    }
}
