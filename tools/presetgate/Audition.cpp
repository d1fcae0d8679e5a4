/*
 * Plays phrases through a processor at a fixed rate, block size and tempo, and collects the stereo
 * output. phraseFor and probeFor turn a preset's category and its sequencer switch into timed key
 * events; loadedProcessor gives a processor prepared with a preset, and play feeds it the events
 * block by block until the tail runs out or silence is found. restart puts a used processor's
 * engine and sequencer back to a starting state, so another take can follow on the same instance.
 * The parameter queries read the processor as it stands, so the preset must be loaded first.
 */
#include "Audition.h"

#include "ParameterIds.h"
#include "PluginProcessor.h"
#include "Rack.h"
#include "engine/ModuleCatalogue.h"
#include "presets/FactoryLibrary.h"

#include <algorithm>
#include <cmath>

namespace audition
{
    namespace
    {
        // Silence: a 100 ms stretch peaking below -70 dBFS.
        constexpr double kSilencePeak = 0.000316;
        // The windows follow one another without overlap from the release on, so silence is found
        // in steps of this length.
        constexpr double kSilenceWindowSeconds = 0.1;
        // No tail the rack can explain runs longer than this.
        constexpr double kLongestTailSeconds = 30.0;
        constexpr int kWheelController = 1;

        // The play head that play shows the processor. Its position moves on with each block even
        // while playing is false.
        class Transport : public juce::AudioPlayHead
        {
        public:
            juce::Optional<PositionInfo> getPosition() const override
            {
                PositionInfo info;
                info.setBpm (kTempo);
                info.setTimeInSamples (position);
                info.setTimeInSeconds ((double) position / kRate);
                // Quarter notes from the start: a position of kRate samples, one second, gives
                // kTempo / 60.
                info.setPpqPosition ((double) position / kRate * kTempo / 60.0);
                info.setIsPlaying (playing);
                return info;
            }

            juce::int64 position = 0;
            bool playing = false;
        };

        // All keys go down at 0 and up at hold. The note-ons are listed first because play walks
        // the list in order and does not sort it.
        Phrase chord (std::vector<int> notes, double hold, const char* description)
        {
            Phrase p;
            for (int n : notes)
                p.events.push_back ({ 0.0, n, true });
            for (int n : notes)
                p.events.push_back ({ hold, n, false });
            p.releaseSeconds = hold;
            p.description = description;
            return p;
        }

        // The gap must not be negative: notes that overlap would list a note-off ahead of an
        // earlier note-on, which play would then send late. With a gap of 0 each key still goes up
        // before the next goes down.
        Phrase notes (std::vector<int> sequence, double length, double gap, const char* description)
        {
            Phrase p;
            double t = 0.0;
            for (int n : sequence)
            {
                p.events.push_back ({ t, n, true });
                p.events.push_back ({ t + length, n, false });
                t += length + gap;
            }
            // Takes off the gap added after the last note. Four notes of 0.35 s with gaps of 0.05
            // s bring t to 1.6, and the last key goes up at 1.55.
            p.releaseSeconds = t - gap;
            p.description = description;
            return p;
        }

        bool playsChords (const juce::String& category)
        {
            return category == "Arps" || category == "Pads" || category == "Plucks" || category == "Keys";
        }

        Phrase heldWithTransport (const juce::String& category, double hold)
        {
            Phrase p = playsChords (category)
                           ? chord ({ 60, 63, 67 }, hold, "a held chord, transport running")
                           : chord ({ category == "Bass" || category == "Sequences" ? 36 : 48 }, hold, "a held key, transport running");
            p.transport = true;
            // A note of -1 is no key but the mark at which play stops the transport, in the same
            // block as the note-offs.
            p.events.push_back ({ p.releaseSeconds, -1, false });
            return p;
        }

        // The stereo layout the processor plays into, as a host would set it up.
        void prepare (MoonforgeProcessor& processor)
        {
            processor.setRateAndBufferSizeDetails (kRate, kBlock);
            processor.prepareToPlay (kRate, kBlock);
        }
    }

    // The sequencer switch is tested first; with it on, the category only picks the keys to hold.
    // A pad then gets 60, 63 and 67 for 4 s instead of its four-note chord for 3 s. Names must
    // match exactly, and one that is not listed gets the single key at the end.
    Phrase phraseFor (const juce::String& category, bool sequencerOn)
    {
        if (sequencerOn)
            return heldWithTransport (category, 4.0);
        if (category == "Pads" || category == "Textures and drones")
            return chord ({ 48, 55, 60, 63 }, 3.0, "a held chord");
        if (category == "Keys")
            return chord ({ 60, 64, 67, 71 }, 2.0, "a chord");
        if (category == "Bass")
            return notes ({ 36, 43, 41, 36 }, 0.35, 0.05, "four low notes");
        if (category == "Leads")
            return notes ({ 60, 64, 67, 72 }, 0.4, 0.0, "a four-note line");
        if (category == "Plucks" || category == "Bells and metal")
            return notes ({ 60, 67, 72, 64 }, 0.25, 0.15, "four struck notes");
        if (category == "Percussion")
            // Sixteenths at 100 BPM on and around one key, as a drum is played.
            return notes ({ 60, 60, 67, 60, 60, 72, 60, 55 }, 0.07, 0.08, "a bar of hits");
        return chord ({ 60 }, 2.0, "one held key");
    }

    // The key probeFor holds when the sequencer is off. With it on heldWithTransport picks the
    // keys, for example 48 for "Leads", where this gives 60.
    int probeNote (const juce::String& category)
    {
        return category == "Bass" ? 36 : 60;
    }

    Phrase probeFor (const juce::String& category, bool sequencerOn)
    {
        if (sequencerOn)
            return heldWithTransport (category, 2.0);

        // Stays at 1 s for the categories not named below, such as "Bass" and "Leads".
        double hold = 1.0;
        if (category == "Pads" || category == "Textures and drones")
            hold = 3.0;
        else if (category == "FX" || category == "Bells and metal")
            hold = 2.0;
        else if (category == "Keys" || category == "Plucks" || category == "Mad")
            hold = 1.5;
        else if (category == "Percussion")
            hold = 0.07;
        return chord ({ probeNote (category) }, hold, "one note");
    }

    std::unique_ptr<MoonforgeProcessor> loadedProcessor (const FactoryPreset& preset)
    {
        auto processor = std::make_unique<MoonforgeProcessor>();
        // The preset goes in before the preparation, so prepareToPlay already meets its settings.
        processor->presetKeeper.applyPreset (preset);
        prepare (*processor);
        return processor;
    }

    std::unique_ptr<MoonforgeProcessor> loadedProcessor (int factoryIndex)
    {
        auto processor = std::make_unique<MoonforgeProcessor>();
        processor->loadFactoryPreset (factoryIndex);
        prepare (*processor);
        return processor;
    }

    // Needs a processor that has been prepared, since the pools are cleared at the size they have.
    // Parameters keep their values, so effects that play switched off stay off.
    void restart (MoonforgeProcessor& processor)
    {
        // What a prepare at the same rate does, less the tables it would build again
        // (they depend on the rate only), and what only a new engine starts from: its
        // free-running LFO phases, its note count and the controllers at rest.
        auto& engine = processor.engine;
        std::fill (engine.stringPool.begin(), engine.stringPool.end(), 0.0f);
        std::fill (engine.combPool.begin(), engine.combPool.end(), 0.0f);
        std::fill (std::begin (engine.envelopeCache), std::end (engine.envelopeCache), 0.0);
        for (auto& lfo : engine.sharedLfo)
            lfo = SharedLfo {};
        // Both random generators go back to fixed seeds, so the same phrase draws the same random
        // values in each take.
        engine.lfoRandomState = engine_random::kDefaultSeed;
        engine.noteRandomState = SynthEngine::kNoteRandomSeed;
        engine.noteStamp = 0;
        engine.bend = engine.wheel = engine.aftertouch = 0.0f;
        for (auto& source : engine.liveSources)
            source = 0.0f;
        engine.reset();
        // Set after reset(), so the counter starts at a full control block whatever reset() leaves
        // in it.
        engine.controlCounter = SynthEngine::kControlBlock;
        // The sequencer belongs to the processor and not to the engine, so it is reset on its own.
        processor.sequencer.reset();
    }

    // The value in the parameter's own units, mapped back from the normalised one. An id that is
    // not found gives 0, which the callers here read as off or as no extra time.
    float parameterValue (MoonforgeProcessor& processor, const juce::String& id)
    {
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (processor.parameters.getParameter (id)))
            return p->convertFrom0to1 (p->getValue());
        return 0.0f;
    }

    bool sequencerOn (MoonforgeProcessor& processor)
    {
        return parameterValue (processor, paramid::seqOn) > 0.5f;
    }

    bool isPlayed (MoonforgeProcessor& processor)
    {
        return ! sequencerOn (processor);
    }

    // A route with depth 0 or destination 0 does not count; one with a negative depth does.
    bool routesFrom (MoonforgeProcessor& processor, int source)
    {
        for (int r = 0; r < kNumRoutes; ++r)
            if (processor.getRoute (r).source == source && processor.getRoute (r).depth != 0.0f
                && processor.getRoute (r).destination != 0)
                return true;
        return false;
    }

    // How long the sound may go on after the release: one second, twice the amp release, and more
    // for certain effects that are switched on. A release of 500 ms gives 2 s; a kCavepudding slot
    // with a decay of 2000 ms adds 3 s and a kDripple slot 4 s, 9 s in all. Two slots of one type
    // both count.
    double tailAllowance (MoonforgeProcessor& processor)
    {
        double seconds = 1.0 + 2.0 * parameterValue (processor, paramid::ampRelease) / 1000.0;

        for (int slot = kFirstEffectSlot; slot < kNumSlots; ++slot)
        {
            const auto type = (int) parameterValue (processor, getTypeParameterId (slot));
            const auto on = parameterValue (processor, getInParameterId (slot)) > 0.5f;
            const auto* module = findModule (ModuleFamily::effect, type);
            if (module == nullptr || ! on)
                continue;
            // The parameter holds the knob's position, which mapKnob turns into the module's own
            // units before it can be used as a time.
            const auto knob = [&] (int k) {
                return mapKnob (module->knobs[k], parameterValue (processor, getKnobParameterId (slot, k)));
            };
            if (type == modules::kCavepudding)
                seconds += 1.5 * knob (cavepudding::decay) / 1000.0;
            if (type == modules::kDripple)
                seconds += 4.0;
        }
        return std::min (seconds, kLongestTailSeconds);
    }

    // Expects a processor prepared for kRate and kBlock. It does not clear what an earlier take
    // left sounding; restart does that. A runBlock that is given replaces the processBlock call,
    // so it has to do the processing itself.
    Take play (MoonforgeProcessor& processor, const Phrase& phrase, const Performance& performance, const BlockRunner& runBlock)
    {
        Take take;
        Transport transport;
        transport.playing = phrase.transport;
        processor.setPlayHead (&transport);

        // These are changes to the processor's parameters and outlast the take: a later take with
        // effects needs the switches set again or a newly loaded processor.
        if (! performance.effects)
            for (int slot = kFirstEffectSlot; slot < kNumSlots; ++slot)
                processor.setParameterValue (getInParameterId (slot), 0.0f);

        const auto releaseSample = (int64_t) (phrase.releaseSeconds * kRate);
        // The cap holds only for a take that waits for silence; a fixed tail is played at its full
        // length.
        const double tail = performance.untilSilence ? std::min (performance.tailSeconds, kLongestTailSeconds) : performance.tailSeconds;
        const auto end = releaseSample + (int64_t) (tail * kRate);
        const auto silenceLength = (int64_t) (kSilenceWindowSeconds * kRate);
        take.releaseSample = releaseSample;
        // Rendering goes in whole blocks, so the last one can reach past end by up to kBlock - 1
        // samples.
        take.left.reserve ((size_t) end + kBlock);
        take.right.reserve ((size_t) end + kBlock);

        juce::AudioBuffer<float> buffer (2, kBlock);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        size_t nextEvent = 0;
        double silencePeak = 0.0;
        int64_t silenceFill = 0;
        bool controllersSent = false;

        // Silence ends the take only after the block in which it was found, so the samples can run
        // on past silentSample.
        for (int64_t start = 0; start < end && take.silentSample < 0; start += kBlock)
        {
            midi.clear();
            if (! controllersSent)
            {
                // The controllers stand where the performance puts them before any key goes down.
                midi.addEvent (juce::MidiMessage::controllerEvent (1, kWheelController, juce::roundToInt (performance.wheel * 127.0f)), 0);
                midi.addEvent (juce::MidiMessage::channelPressureChange (1, juce::roundToInt (performance.aftertouch * 127.0f)), 0);
                controllersSent = true;
            }
            // Takes the events whose sample falls before the end of this block; an event at sample
            // kBlock + 10 waits for the second block and gets offset 10.
            while (nextEvent < phrase.events.size() && (int64_t) (phrase.events[nextEvent].seconds * kRate) < start + kBlock)
            {
                const auto& e = phrase.events[nextEvent++];
                const int offset = (int) std::max<int64_t> (0, (int64_t) (e.seconds * kRate) - start);
                // Note-on and note-off are shifted and clamped alike, so they still match: 60
                // moved up by 80 is 127 in both. The stop mark is tested on the note before this,
                // because clamping turns -1 into 0.
                const int note = std::clamp (e.note + performance.transpose, 0, 127);
                if (e.note < 0)
                    transport.playing = false;
                else if (e.on)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) performance.velocity), offset);
                else
                    midi.addEvent (juce::MidiMessage::noteOff (1, note), offset);
            }

            // Set before the block runs, so the processor sees the position of the block's first
            // sample.
            transport.position = start;
            buffer.clear();
            if (runBlock)
                runBlock (processor, buffer, midi);
            else
                processor.processBlock (buffer, midi);

            for (int i = 0; i < kBlock; ++i)
            {
                const float l = buffer.getSample (0, i), r = buffer.getSample (1, i);
                // One NaN or infinity in either channel makes this false for the rest of the take.
                take.finite = take.finite && std::isfinite (l) && std::isfinite (r);
                take.left.push_back (l);
                take.right.push_back (r);

                // Counts from the release on, so a pause between struck notes cannot end the take.
                if (performance.untilSilence && start + i >= releaseSample)
                {
                    silencePeak = std::max (silencePeak, (double) std::max (std::abs (l), std::abs (r)));
                    if (++silenceFill == silenceLength)
                    {
                        // The first sample after the quiet window. With the release at sample 1000
                        // and a window of 4800 samples, the earliest possible result is 5800.
                        if (silencePeak < kSilencePeak && take.silentSample < 0)
                            take.silentSample = start + i + 1;
                        silencePeak = 0.0;
                        silenceFill = 0;
                    }
                }
            }
        }

        // The transport is a local of this function, so the processor must not keep its pointer.
        processor.setPlayHead (nullptr);
        return take;
    }
}
