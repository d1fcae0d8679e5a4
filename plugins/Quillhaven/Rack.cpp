#include "PluginProcessor.h"
#include "Rack.h"

#include "LenientNumbers.h"
#include "Parameters.h"
#include "engine/ModuleTypes.h"

#include <cmath>

namespace
{
    struct SlotInfo
    {
        const char* name;
        int homeModule;
    };

    // A fresh rack plays: one saw into the filter, with an LFO and a chorus ready.
    constexpr SlotInfo kSlots[kNumSlots] = {
        { "Source 1", modules::kGrubwell },
        { "Source 2", modules::kBlank },
        { "Source 3", modules::kBlank },
        { "Shaper", modules::kBlank },
        { "Filter 1", modules::kSlurridge },
        { "Filter 2", modules::kBlank },
        { "Mod 1", modules::kTickleback },
        { "Mod 2", modules::kBlank },
        { "Mod 3", modules::kBlank },
        { "FX 1", modules::kPaddlewake },
        { "FX 2", modules::kBlank },
        { "FX 3", modules::kBlank },
    };

    constexpr const char* kSourceNames[kNumRouteSources] = {
        "None", "Mod 1", "Mod 2", "Mod 3", "Amp Env", "Velocity", "Key", "Mod Wheel", "Aftertouch", "Random"
    };

    bool isSlot (int slot) noexcept { return slot >= 0 && slot < kNumSlots; }
}

//==============================================================================
// Rack vocabulary

int getSlotFamily (int slot) noexcept
{
    return isSlot (slot) ? (int) modules::familyOfSlot (slot) : -1;
}

const char* getSlotName (int slot) noexcept
{
    return isSlot (slot) ? kSlots[slot].name : "";
}

int getHomeModule (int slot) noexcept
{
    return isSlot (slot) ? kSlots[slot].homeModule : 0;
}

bool isSourceSlot (int slot) noexcept
{
    return getSlotFamily (slot) == (int) ModuleFamily::source;
}

const ModuleSpec* findSlotModule (int slot, int module) noexcept
{
    return findModule (getSlotFamily (slot), module);
}

//==============================================================================
// Rack queries

int MoonforgeProcessor::getSlotModule (int slot) const
{
    if (! isSlot (slot))
        return 0;

    // Inside the constructor the parameter texts can be asked for before the raw
    // values are fetched; the parameters then still hold their defaults, which are
    // the home modules.
    if (! rawParameters.isReady())
        return getHomeModule (slot);

    return juce::roundToInt (rawParameters.slotType[slot]->load (std::memory_order_relaxed));
}

juce::String MoonforgeProcessor::getModuleDisplayName (int slot, int module)
{
    if (module == 0)
        return "Blank plate";

    if (const auto* spec = findSlotModule (slot, module))
        return juce::String (spec->name) + " " + spec->title;

    return "Unknown part " + juce::String (module);
}

juce::String MoonforgeProcessor::getSourceName (int source)
{
    return source >= 0 && source < kNumRouteSources ? kSourceNames[source] : kSourceNames[0];
}

juce::String MoonforgeProcessor::getDestinationName (int destination) const
{
    if (destination == kDestinationPitch)
        return "Pitch";

    if (destination == kDestinationVolume)
        return "Volume";

    if (destination < kFirstKnobDestination || destination > kLastKnobDestination)
        return "None";

    const int slot = (destination - kFirstKnobDestination) / kKnobsPerSlot;
    const int knob = (destination - kFirstKnobDestination) % kKnobsPerSlot;
    const juce::String slotName = getSlotName (slot);

    if (const auto* spec = findSlotModule (slot, getSlotModule (slot)))
        if (knob < spec->knobCount)
            return slotName + " > " + spec->knobs[knob].name;

    // The route still points at the place; the module there has no such knob.
    return slotName + " > knob " + juce::String (knob + 1);
}

//==============================================================================
// Rack edits. Every write goes through setParameterValue, so each change reaches
// the host as one complete gesture and the audio thread takes it at its next block.

namespace
{
    const juce::Identifier kMemoryType ("MEMORY");

    constexpr int kMaxModuleNumber = 31;
    constexpr int kNoRouteSource = 0;
    constexpr int kFirstRouteSource = 1;
    constexpr int kLastRouteSource = kNumRouteSources - 1;
    constexpr int kModWheelSource = 7;
    constexpr int kAftertouchSource = 8;
    constexpr int kFirstEffectDestination = kFirstEffectSlot * kKnobsPerSlot + 1;
    constexpr int kMemoryDecimals = 6;

    juce::String inParameterId (int slot) { return "s" + juce::String (slot + 1) + "_in"; }

    juce::String routeParameterId (int route, const char* suffix) { return "r" + juce::String (route + 1) + suffix; }

    juce::String memoryKey (int slot, int module)
    {
        return "s" + juce::String (slot + 1) + "_t" + juce::String (module);
    }

    bool isRouteIndex (int index) { return index >= 0 && index < kNumRoutes; }
    bool isRouteSource (int source) { return source >= kFirstRouteSource && source <= kLastRouteSource; }
    bool isRouteDestination (int destination) { return destination >= 1 && destination <= kDestinationVolume; }

    float clampDepth (float depth) { return juce::jlimit (-1.0f, 1.0f, depth); }
}

void MoonforgeProcessor::setParameterValue (const juce::String& id, float value)
{
    auto* parameter = parameters.getParameter (id);

    if (parameter == nullptr)
        return;

    // A value that is no number (from a preset text, say) sets the default rather
    // than whatever the range would make of it.
    const float normalised = std::isfinite (value) ? parameter->convertTo0to1 (value) : parameter->getDefaultValue();

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}

void MoonforgeProcessor::setSlotModule (int slot, int module)
{
    const int incoming = juce::jlimit (0, kMaxModuleNumber, module);
    const int outgoing = getSlotModule (slot);

    if (incoming == outgoing)
        return;

    // The memory is read and written under the state lock, which a host's state calls
    // on another thread also take; the parameter writes, which reach the host, are
    // made outside it.
    juce::StringArray remembered;

    {
        const juce::ScopedLock lock (presetStateLock);
        auto memory = parameters.state.getChildWithName (kMemoryType);

        if (! memory.isValid())
        {
            memory = juce::ValueTree (kMemoryType);
            parameters.state.appendChild (memory, nullptr);
        }

        juce::StringArray stored;

        for (int knob = 0; knob < kKnobsPerSlot; ++knob)
            stored.add (juce::String ((double) rawParameters.knob[slot * kKnobsPerSlot + knob]->load(), kMemoryDecimals));

        memory.setProperty (memoryKey (slot, outgoing), stored.joinIntoString (" "), nullptr);
        remembered.addTokens (memory.getProperty (memoryKey (slot, incoming)).toString(), " ", {});
    }

    setParameterValue (getTypeParameterId (slot), (float) incoming);

    if (outgoing == 0)
        setParameterValue (inParameterId (slot), 1.0f);

    float values[kKnobsPerSlot];
    std::fill (std::begin (values), std::end (values), 0.5f);

    if (const auto* spec = findSlotModule (slot, incoming))
        for (int knob = 0; knob < spec->knobCount; ++knob)
            values[knob] = (float) spec->knobs[knob].defaultValue;

    // Only a well-formed entry of exactly eight numbers brings the knobs back; any
    // other text is ignored and the defaults stay.
    if (remembered.size() == kKnobsPerSlot)
        for (int knob = 0; knob < kKnobsPerSlot; ++knob)
            values[knob] = (float) juce::jlimit (0.0, 1.0, lenient::readFiniteReal (remembered[knob]));

    for (int knob = 0; knob < kKnobsPerSlot; ++knob)
        setParameterValue (getKnobParameterId (slot, knob), values[knob]);
}

void MoonforgeProcessor::swapSlots (int a, int b)
{
    if (a == b || a < 0 || a >= kNumSlots || b < 0 || b >= kNumSlots || getSlotFamily (a) != getSlotFamily (b))
        return;

    const int moduleA = getSlotModule (a);
    const int moduleB = getSlotModule (b);
    float knobsA[kKnobsPerSlot];
    float knobsB[kKnobsPerSlot];

    for (int knob = 0; knob < kKnobsPerSlot; ++knob)
    {
        knobsA[knob] = rawParameters.knob[a * kKnobsPerSlot + knob]->load();
        knobsB[knob] = rawParameters.knob[b * kKnobsPerSlot + knob]->load();
    }

    const float inA = rawParameters.slotIn[a]->load();
    const float inB = rawParameters.slotIn[b]->load();

    setParameterValue (getTypeParameterId (a), (float) moduleB);
    setParameterValue (getTypeParameterId (b), (float) moduleA);

    for (int knob = 0; knob < kKnobsPerSlot; ++knob)
    {
        setParameterValue (getKnobParameterId (a, knob), knobsB[knob]);
        setParameterValue (getKnobParameterId (b, knob), knobsA[knob]);
    }

    setParameterValue (inParameterId (a), inB);
    setParameterValue (inParameterId (b), inA);
}

Route MoonforgeProcessor::getRoute (int index) const
{
    if (! isRouteIndex (index) || ! rawParameters.isReady())
        return {};

    return { juce::roundToInt (rawParameters.routeSource[index]->load()),
             juce::roundToInt (rawParameters.routeDestination[index]->load()),
             rawParameters.routeDepth[index]->load() };
}

int MoonforgeProcessor::findRoute (int source, int destination) const
{
    if (source == kNoRouteSource)
        return -1;

    for (int index = 0; index < kNumRoutes; ++index)
    {
        const auto route = getRoute (index);

        if (route.source == source && route.destination == destination)
            return index;
    }

    return -1;
}

int MoonforgeProcessor::addRoute (int source, int destination, float depth)
{
    if (! isRouteSource (source) || ! isRouteDestination (destination))
        return -1;

    if (const int existing = findRoute (source, destination); existing >= 0)
        return existing;

    for (int index = 0; index < kNumRoutes; ++index)
        if (getRoute (index).source == kNoRouteSource)
        {
            // The source, which makes the route live, goes last.
            setParameterValue (routeParameterId (index, "_amt"), clampDepth (depth));
            setParameterValue (routeParameterId (index, "_dst"), (float) destination);
            setParameterValue (routeParameterId (index, "_src"), (float) source);
            return index;
        }

    return -1;
}

void MoonforgeProcessor::setRoute (int index, int source, int destination, float depth)
{
    if (! isRouteIndex (index))
        return;

    if (! isRouteSource (source) || ! isRouteDestination (destination))
    {
        clearRoute (index);
        return;
    }

    setParameterValue (routeParameterId (index, "_amt"), clampDepth (depth));
    setParameterValue (routeParameterId (index, "_dst"), (float) destination);
    setParameterValue (routeParameterId (index, "_src"), (float) source);
}

void MoonforgeProcessor::setRouteDestination (int index, int destination)
{
    if (isRouteIndex (index) && getRoute (index).source != kNoRouteSource && isRouteDestination (destination))
        setParameterValue (routeParameterId (index, "_dst"), (float) destination);
}

void MoonforgeProcessor::setRouteDepth (int index, float depth)
{
    if (isRouteIndex (index))
        setParameterValue (routeParameterId (index, "_amt"), clampDepth (depth));
}

void MoonforgeProcessor::clearRoute (int index)
{
    if (! isRouteIndex (index))
        return;

    // The source goes first, so the route is dead before its other fields change.
    setParameterValue (routeParameterId (index, "_src"), 0.0f);
    setParameterValue (routeParameterId (index, "_amt"), 0.0f);
    setParameterValue (routeParameterId (index, "_dst"), 0.0f);
}

bool MoonforgeProcessor::isDestinationValid (int destination) const
{
    if (destination == 0 || destination == kDestinationPitch || destination == kDestinationVolume)
        return true;

    if (destination < 0 || destination > kDestinationVolume)
        return false;

    const int slot = (destination - 1) / kKnobsPerSlot;
    const int knob = (destination - 1) % kKnobsPerSlot;
    const auto* spec = findSlotModule (slot, getSlotModule (slot));
    return spec != nullptr && knob < spec->knobCount;
}

bool MoonforgeProcessor::isRouteValid (int source, int destination) const
{
    if (! isRouteSource (source) || destination < 1)
        return false;

    if (destination == kDestinationPitch || destination == kDestinationVolume)
        return true;

    if (destination > kDestinationVolume || ! isDestinationValid (destination))
        return false;

    // The effects run once on the mixed voices, so only the two per-instrument
    // controllers can move their knobs.
    return destination < kFirstEffectDestination || source == kModWheelSource || source == kAftertouchSource;
}

bool MoonforgeProcessor::isRouteLoose (int index) const
{
    if (! isRouteIndex (index))
        return false;

    const auto route = getRoute (index);
    return route.source != kNoRouteSource && ! isRouteValid (route.source, route.destination);
}

juce::Array<int> MoonforgeProcessor::getValidDestinations (int source) const
{
    juce::Array<int> destinations;

    if (! isRouteSource (source))
        return destinations;

    for (int destination = 1; destination <= kDestinationVolume; ++destination)
        if (isRouteValid (source, destination))
            destinations.add (destination);

    return destinations;
}

juce::String MoonforgeProcessor::describeRoute (int index) const
{
    const auto route = getRoute (index);

    if (! isRouteIndex (index) || route.source == kNoRouteSource)
        return "Route " + juce::String (index + 1) + ": empty";

    const float percent = route.depth * 100.0f;
    auto text = getSourceName (route.source) + " to " + getDestinationName (route.destination) + ", "
                + (route.depth >= 0.0f ? "+" : "") + juce::String (juce::roundToInt (percent)) + "%";

    if (isRouteLoose (index))
        text << " (loose: nothing there now)";

    return text;
}
