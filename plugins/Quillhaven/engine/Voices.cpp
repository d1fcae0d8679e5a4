/*
 * Runs the voices of a synthesizer: it chooses a voice for a note, starts or releases it, and
 * renders its sound block by block. A block has two phases. renderVoiceBlock first advances the
 * modulators, applies the modulation routes and lets the sources, shaper and filters prepare the
 * block; renderVoiceSamples then produces the samples in one or more pieces. Preparation must come
 * first, because the run calls continue from what the begin calls left in the voice. Note events
 * can arrive while a block is half rendered, so code that changes a sounding voice's module state
 * finishes the prepared block beforehand.
 */
#include "SynthEngine.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int kPolyMode = 0;
    constexpr int kLegatoMode = 2;
    constexpr double kDriftSemitones = 3.0 / 100.0;
    constexpr double kGlideShape = 4.6;          // about 99 % of the interval in the glide time
    constexpr double kVoiceHeadroom = 0.3;
    constexpr double kMaxVolumeScale = 2.0;

    // Route sources index the sources arrays directly by these values, and the modulator entries
    // are reached as sourceMod1 + m, so they must stay consecutive and in slot order.
    enum RouteSource { sourceNone, sourceMod1, sourceMod2, sourceMod3, sourceAmpEnv, sourceVelocity,
                       sourceKey, sourceModWheel, sourceAftertouch, sourceRandom };

    bool routeActs (const Route& route)
    {
        // A zero depth is dropped here because such a route would only add 0 to its knob. The
        // source check also keeps addRoutes from indexing outside its sources array.
        return route.source > sourceNone && route.source < kNumRouteSources && route.depth != 0.0f;
    }

    // The slot and knob a route aims at, or false when it aims at no slot knob.
    bool routeKnob (const Route& route, int& slot, int& knob)
    {
        if (route.destination < 1 || route.destination > kNumKnobs)
            return false;

        // Destinations count from 1 through all knobs, slot after slot. If a slot had 8 knobs,
        // destination 10 would give 9 / 8 = slot 1 and 9 % 8 = knob 1.
        slot = (route.destination - 1) / kKnobsPerSlot;
        knob = (route.destination - 1) % kKnobsPerSlot;
        return true;
    }

    // Adds the routes into the knobs of slots first..last, then clamps every knob a
    // route touched, so several routes into one knob sum before the clamp.
    void addRoutes (const KnobRoute* routes, int count, const double* sources, float (*knobs)[kKnobsPerSlot],
                    int first, int last)
    {
        for (int r = 0; r < count; ++r)
            if (routes[r].slot >= first && routes[r].slot <= last)
                knobs[routes[r].slot][routes[r].knob] += (float) (routes[r].depth * sources[routes[r].source]);

        // The clamp needs its own pass. A knob at 0.8 with routes adding 0.5 and -0.4 ends at 0.9;
        // clamping after each addition would give 1.0 and then 0.6, and the result would depend on
        // the route order.
        for (int r = 0; r < count; ++r)
            if (routes[r].slot >= first && routes[r].slot <= last)
            {
                float& value = knobs[routes[r].slot][routes[r].knob];
                value = std::clamp (value, 0.0f, 1.0f);
            }
    }

    // Fills the sources from what the voice holds now. The modulator entries are the outputs of
    // its last prepared block, or 0 just after a note start.
    void storedSources (const SynthEngine& engine, const EngineVoice& voice, double* sources)
    {
        sources[sourceNone] = 0.0;

        for (int m = 0; m < modules::kNumModSlots; ++m)
            sources[sourceMod1 + m] = voice.modOutput[m];

        sources[sourceAmpEnv] = voice.ampValue;
        sources[sourceVelocity] = voice.velocity;
        // Note 60 is the centre and gives 0; note 72 gives 0.2, note 120 gives 1 and note 0 gives
        // -1.
        sources[sourceKey] = (voice.note - 60) / 60.0;
        sources[sourceModWheel] = engine.wheel;
        sources[sourceAftertouch] = engine.aftertouch;
        sources[sourceRandom] = voice.noteRandom;
    }

    // With the pedal down the gate stays open and only the sustained mark is set, so the voice
    // still counts as held when noteOn looks for one to steal. Otherwise the envelope moves to its
    // release stage, unless it is idle at stage 0.
    void releaseVoice (EngineVoice& voice, bool pedalDown)
    {
        if (pedalDown)
        {
            voice.sustained = true;
            return;
        }

        voice.gate = false;

        if (voice.ampStage != 0)
            voice.ampStage = 3;
    }
}

// Copies the smoothed knobs afresh before adding the routes, so a call replaces earlier results
// for its slots instead of adding to them. It uses whatever sources holds at that moment, which is
// why renderVoiceBlock calls it once before the modulators advance and once after.
void VoiceModulation::applyRoutes (int firstSlot, int lastSlot)
{
    for (int slot = firstSlot; slot <= lastSlot; ++slot)
        std::copy_n (engine.smoothedKnobs[slot], kKnobsPerSlot, knobs[slot]);

    addRoutes (engine.knobRoutes, engine.numKnobRoutes, sources, knobs, firstSlot, lastSlot);
}

void SynthEngine::modulatedKnobs (const EngineVoice& voice, int slot, float* knobs) const
{
    double sources[kNumRouteSources];
    storedSources (*this, voice, sources);

    // Only the row of the wanted slot is filled. Passing that slot as both first and last keeps
    // addRoutes away from the uninitialised rows.
    float slotKnobs[kNumSlots][kKnobsPerSlot];
    std::copy_n (smoothedKnobs[slot], kKnobsPerSlot, slotKnobs[slot]);
    addRoutes (knobRoutes, numKnobRoutes, sources, slotKnobs, slot, slot);
    std::copy_n (slotKnobs[slot], kKnobsPerSlot, knobs);
}

// Sorts the snapshot's routes into separate lists for knobs, pitch and volume, so the per-voice
// code needn't test destinations. A list can receive as many entries as the snapshot has routes
// and must have room for them.
void SynthEngine::collectRoutes()
{
    numKnobRoutes = numPitchRoutes = numVolumeRoutes = 0;

    for (const auto& route : snapshot.routes)
    {
        int slot = 0, knob = 0;

        if (routeActs (route) && routeKnob (route, slot, knob))
            knobRoutes[numKnobRoutes++] = { slot, knob, route.source, route.depth };

        // The pitch and volume sums index the sources by route.source without a check of their
        // own, so an out-of-range source must be stopped here.
        if (route.source <= sourceNone || route.source >= kNumRouteSources)
            continue;

        if (route.destination == kDestinationPitch)
            pitchRoutes[numPitchRoutes++] = route;
        else if (route.destination == kDestinationVolume)
            volumeRoutes[numVolumeRoutes++] = route;
    }
}

void SynthEngine::pushMonoNote (int note)
{
    // Removing the note first keeps it in the stack once and makes a repeated key the newest: 60,
    // 64, 67 followed by 60 becomes 64, 67, 60.
    monoCount = (int) (std::remove (monoStack, monoStack + monoCount, note) - monoStack);

    // A full stack forgets its oldest key to make room, so the write below stays inside the array.
    if (monoCount == kNumVoices)
    {
        std::copy (monoStack + 1, monoStack + monoCount, monoStack);
        --monoCount;
    }

    monoStack[monoCount++] = note;
}

// In poly mode a note goes to the voice already playing it, else to a free voice, else it waits on
// a stolen one. In the other modes voice 0 plays everything, and the stack of held keys tells
// noteOff where to return.
void SynthEngine::noteOn (int note, float velocity)
{
    if (snapshot.mode == kPolyMode)
    {
        const int n = std::clamp (snapshot.voices, 1, kNumVoices);

        // A voice that is being stolen is passed over even if its note matches, since it is
        // already promised to another note.
        for (int i = 0; i < n; ++i)
            if (voices[i].active && ! voices[i].stealPending && voices[i].note == note)
                return startVoice (voices[i], note, velocity, true, true);

        for (int i = 0; i < n; ++i)
            if (! voices[i].active)
                return startVoice (voices[i], note, velocity, false, true);

        // All busy: steal the oldest released voice, else the oldest of all.
        EngineVoice* victim = nullptr;

        // The first pass accepts only voices whose gate is closed; the second runs only if that
        // found nothing, and accepts held ones too. The lowest stamp is the earliest start.
        for (int pass = 0; pass < 2 && victim == nullptr; ++pass)
            for (int i = 0; i < n; ++i)
            {
                auto& voice = voices[i];

                if (voice.stealPending || (pass == 0 && voice.gate))
                    continue;

                if (victim == nullptr || voice.stamp < victim->stamp)
                    victim = &voice;
            }

        // When all n voices already wait for a stolen note, the new note replaces the one pending
        // on voice 0.
        if (victim == nullptr)
            victim = &voices[0];

        // The victim isn't restarted here. It keeps its current note until stealFade has run down
        // to 0, and renderVoiceBlock then starts the pending note at the beginning of a block.
        victim->stealPending = true;
        victim->pendingNote = note;
        victim->pendingVelocity = velocity;
        return;
    }

    pushMonoNote (note);
    auto& voice = voices[0];
    // Must be read before the branches below open the gate. It is also true for a note held only
    // by the pedal, as releaseVoice leaves the gate open then.
    const bool wasGated = voice.active && voice.gate;

    if (snapshot.mode == kLegatoMode && wasGated)
    {
        // Legato changes only the note: without startVoice the envelope, velocity, random values
        // and module states carry on, and glidePitch moves to the new note in renderVoiceBlock.
        voice.note = note;
        voice.gate = true;
        voice.sustained = false;
        retuneVoiceFilters (voice);
    }
    else
    {
        voice.velocity = velocity;
        voice.note = note;
        voice.gate = true;
        voice.sustained = false;
        // Passing voice.active as wasSounding lets a retrigger of a sounding voice keep its module
        // states, while an idle voice starts clean.
        startVoice (voice, note, velocity, voice.active, false);

        // A new note on a held string bows or blows it from the start again.
        if (wasGated)
            for (int slot = 0; slot < modules::kNumSourceSlots; ++slot)
                if (activeType[slot] == modules::kTwangery)
                    voice.twangery[slot].exciteEnv = 0.0;
    }

    lastNote = note;
}

void SynthEngine::noteOff (int note)
{
    if (snapshot.mode == kPolyMode)
    {
        for (auto& voice : voices)
        {
            // The key went up before its stolen voice was ready. With -1 renderVoiceBlock still
            // ends the old note but starts no new one.
            if (voice.stealPending && voice.pendingNote == note)
                voice.pendingNote = -1;

            if (voice.active && voice.gate && voice.note == note)
                releaseVoice (voice, sustain);
        }

        return;
    }

    // The key leaves the stack even if it isn't the one sounding. With 60 then 64 held, releasing
    // 60 leaves 64 playing and a later release of 64 ends it; releasing 64 first returns to 60.
    monoCount = (int) (std::remove (monoStack, monoStack + monoCount, note) - monoStack);
    auto& voice = voices[0];

    if (! voice.active || voice.note != note)
        return;

    if (monoCount > 0)
    {
        // Back to the newest key still held, without a new attack.
        const int newest = monoStack[monoCount - 1];
        voice.note = newest;

        if (newest != note)
            retuneVoiceFilters (voice);

        lastNote = voice.note;
    }
    else if (voice.gate)
    {
        releaseVoice (voice, sustain);
    }
}

// Begins a note on a voice, either from a clean state or over the sounding one. The old values
// needed for the glide and for keepStates are read before the fields they come from are
// overwritten, so the order of the first steps matters.
void SynthEngine::startVoice (EngineVoice& voice, int note, float velocity, bool wasSounding, bool poly)
{
    // The rest of the prepared block belongs to the old note and must be rendered before any state
    // below changes. When a stolen voice restarts, renderCount is 0 and this does nothing.
    completeVoiceBlock (voice);

    // A poly voice glides from its own last pitch, if it has played before. The other modes glide
    // from the last note, where a negative lastNote means there was none.
    const bool hasOrigin = poly ? voice.hasPlayed : lastNote >= 0.0;
    const double origin = poly ? voice.glidePitch : lastNote;

    voice.hasPlayed = true;
    const bool keepStates = voice.active && wasSounding;

    voice.velocity = velocity;
    voice.note = note;
    voice.glideOverrideMs = 0.0;
    voice.stealFade = 1.0;
    voice.gate = true;
    voice.sustained = false;
    voice.active = true;
    voice.stealPending = false;
    voice.pendingNote = -1;

    // The stamp rises with each start. It ranks voices by age when one is stolen and also feeds
    // the seeds below, so it must be set before seedSourceSlot and the dicemold seeds use it.
    voice.stamp = ++noteStamp;
    // These draws share noteRandomState with the module starts below. Adding, removing or
    // reordering a draw changes the random values of the notes that follow.
    voice.noteRandom = engine_random::nextBipolar (noteRandomState);
    voice.drift = (double) engine_random::nextBipolar (noteRandomState) * kDriftSemitones;

    voice.glidePitch = snapshot.glideMs > 0.0f && hasOrigin ? origin : (double) note;
    lastNote = note;

    // This comes before the loop below so that the twangery and sootbin states are reset first and
    // seeded afterwards.
    if (! keepStates)
        resetVoiceModules (voice);

    // Every note start, a retrigger included, decays the phase-modulation index afresh
    // and plucks or breathes with a new noise sequence.
    for (int slot = 0; slot < modules::kNumSourceSlots; ++slot)
    {
        voice.sprockle[slot].restartIndex();
        seedSourceSlot (voice, slot);
    }

    // Marks a voice begun from silence between two block starts. renderVoiceBlock clears it, and
    // clears it again after starting a stolen voice's note, which begins exactly with the block.
    voice.midBlockStart = ! keepStates;
    // Cleared before modulatedKnobs is called below, or the previous note's modulator outputs
    // would reach the starting knobs of the new one.
    std::fill (std::begin (voice.modOutput), std::end (voice.modOutput), 0.0);

    // Every modulator slot's states start with the note, whatever the slot holds, so
    // the note sequence's random draws do not depend on the rack.
    for (int m = 0; m < modules::kNumModSlots; ++m)
    {
        float knobs[kKnobsPerSlot];
        modulatedKnobs (voice, kFirstModSlot + m, knobs);
        voice.tickleback[m].restart (knobs, noteRandomState);
        voice.eidersag[m].startNote();
    }

    for (int m = 0; m < modules::kNumModSlots; ++m)
    {
        voice.dicemold[m].startNote (voiceSeed (voice.stamp, SeededKind::dicemold, m));
        voice.stoophop[m].restart();
    }

    // The envelope rises from whatever ampValue holds: 0 after resetVoiceModules, or the current
    // level on a retrigger, which avoids a drop to silence.
    voice.ampStage = 1;
}

// A voice starting from silence: its envelope and every module state start clean.
void SynthEngine::resetVoiceModules (EngineVoice& voice)
{
    voice.ampValue = 0.0;
    // A negative gain marks that there is no earlier block, so renderVoiceBlock starts the first
    // one directly at its target gain instead of ramping to it.
    voice.lastGain = -1.0;

    for (int slot = 0; slot < modules::kNumSourceSlots; ++slot)
    {
        switch (activeType[slot])
        {
            case modules::kMothpane:
                voice.mothpane[slot].resetForVoiceStart (noteRandomState, smoothedKnobs[slot][mothpane::unison]);
                break;

            case modules::kSprockle:
                voice.sprockle[slot].resetForSilence();
                break;

            default:
            {
                // Every other slot, an empty one included, takes GRUBWELL's start
                // phases, so the note's random draws are the same for all of them.
                const bool spread = GrubwellOsc::unisonCount (smoothedKnobs[slot][grubwell::unison]) > 1;
                voice.grubwell[slot].resetPhases (noteRandomState, spread);
                break;
            }
        }
    }

    // These are reset in every source slot whatever it holds, as are the shaper and filter states
    // below, so no state of an earlier note waits in a module that isn't active now.
    for (int slot = 0; slot < modules::kNumSourceSlots; ++slot)
    {
        voice.sootbin[slot].resetForSilence();
        voice.twangery[slot].resetForSilence();
    }

    resetShaperStates (voice);
    for (int f = 0; f < modules::kNumFilterSlots; ++f)
        resetFilterStates (voice, f);
}

float* SynthEngine::stringLine (int voiceIndex, int slot)
{
    if (stringPool.empty())
        return nullptr;
    const int line = voiceIndex * modules::kNumSourceSlots + slot;
    return stringPool.data() + (size_t) line * (size_t) stringLineLength;
}

// The seeds come from the note's stamp, the kind and the slot, not from noteRandomState, so
// seeding these modules doesn't shift the other random draws.
void SynthEngine::seedSourceSlot (EngineVoice& voice, int slot)
{
    voice.twangery[slot].seed (voiceSeed (voice.stamp, SeededKind::twangery, slot));
    voice.sootbin[slot].seed (voiceSeed (voice.stamp, SeededKind::sootbin, slot));
}

void SynthEngine::resetShaperStates (EngineVoice& voice)
{
    voice.mallardent.reset();
    voice.creasemonger.reset();
}

void SynthEngine::resetFilterStates (EngineVoice& voice, int filterIndex)
{
    voice.slurridge[filterIndex].reset();
    voice.sogbottom[filterIndex].reset();
    voice.gobmouth[filterIndex].reset();
    voice.combwallop[filterIndex].reset();
}

float* SynthEngine::combBuffer (int voiceIndex, int filterIndex, int channel)
{
    if (combPool.empty())
        return nullptr;
    // Each filter slot has two neighbouring lines, one per channel. With 2 filter slots, voice 1,
    // filter 0, channel 1 is line (1 * 2 + 0) * 2 + 1 = 5.
    const int line = (voiceIndex * modules::kNumFilterSlots + filterIndex) * 2 + channel;
    return combPool.data() + (size_t) line * (size_t) combLineLength;
}

void SynthEngine::retuneVoiceFilters (EngineVoice& voice)
{
    // Finishing the block first lets finishBlock close the old note's measurement. Restarting
    // before that would let the rest of the old block into the new one.
    completeVoiceBlock (voice);

    // The filters that match their level to the input measure afresh for the new note;
    // the others follow the pitch by themselves.
    for (int f = 0; f < modules::kNumFilterSlots; ++f)
    {
        switch (activeType[kFirstFilterSlot + f])
        {
            case modules::kGobmouth:   voice.gobmouth[f].levelMatch.restartMeasurement(); break;
            case modules::kCombwallop: voice.combwallop[f].levelMatch.restartMeasurement(); break;
            default: break;
        }
    }
}

// Moves one modulator on by n samples and returns a single value for the block, before the slot's
// gain is applied.
double SynthEngine::advanceModulatorSlot (EngineVoice& voice, int modIndex, const float* knobs, int n)
{
    const double tempo = snapshot.tempo;

    switch (activeType[kFirstModSlot + modIndex])
    {
        case modules::kTickleback:
        {
            auto& lfo = voice.tickleback[modIndex];
            // Only a free-running LFO gets the shared state; otherwise the null pointer leaves it
            // with the voice's own.
            const SharedLfo* shared = TicklebackLfo::isFreeRunning (knobs) ? &sharedLfo[modIndex] : nullptr;
            return lfo.next (knobs, sampleRate, tempo, n, lfoRandomState, shared);
        }

        case modules::kEidersag:
            return voice.eidersag[modIndex].next (knobs, sampleRate, n, voice.gate);

        case modules::kDicemold:
        {
            auto& random = voice.dicemold[modIndex];
            // The voice's own random value advances whatever the mix knob says, so it is already
            // in motion when the knob brings it in.
            const double own = random.advance (random.rate (knobs, tempo), DicemoldRandom::smoothShare (knobs), sampleRate, n);
            return DicemoldRandom::mix (knobs, sharedRandom[modIndex].value, own);
        }

        case modules::kStoophop:
            return voice.stoophop[modIndex].next (knobs, sampleRate, tempo, n);

        default:
            return 0.0;   // an empty slot gives 0
    }
}

// Prepares one source for the block and returns whether it is stereo. Its mean square is added to
// levelSum, which the caller must start at 0.
bool SynthEngine::beginSourceSlot (EngineVoice& voice, int slot, const float* knobs, double pitch, int n, double& levelSum)
{
    const float gainStart = blockGainStart[slot], gainEnd = blockGainEnd[slot];

    // Each source adds into the voice's buffers and leaves the mean square of what it
    // adds, which the shaper's makeup reads as the sum over the slots.
    auto counted = [&levelSum] (bool stereo, double meanSquare)
    {
        levelSum += meanSquare;
        return stereo;
    };

    switch (activeType[slot])
    {
        case modules::kGrubwell:
        {
            auto& osc = voice.grubwell[slot];
            const bool stereo = osc.beginBlock (knobs, pitch, sampleRate, n, gainStart, gainEnd, unisonDetune[slot]);
            return counted (stereo, osc.meanSquare);
        }

        case modules::kMothpane:
        {
            auto& osc = voice.mothpane[slot];
            const bool stereo = osc.beginBlock (knobs, pitch, sampleRate, n, gainStart, gainEnd);
            return counted (stereo, osc.meanSquare);
        }

        case modules::kSprockle:
        {
            auto& osc = voice.sprockle[slot];
            const bool stereo = osc.beginBlock (knobs, pitch, sampleRate, n, gainStart, gainEnd);
            return counted (stereo, osc.levelEstimate);
        }

        case modules::kTwangery:
        {
            auto& string = voice.twangery[slot];
            // The voice's index comes from its address, so the reference must be an element of
            // voices and not a copy.
            const bool stereo = string.beginBlock (knobs, pitch, sampleRate, stringLine ((int) (&voice - voices), slot),
                                                   stringLineLength, voice.gate, n, gainStart, gainEnd);
            return counted (stereo, string.levelEstimate);
        }

        case modules::kSootbin:
        {
            auto& noise = voice.sootbin[slot];
            const bool stereo = noise.beginBlock (knobs, pitch, sampleRate, *sootbinTables, n, gainStart, gainEnd);
            return counted (stereo, noise.levelEstimate);
        }

        default:
            return false;   // an empty slot, or a module with no renderer, adds nothing
    }
}

// Adds samples first to end - 1 of the block that beginSourceSlot prepared. The switch reads
// activeType again, so the slot's type must not change between the two calls.
void SynthEngine::runSourceSlot (EngineVoice& voice, int slot, float* left, float* right, int first, int end)
{
    switch (activeType[slot])
    {
        case modules::kGrubwell: voice.grubwell[slot].run (left, right, first, end); break;
        case modules::kMothpane: voice.mothpane[slot].run (left, right, first, end); break;
        case modules::kSprockle: voice.sprockle[slot].run (left, right, first, end); break;
        case modules::kSootbin:  voice.sootbin[slot].run (left, right, first, end); break;
        case modules::kTwangery:
            voice.twangery[slot].run (stringLine ((int) (&voice - voices), slot), left, right, first, end);
            break;
        default: break;
    }
}

void SynthEngine::beginShaperSlot (EngineVoice& voice, const float* knobs, int n, int channels, double level)
{
    const float gainStart = blockGainStart[kShaperSlot], gainEnd = blockGainEnd[kShaperSlot];
    switch (activeType[kShaperSlot])
    {
        case modules::kMallardent:
            voice.mallardent.beginBlock (knobs, sampleRate, n, gainStart, gainEnd, channels, level);
            break;

        case modules::kCreasemonger:
            voice.creasemonger.beginBlock (knobs, sampleRate, n, gainStart, gainEnd, channels, level, true, &foldLevels);
            break;

        default:
            break;   // an empty shaper passes the signal
    }
}

void SynthEngine::runShaperSlot (EngineVoice& voice, float* left, float* right, int first, int end)
{
    switch (activeType[kShaperSlot])
    {
        case modules::kMallardent:   voice.mallardent.run (left, right, first, end); break;
        case modules::kCreasemonger: voice.creasemonger.run (left, right, first, end); break;
        default: break;
    }
}

// Returns whether the slot has a filter to run. The caller keeps the answer in filterRuns, which
// decides later whether the filter is run, mixed and finished.
bool SynthEngine::beginFilterSlot (EngineVoice& voice, int filterIndex, const float* knobs, double pitch, int n,
                                   float gainStart, float gainEnd, bool parallel, int channels, double level)
{
    const int f = filterIndex;
    switch (activeType[kFirstFilterSlot + f])
    {
        case modules::kSlurridge:
            voice.slurridge[f].beginBlock (knobs, pitch, sampleRate, n, gainStart, gainEnd, parallel, channels, level);
            return true;

        case modules::kSogbottom:
            voice.sogbottom[f].beginBlock (knobs, pitch, sampleRate, n, gainStart, gainEnd, parallel, channels, level);
            return true;

        case modules::kGobmouth:
            voice.gobmouth[f].beginBlock (knobs, pitch, sampleRate, n, gainStart, gainEnd, parallel, channels);
            return true;

        case modules::kCombwallop:
            if (combPool.empty())
                return false;   // before the first prepare there are no lines: the slot passes
            voice.combwallop[f].beginBlock (knobs, pitch, sampleRate, combLineLength, n, gainStart, gainEnd, parallel, channels);
            return true;

        default:
            return false;   // an empty slot, or a module with no processor, passes the signal
    }
}

void SynthEngine::runFilterSlot (EngineVoice& voice, int filterIndex, float* left, float* right, int first, int end)
{
    const int f = filterIndex;

    // Returning here leaves the buffers as they are: in series the signal passes on, and in
    // parallel the copy gets weight 0 in the mix.
    if (! voice.filterRuns[f])
        return;

    switch (activeType[kFirstFilterSlot + f])
    {
        case modules::kSlurridge: voice.slurridge[f].run (left, right, first, end); break;
        case modules::kSogbottom: voice.sogbottom[f].run (left, right, first, end); break;
        case modules::kGobmouth:  voice.gobmouth[f].run (left, right, first, end); break;
        case modules::kCombwallop:
        {
            const int v = (int) (&voice - voices);
            voice.combwallop[f].run (combBuffer (v, f, 0), combBuffer (v, f, 1), left, right, first, end);
            break;
        }
        default: break;
    }
}

void SynthEngine::finishVoiceBlock (EngineVoice& voice)
{
    // The modules that measure a whole block do so once it is rendered.
    if (activeType[kShaperSlot] == modules::kCreasemonger)
        voice.creasemonger.finishBlock();

    for (int f = 0; f < modules::kNumFilterSlots; ++f)
    {
        if (! voice.filterRuns[f])
            continue;

        switch (activeType[kFirstFilterSlot + f])
        {
            case modules::kGobmouth:   voice.gobmouth[f].finishBlock(); break;
            case modules::kCombwallop: voice.combwallop[f].finishBlock(); break;
            default: break;
        }
    }
}

// Prepares n samples of a voice without producing any. The order is fixed: steal, modulators,
// knobs, pitch, sources, shaper and filters, gain; each step uses results of the ones before it.
void SynthEngine::renderVoiceBlock (EngineVoice& voice, int offset, int n)
{
    voice.midBlockStart = false;
    voice.renderStart = offset;
    // Zero until the last line, so an early return leaves nothing to render and startVoice below
    // finds no old block to complete. Samples of the previous block not rendered by now are
    // dropped.
    voice.renderCount = 0;
    voice.renderedUpTo = 0;

    if (voice.stealPending && voice.stealFade <= 0.0)
    {
        voice.active = false;
        voice.stealPending = false;
        voice.ampStage = 0;
        voice.ampValue = 0.0;

        if (voice.pendingNote == -1)
            return;

        startVoice (voice, voice.pendingNote, voice.pendingVelocity, false, true);
        voice.midBlockStart = false;
    }

    VoiceModulation mod (*this);
    // The sources still hold the previous block's modulator outputs here. Modulators that modulate
    // each other therefore read values one block old, which settles loops between them and makes
    // their slot order irrelevant.
    storedSources (*this, voice, mod.sources);

    mod.applyRoutes (kFirstModSlot, kFirstEffectSlot - 1);

    for (int m = 0; m < modules::kNumModSlots; ++m)
    {
        const int slot = kFirstModSlot + m;
        // The slot's gain scales the output, so a modulator fades with its slot.
        const double value = advanceModulatorSlot (voice, m, mod.knobs[slot], n) * blockGainEnd[slot];
        voice.modOutput[m] = value;
        mod.sources[sourceMod1 + m] = value;
    }

    for (int i = 1; i < kNumRouteSources; ++i)
        liveSources[i] = (float) mod.sources[i];

    // Applied only now, so the sources, shaper and filters get this block's modulator values.
    mod.applyRoutes (0, kFirstModSlot - 1);

    double pitchSum = 0.0, volumeSum = 0.0;

    for (int r = 0; r < numPitchRoutes; ++r)
        pitchSum += pitchRoutes[r].depth * mod.sources[pitchRoutes[r].source];

    for (int r = 0; r < numVolumeRoutes; ++r)
        volumeSum += volumeRoutes[r].depth * mod.sources[volumeRoutes[r].source];

    const double glideMs = std::max (voice.glideOverrideMs, (double) snapshot.glideMs);

    // Moves by a share of the remaining interval. With a 100 ms glide at 48 kHz and n = 48, the
    // share is 1 - exp(-0.046), about 4.5 %, so a glide from 60 to 72 reaches about 60.54. The
    // shares compound, so the curve doesn't depend on the block size.
    if (glideMs > 0.0)
        voice.glidePitch += (1.0 - std::exp (-kGlideShape * n / (glideMs * 0.001 * sampleRate))) * (voice.note - voice.glidePitch);
    else
        voice.glidePitch = voice.note;

    const float bendSemitones = (float) snapshot.bendRange * bend;
    // A pitch sum of 1 is an octave, so a route of depth 0.5 on a source at 1 adds 6 semitones.
    // The filters get neither this nor the drift, only the played note with its bend and glide.
    const double sourcePitch = bendSemitones + voice.glidePitch + voice.drift + 12.0 * pitchSum;
    const double filterPitch = bendSemitones + voice.glidePitch;

    // Every module works its block out now; the samples follow as the mix needs them.
    bool stereo = false;
    double levelSum = 0.0;

    // The call stands left of the || on purpose: the other way round, the first stereo source
    // would stop later slots from preparing their blocks.
    for (int slot = 0; slot < modules::kNumSourceSlots; ++slot)
        stereo = beginSourceSlot (voice, slot, mod.knobs[slot], sourcePitch, n, levelSum) || stereo;

    // Mean squares add where levels would not: sources at 0.3 and 0.4 give sqrt(0.09 + 0.16) =
    // 0.5, which an input gain of 2 turns into 1.0.
    const double level = std::sqrt (levelSum) * inputGain;
    const int channels = stereo ? 2 : 1;
    const bool parallel = snapshot.filterRouting != 0;
    voice.blockStereo = stereo;
    voice.blockParallel = parallel;

    beginShaperSlot (voice, mod.knobs[kShaperSlot], n, channels, level);

    // In series each filter crossfades with the signal by its slot gain; in parallel
    // each runs on its own copy at full gain and the copies are mixed by the slot gains.
    for (int f = 0; f < modules::kNumFilterSlots; ++f)
    {
        const int slot = kFirstFilterSlot + f;
        voice.filterRuns[f] = beginFilterSlot (voice, f, mod.knobs[slot], filterPitch, n,
                                               parallel ? 1.0f : blockGainStart[slot], parallel ? 1.0f : blockGainEnd[slot],
                                               parallel, channels, level);
    }

    voice.attackCoef = attackCoef;
    voice.decayCoef = decayCoef;
    voice.releaseCoef = releaseCoef;
    voice.sustainLevel = sustainLevel;

    if (voice.velocity != voice.cachedVelocity)
    {
        voice.velocitySquared = (double) voice.velocity * voice.velocity;
        voice.cachedVelocity = voice.velocity;
    }

    const double velocityWeight = snapshot.ampVelocity;
    const double volume = std::clamp (1.0 + volumeSum, 0.0, kMaxVolumeScale);
    // The weight blends a fixed gain with the squared velocity. Velocity 0.5 at weight 0.5 gives
    // 0.5 * 0.25 + 0.5 = 0.625, and times 0.3 that is 0.1875 at normal volume.
    const double gain = kVoiceHeadroom * (velocityWeight * voice.velocitySquared + 1.0 - velocityWeight) * volume;
    voice.gainStart = voice.lastGain < 0.0 ? gain : voice.lastGain;
    voice.gainEnd = gain;
    voice.lastGain = gain;
    voice.renderCount = n;
}

// Renders the prepared block from renderedUpTo up to end, counted from the block's start. Repeated
// calls with a growing end continue where the last one stopped.
void SynthEngine::renderVoiceSamples (EngineVoice& voice, int end)
{
    const int first = voice.renderedUpTo;
    const int n = voice.renderCount;
    end = std::min (end, n);

    // Covers an empty block too, so the divisions by n below can't meet 0, and a finished block
    // isn't measured twice.
    if (end <= first)
        return;

    float* left = voice.bufferLeft;
    float* right = voice.bufferRight;
    std::fill (left + first, left + end, 0.0f);
    std::fill (right + first, right + end, 0.0f);

    for (int slot = 0; slot < modules::kNumSourceSlots; ++slot)
        runSourceSlot (voice, slot, left, right, first, end);

    if (! (inputGainStart == 1.0 && inputGain == 1.0))
    {
        const double span = (inputGain - inputGainStart) / n;

        for (int i = first; i < end; ++i)
        {
            // Counting from the block's start keeps the ramp the same however the block is split.
            // From 1 to 2 over 4 samples it gives 1.25, 1.5, 1.75 and 2, ending exactly at
            // inputGain.
            const auto g = (float) (inputGainStart + (i + 1) * span);
            left[i] *= g;
            right[i] *= g;
        }
    }

    runShaperSlot (voice, left, right, first, end);

    if (! voice.blockParallel)
    {
        for (int f = 0; f < modules::kNumFilterSlots; ++f)
            runFilterSlot (voice, f, left, right, first, end);
    }
    else
    {
        auto& copies = voice.filterCopies;

        for (int f = 0; f < modules::kNumFilterSlots; ++f)
        {
            std::copy (left + first, left + end, copies[f][0] + first);
            std::copy (right + first, right + end, copies[f][1] + first);
            runFilterSlot (voice, f, copies[f][0], copies[f][1], first, end);
        }

        // Two running filters are averaged, one replaces the signal, and the dry signal
        // fills in while the slots fade. The weights are ramps laid out first, so the
        // mix is one straight loop.
        alignas (16) float weights[modules::kNumFilterSlots][kMaxRenderSamples];

        for (int f = 0; f < modules::kNumFilterSlots; ++f)
        {
            const int slot = kFirstFilterSlot + f;
            const float from = blockGainStart[slot], span = blockGainEnd[slot] - blockGainStart[slot];

            for (int i = first; i < end; ++i)
                weights[f][i] = voice.filterRuns[f] ? from + span * (float) i / (float) n : 0.0f;
        }

        // Weights 1 and 1 give dry 0 and norm 2, an average; 1 and 0 give the first filter alone;
        // 0.25 and 0 give a quarter filter and three quarters dry. The loop is written for exactly
        // two filter slots.
        for (int i = first; i < end; ++i)
        {
            const float w1 = weights[0][i], w2 = weights[1][i];
            const float dry = std::max (1.0f - (w1 + w2), 0.0f);
            const float norm = std::max (1.0f, w1 + w2);
            left[i] = (copies[0][0][i] * w1 + copies[1][0][i] * w2 + left[i] * dry) / norm;
            right[i] = (copies[0][1][i] * w1 + copies[1][1][i] * w2 + right[i] * dry) / norm;
        }
    }

    // When no source is stereo the modules were prepared for one channel, so the right side is
    // filled from the left once, after all processing.
    if (! voice.blockStereo)
        std::copy (left + first, left + end, right + first);

    voice.renderedUpTo = end;

    if (end == n)
        finishVoiceBlock (voice);
}

// Renders whatever is left of the prepared block, and does nothing if it is finished. startVoice
// and retuneVoiceFilters call it before they touch module states.
void SynthEngine::completeVoiceBlock (EngineVoice& voice)
{
    renderVoiceSamples (voice, voice.renderCount);
}
