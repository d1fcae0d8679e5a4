/*
 * Reads and edits the rack through the plug-in's parameters, keeping no copy of slots or routes.
 * Queries load the raw atomics, and modules are looked up afresh from the slot's present type, so
 * an answer can change as soon as a slot does. Edits end in setParameterValue, which notifies the
 * host. Replacing a module also passes through the knob memory in the state tree, where the old
 * module's knobs are stored before the new one's are set. Routes store only numbers, so they
 * outlive the module they point at and are judged valid or loose on each query.
 */
#include "RackModel.h"

#include "LenientNumbers.h"
#include "ParameterIds.h"
#include "Parameters.h"
#include "State.h"

#include <cmath>

namespace
{
    // isRouteValid compares with this only after pitch and volume have been answered, so there it
    // separates voice knobs from effect knobs.
    constexpr int kFirstEffectDestination = knobDestination (kFirstEffectSlot, 0);
    constexpr int kMemoryDecimals = 6;

    bool isSlot (int slot) { return slot >= 0 && slot < kNumSlots; }
    bool isRouteIndex (int index) { return index >= 0 && index < kNumRoutes; }
    bool isRouteSource (int source) { return source > RouteSource::none && source < RouteSource::count; }
    // Checks the range only. Whether a module there has the knob is isRouteValid's question, which
    // is how a loose route can be stored.
    bool isRouteDestination (int destination) { return destination >= kFirstKnobDestination && destination <= kDestinationVolume; }

    // A depth of 1.5 becomes 1. A NaN fails both comparisons and passes through, and
    // setParameterValue then sets the default.
    float clampDepth (float depth) { return juce::jlimit (-1.0f, 1.0f, depth); }
}

RackModel::RackModel (juce::AudioProcessor& p, juce::AudioProcessorValueTreeState& tree, const RawParameters& rawValues,
                        juce::CriticalSection& lock)
    : processor (p), parameters (tree), raw (rawValues), stateLock (lock)
{
}

//==============================================================================
// Queries

int RackModel::getSlotModule (int slot) const
{
    if (! isSlot (slot))
        return 0;

    // Inside the processor's constructor the parameter texts can be asked for before
    // the raw values are fetched; the parameters then still hold their defaults, which
    // are the home modules.
    if (! raw.isReady())
        return getHomeModule (slot);

    // The type is held as a float, so it is rounded rather than cut: 2.9999 must give 3, not 2.
    return juce::roundToInt (raw.slotType[slot]->load (std::memory_order_relaxed));
}

const ModuleSpec* RackModel::currentModule (int slot) const
{
    // Gives nullptr for a blank plate, an unknown part or a slot out of range, so callers test it
    // before using the knobs.
    return findSlotModule (slot, getSlotModule (slot));
}

Route RackModel::getRoute (int index) const
{
    if (! isRouteIndex (index) || ! raw.isReady())
        return {};

    // Three separate loads: a reader on another thread can meet a route halfway through an edit,
    // which is why setRoute and clearRoute write in a chosen order.
    return { juce::roundToInt (raw.routeSource[index]->load()),
             juce::roundToInt (raw.routeDestination[index]->load()),
             raw.routeDepth[index]->load() };
}

int RackModel::findRoute (int source, int destination) const
{
    // A source of none marks a free route, so looking for it would match an empty one.
    if (source == RouteSource::none)
        return -1;

    for (int index = 0; index < kNumRoutes; ++index)
    {
        const auto route = getRoute (index);

        if (route.source == source && route.destination == destination)
            return index;
    }

    return -1;
}

bool RackModel::isDestinationValid (int destination) const
{
    // Zero, which clearRoute writes, and the two destinations outside the slots depend on no
    // module.
    if (destination == 0 || destination == kDestinationPitch || destination == kDestinationVolume)
        return true;

    if (destination < 0 || destination > kDestinationVolume)
        return false;

    const auto* spec = currentModule (destinationSlot (destination));
    // Knobs count from 0, so a module with five knobs takes 0 to 4 here.
    return spec != nullptr && destinationKnob (destination) < spec->knobCount;
}

bool RackModel::isRouteValid (int source, int destination) const
{
    if (! isRouteSource (source) || destination < kFirstKnobDestination)
        return false;

    // Must come before the effect test below, which would otherwise turn volume down for a source
    // such as velocity.
    if (destination == kDestinationPitch || destination == kDestinationVolume)
        return true;

    if (destination > kDestinationVolume || ! isDestinationValid (destination))
        return false;

    // The effects run once on the mixed voices, so only the two per-instrument
    // controllers can move their knobs.
    return destination < kFirstEffectDestination || source == RouteSource::modWheel || source == RouteSource::aftertouch;
}

bool RackModel::isRouteLoose (int index) const
{
    if (! isRouteIndex (index))
        return false;

    const auto route = getRoute (index);
    // For example, a route to a slot's sixth knob turns loose when a module with four knobs moves
    // in, and is valid again when the earlier one returns.
    return route.source != RouteSource::none && ! isRouteValid (route.source, route.destination);
}

juce::Array<int> RackModel::getValidDestinations (int source) const
{
    juce::Array<int> destinations;

    if (! isRouteSource (source))
        return destinations;

    for (int destination = kFirstKnobDestination; destination <= kDestinationVolume; ++destination)
        if (isRouteValid (source, destination))
            destinations.add (destination);

    return destinations;
}

juce::String RackModel::getDestinationName (int destination) const
{
    if (destination == kDestinationPitch)
        return "Pitch";

    if (destination == kDestinationVolume)
        return "Volume";

    if (destination < kFirstKnobDestination || destination > kLastKnobDestination)
        return "None";

    const int slot = destinationSlot (destination);
    const int knob = destinationKnob (destination);
    const juce::String slotName = getSlotName (slot);

    if (const auto* spec = currentModule (slot))
        if (knob < spec->knobCount)
            return slotName + " > " + spec->knobs[knob].name;

    // The route still points at the place; the module there has no such knob.
    return slotName + " > knob " + juce::String (knob + 1);
}

juce::String RackModel::describeRoute (int index) const
{
    const auto route = getRoute (index);

    // An index out of range is answered here too, before any of the route's fields are put into
    // words.
    if (! isRouteIndex (index) || route.source == RouteSource::none)
        return "Route " + juce::String (index + 1) + ": empty";

    const float percent = route.depth * 100.0f;
    // Only the plus sign is added by hand, since a negative number brings its own: 0.5 reads
    // "+50%" and -0.25 reads "-25%".
    auto text = getRouteSourceName (route.source) + " to " + getDestinationName (route.destination) + ", "
                + (route.depth >= 0.0f ? "+" : "") + juce::String (juce::roundToInt (percent)) + "%";

    if (isRouteLoose (index))
        text << " (loose: nothing there now)";

    return text;
}

juce::String RackModel::getKnobValueText (int slot, int knob, float value) const
{
    return knobValueToText (currentModule (slot), knob, value, processor.getSampleRate());
}

float RackModel::knobValueFromText (int slot, int knob, const juce::String& text) const
{
    // Uses the same module and sample rate as getKnobValueText, so a typed text is read in the
    // terms in which it was shown.
    return textToKnobValue (currentModule (slot), knob, text, processor.getSampleRate());
}

//==============================================================================
// Edits

void RackModel::setParameterValue (const juce::String& id, float value)
{
    auto* parameter = parameters.getParameter (id);

    // An unknown id is passed over silently.
    if (parameter == nullptr)
        return;

    // A value that is no number (from a preset text, say) sets the default rather
    // than whatever the range would make of it.
    const float normalised = std::isfinite (value) ? parameter->convertTo0to1 (value) : parameter->getDefaultValue();

    // Each call makes its own gesture, so an edit of several parameters reaches the host as
    // several gestures, not one.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}

// Stores the outgoing module's knobs, fetches what was remembered for the incoming one, then
// writes type, In switch and knobs. The raw values must be ready, because the knobs are read from
// them directly.
void RackModel::setSlotModule (int slot, int module)
{
    // No slot, no knobs to remember or set.
    if (! isSlot (slot))
        return;

    const int incoming = juce::jlimit (0, kMaxModuleIndex, module);
    const int outgoing = getSlotModule (slot);

    // Without this, choosing the same module again would run through the memory and rewrite every
    // knob for nothing.
    if (incoming == outgoing)
        return;

    // The memory is read and written under the state lock; the parameter writes, which
    // reach the host, are made outside it.
    juce::StringArray remembered;

    {
        const juce::ScopedLock lock (stateLock);
        auto memory = parameters.state.getChildWithName (statetree::memoryType);

        if (! memory.isValid())
        {
            // Made on the first module change. The nullptr given to the tree calls means that no
            // undo manager records them.
            memory = juce::ValueTree (statetree::memoryType);
            parameters.state.appendChild (memory, nullptr);
        }

        juce::StringArray stored;

        // The knobs must be read before the writes below replace them. Six decimals turn
        // 0.12345678 into "0.123457".
        for (int knob = 0; knob < kKnobsPerSlot; ++knob)
            stored.add (juce::String ((double) raw.knob[slot * kKnobsPerSlot + knob]->load(), kMemoryDecimals));

        memory.setProperty (getKnobMemoryKey (slot, outgoing), stored.joinIntoString (" "), nullptr);
        // A module with no entry for this slot yields an empty text and so no tokens, which leads
        // to the defaults further down.
        remembered.addTokens (memory.getProperty (getKnobMemoryKey (slot, incoming)).toString(), " ", {});
    }

    // The type goes before the knobs, so value texts asked for meanwhile are worded for the
    // incoming module.
    setParameterValue (getTypeParameterId (slot), (float) incoming);

    // A module put on a blank plate is switched in. Replacing one module by another leaves the
    // switch as it was.
    if (outgoing == 0)
        setParameterValue (getInParameterId (slot), 1.0f);

    float values[kKnobsPerSlot];
    // Knobs beyond the module's count, and all of them for a blank plate or unknown part, rest at
    // the middle unless the memory has values.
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

void RackModel::swapSlots (int a, int b)
{
    // The families must match, because the same module number would name something else in another
    // family.
    if (a == b || ! isSlot (a) || ! isSlot (b) || getSlotFamily (a) != getSlotFamily (b))
        return;

    // Everything is read before anything is written; otherwise slot b would be given back its own
    // values after slot a had taken them. The knob memory is not touched, and routes stay with the
    // slot number, so they now act on the module that moved in.
    const int moduleA = getSlotModule (a);
    const int moduleB = getSlotModule (b);
    float knobsA[kKnobsPerSlot];
    float knobsB[kKnobsPerSlot];

    for (int knob = 0; knob < kKnobsPerSlot; ++knob)
    {
        knobsA[knob] = raw.knob[a * kKnobsPerSlot + knob]->load();
        knobsB[knob] = raw.knob[b * kKnobsPerSlot + knob]->load();
    }

    const float inA = raw.slotIn[a]->load();
    const float inB = raw.slotIn[b]->load();

    setParameterValue (getTypeParameterId (a), (float) moduleB);
    setParameterValue (getTypeParameterId (b), (float) moduleA);

    for (int knob = 0; knob < kKnobsPerSlot; ++knob)
    {
        setParameterValue (getKnobParameterId (a, knob), knobsB[knob]);
        setParameterValue (getKnobParameterId (b, knob), knobsA[knob]);
    }

    // The In switch travels with its module, so a module that was switched out stays out in its
    // new slot.
    setParameterValue (getInParameterId (a), inB);
    setParameterValue (getInParameterId (b), inA);
}

int RackModel::addRoute (int source, int destination, float depth)
{
    if (! isRouteSource (source) || ! isRouteDestination (destination))
        return -1;

    // An existing route keeps its own depth; the one passed in is not applied.
    if (const int existing = findRoute (source, destination); existing >= 0)
        return existing;

    for (int index = 0; index < kNumRoutes; ++index)
        if (getRoute (index).source == RouteSource::none)
        {
            setRoute (index, source, destination, depth);
            return index;
        }

    // All the routes are taken, and none is overwritten to make room.
    return -1;
}

void RackModel::setRoute (int index, int source, int destination, float depth)
{
    if (! isRouteIndex (index))
        return;

    if (! isRouteSource (source) || ! isRouteDestination (destination))
    {
        // An unusable source or destination empties the route rather than leaving its old
        // contents.
        clearRoute (index);
        return;
    }

    // The source, which makes the route live, goes last.
    setParameterValue (getRouteDepthParameterId (index), clampDepth (depth));
    setParameterValue (getRouteDestinationParameterId (index), (float) destination);
    setParameterValue (getRouteSourceParameterId (index), (float) source);
}

void RackModel::setRouteDestination (int index, int destination)
{
    // An empty route is left alone. The new destination needs only to be in range, so the route
    // may become loose.
    if (isRouteIndex (index) && getRoute (index).source != RouteSource::none && isRouteDestination (destination))
        setParameterValue (getRouteDestinationParameterId (index), (float) destination);
}

void RackModel::setRouteDepth (int index, float depth)
{
    // No source is required here, so an empty route takes a depth as well.
    if (isRouteIndex (index))
        setParameterValue (getRouteDepthParameterId (index), clampDepth (depth));
}

void RackModel::clearRoute (int index)
{
    if (! isRouteIndex (index))
        return;

    // The source goes first, so the route is dead before its other fields change.
    setParameterValue (getRouteSourceParameterId (index), 0.0f);
    setParameterValue (getRouteDepthParameterId (index), 0.0f);
    setParameterValue (getRouteDestinationParameterId (index), 0.0f);
}

void RackModel::setKnobRealValue (int slot, int knob, double value)
{
    const auto* spec = currentModule (slot);

    if (spec == nullptr || knob < 0 || knob >= kKnobsPerSlot)
        return;

    // A value that is no number leaves the knob at its default rather than at an end.
    const float position = std::isfinite (value) ? (float) unmapKnob (spec->knobs[knob], value)
                                                 : std::numeric_limits<float>::quiet_NaN();
    // A NaN position is the signal that makes setParameterValue fall back to the parameter's
    // default.
    setParameterValue (getKnobParameterId (slot, knob), position);
}
