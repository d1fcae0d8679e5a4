#pragma once

#include "engine/StepSequencer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <atomic>
#include <cmath>

// The processor's per-block player logic: the sample-accurate walk over the MIDI
// events, the keyboard display, panic and transport synchronisation. The sequencer
// keeps its own rules for keys and transport; the walk hands it the events and
// releases its notes in the engine where its answer says so. It is written over the
// engine and sequencer types so that tests can drive it with recording stand-ins;
// the processor instantiates it with SynthEngine and StepSequencer.
namespace midiwalk
{
    // The keyboard display bookkeeping the processor keeps for the editor.
    struct Keyboard
    {
        int (&heldNoteStamps)[128];
        int& pressCounter;
        std::atomic<int>& lastHeldNote;
        std::atomic<int>& noteCounter;

        void track (int note, bool isOn) const
        {
            if (note < 0 || note > 127)
                return;

            if (isOn)
            {
                heldNoteStamps[note] = ++pressCounter;
                lastHeldNote.store (note, std::memory_order_relaxed);
                noteCounter.fetch_add (1, std::memory_order_relaxed);
                return;
            }

            heldNoteStamps[note] = 0;
            int newest = -1, newestStamp = 0;

            for (int i = 0; i < 128; ++i)
                if (heldNoteStamps[i] > newestStamp)
                {
                    newestStamp = heldNoteStamps[i];
                    newest = i;
                }

            lastHeldNote.store (newest, std::memory_order_relaxed);
        }

        void forgetAll() const
        {
            std::fill (std::begin (heldNoteStamps), std::end (heldNoteStamps), 0);
            lastHeldNote.store (-1, std::memory_order_relaxed);
        }
    };

    template <typename Engine, typename Sequencer>
    void panic (Engine& engine, Sequencer& sequencer, const Keyboard& keyboard)
    {
        sequencer.releaseNotes (engine);
        sequencer.stop();
        engine.releaseAllVoices();
        keyboard.forgetAll();
    }

    inline float unitFromMidi (int value) { return std::clamp ((float) value / 127.0f, 0.0f, 1.0f); }

    // A host may pass a channel message cut short (an LV2 host passes on whatever bytes
    // it was given); its missing data bytes would be read as whatever memory holds, so
    // such a message is dropped. System messages carry their own lengths.
    inline bool isComplete (const juce::MidiMessageMetadata& metadata)
    {
        const auto status = metadata.data[0];
        return status >= 0xf0 || metadata.numBytes >= juce::MidiMessage::getMessageLengthFromFirstByte (status);
    }

    // Applies one MIDI message; every channel acts alike.
    template <typename Engine, typename Sequencer>
    void applyMessage (const juce::MidiMessage& message, Engine& engine, Sequencer& sequencer,
                       bool sequencerOn, const Keyboard& keyboard)
    {
        if (message.isNoteOn())
        {
            const int note = message.getNoteNumber();
            keyboard.track (note, true);

            if (sequencerOn)
                sequencer.keyDown (note);
            else
                engine.noteOn (note, (float) message.getVelocity() / 127.0f);
        }
        else if (message.isNoteOff())
        {
            const int note = message.getNoteNumber();
            keyboard.track (note, false);

            if (sequencerOn)
            {
                if (sequencer.keyUp (note))
                    sequencer.releaseNotes (engine);
            }
            else
                engine.noteOff (note);
        }
        else if (message.isPitchWheel())
        {
            engine.bend = std::clamp ((float) (message.getPitchWheelValue() - 8192) / 8192.0f, -1.0f, 1.0f);
        }
        else if (message.isController())
        {
            const int controller = message.getControllerNumber();
            const int value = message.getControllerValue();

            if (controller == 123 || controller == 120)
            {
                panic (engine, sequencer, keyboard);
            }
            else if (controller == 64)
            {
                engine.setSustainPedal (value >= 64);
            }
            else if (controller == 1)
            {
                engine.wheel = unitFromMidi (value);
                engine.liveSources[RouteSource::modWheel] = engine.wheel;
            }
        }
        else if (message.isChannelPressure())
        {
            engine.aftertouch = unitFromMidi (message.getChannelPressureValue());
            engine.liveSources[RouteSource::aftertouch] = engine.aftertouch;
        }
        else if (message.isAftertouch())
        {
            engine.aftertouch = unitFromMidi (message.getAfterTouchValue());
            engine.liveSources[RouteSource::aftertouch] = engine.aftertouch;
        }
    }

    // What the host's play head said about this block.
    struct Transport
    {
        bool playing = false; // only when the host also gave a ppq position
        double ppq = 0.0;
    };

    // Follows the host's transport: a start or a jump restarts the sequencer at the
    // host's position, a stop stops it; either way its sounding notes are released.
    template <typename Engine, typename Sequencer>
    void syncToHost (Engine& engine, Sequencer& sequencer, const Transport& transport)
    {
        const bool restarted = transport.playing ? sequencer.followHost (transport.ppq) : sequencer.hostStopped();

        if (restarted)
            sequencer.releaseNotes (engine);
    }

    // Renders one block in pieces between the MIDI events, so every event acts on its
    // own sample. right may be null for a one-channel output.
    template <typename Engine, typename Sequencer>
    void renderBlock (const juce::MidiBuffer& midi, int numSamples, float* left, float* right,
                      Engine& engine, Sequencer& sequencer, bool sequencerOn, const Keyboard& keyboard)
    {
        int rendered = 0;

        auto renderTo = [&] (int end)
        {
            if (end > rendered)
            {
                sequencer.process (engine, left + rendered, right != nullptr ? right + rendered : nullptr, end - rendered);
                rendered = end;
            }
        };

        for (const auto metadata : midi)
        {
            renderTo (std::clamp (metadata.samplePosition, 0, numSamples));

            if (isComplete (metadata))
                applyMessage (metadata.getMessage(), engine, sequencer, sequencerOn, keyboard);
        }

        renderTo (numSamples);
    }
}
