/*
 * Drives an audio processor block by block without a sound device, standing in for a host's
 * transport, parameter changes and audio callback. The constructor fixes the channel layout and
 * attaches a play head; state and parameters can then be set, and render prepares the processor if
 * that has not been done. The play head's sample position is the session's clock: render picks
 * MIDI events by it, the processor reads it, and successive renders continue from it. MIDI files
 * are converted to that same scale of whole samples.
 */
#include "OfflineSession.h"

#include "CommandLine.h"

#include "OutsideXml.h"
#include "PluginProcessor.h"
#include "files/RegularFileReader.h"

#include <chrono>
#include <cmath>

// A transport that is always playing at one fixed tempo. Every time it reports is computed from
// samplePosition, so seconds and beats cannot drift apart.
class OfflineSession::PlayHead : public juce::AudioPlayHead
{
public:
    PlayHead (double sampleRateIn, double tempoIn) : sampleRate (sampleRateIn), tempo (tempoIn) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        const auto seconds = static_cast<double> (samplePosition) / sampleRate;
        info.setTimeInSamples (samplePosition);
        info.setTimeInSeconds (seconds);
        info.setBpm (tempo);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature {});
        // Beats are quarter notes: sample 96000 at 48000 Hz is 2 seconds, which at 120 BPM is
        // position 4.
        info.setPpqPosition (seconds * tempo / 60.0);
        info.setIsPlaying (true);
        return info;
    }

    // Advanced by render after each block and not reset between renders.
    juce::int64 samplePosition = 0;

private:
    double sampleRate;
    double tempo;
};

OfflineSession::OfflineSession (const Settings& settings)
    : OfflineSession (settings, std::unique_ptr<juce::AudioProcessor> (createPluginFilter()))
{
}

// Takes ownership of the processor, which must not be null.
OfflineSession::OfflineSession (const Settings& settings, std::unique_ptr<juce::AudioProcessor> processorToDrive)
    : sessionSettings (settings),
      instance (std::move (processorToDrive)),
      playHead (std::make_unique<PlayHead> (settings.sampleRate, settings.tempo))
{
    jassert (instance != nullptr);

    auto layout = instance->getBusesLayout();

    // Only the main output is changed, to mono for 1 channel or stereo for 2; other buses keep
    // their layout.
    if (! layout.outputBuses.isEmpty())
        layout.outputBuses.getReference (0) = juce::AudioChannelSet::canonicalChannelSet (settings.numOutputChannels);

    instance->setBusesLayout (layout);
    instance->setPlayHead (playHead.get());
    instance->setNonRealtime (true);
}

// Resources are released only if prepare ran. The play head is detached while both objects still
// exist, so the processor is never left with a dangling pointer.
OfflineSession::~OfflineSession()
{
    if (prepared)
        instance->releaseResources();

    instance->setPlayHead (nullptr);
}

bool OfflineSession::loadState (const juce::File& file, juce::String& error)
{
    juce::MemoryBlock state;
    // A failed read is turned into the same kind of refusal as a rejected state, so both share the
    // error path below, and unread data never reaches the processor.
    auto refusal = outsidexml::refusalOf (readRegularFile (file, outsidexml::kMaxBinaryBlockBytes, state));

    // The instrument says why a state is refused; another processor takes it on trust.
    if (refusal == outsidexml::Refusal::none)
    {
        if (auto* instrument = dynamic_cast<MoonforgeProcessor*> (instance.get()))
            refusal = instrument->tryRestoreState (state.getData(), static_cast<int> (state.getSize()));
        else
            instance->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }

    if (refusal == outsidexml::Refusal::none)
        return true;

    error = "cannot use the state file " + file.getFullPathName() + ": " + outsidexml::describe (refusal);

    // Leading white space is skipped, so an XML file that begins with a blank line still gets the
    // hint.
    if (refusal == outsidexml::Refusal::notAState && state.getSize() > 0 && state.toString().trimStart().startsWithChar ('<'))
        error << " (it looks like a preset file, which --preset-file loads)";

    return false;
}

float normalisedValue (const juce::AudioProcessorParameter& parameter, const juce::String& value)
{
    const auto number = parseNumber (value);

    if (! number.has_value())
        return juce::jlimit (0.0f, 1.0f, parameter.getValueForText (value));

    if (auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&parameter))
    {
        const auto& range = ranged->getNormalisableRange();
        return ranged->convertTo0to1 (juce::jlimit (range.start, range.end, static_cast<float> (*number)));
    }

    // Without a range there are no units to convert from, so the number is taken as already
    // normalised: "0.4" stays and "7" becomes 1.
    return juce::jlimit (0.0f, 1.0f, static_cast<float> (*number));
}

// The value change must sit between the begin and end of a gesture, as listeners expect from a
// control being moved.
void setParameterAsHost (juce::AudioProcessorParameter& parameter, float normalised)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}

bool OfflineSession::setParameter (const juce::String& id, const juce::String& value, juce::String& error)
{
    for (auto* parameter : instance->getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);

        // Parameters without an ID cannot be addressed and are passed over; the null test has to
        // come first.
        if (withId == nullptr || withId->getParameterID() != id)
            continue;

        setParameterAsHost (*parameter, normalisedValue (*parameter, value));
        return true;
    }

    error = "no parameter has the id \"" + id + "\"";
    return false;
}

void OfflineSession::prepare()
{
    // Comes before prepareToPlay because a processor may ask for its own sample rate and block
    // size while preparing.
    instance->setRateAndBufferSizeDetails (sessionSettings.sampleRate, sessionSettings.blockSize);
    instance->prepareToPlay (sessionSettings.sampleRate, sessionSettings.blockSize);
    prepared = true;
}

// Expects events in time order, stamped in samples on the session's clock rather than relative to
// this call. The buffer is refilled for each block, so onBlock must use or copy the audio before
// it returns.
void OfflineSession::render (const juce::MidiMessageSequence& midi, juce::int64 numSamples,
                             const std::function<void (const Block&)>& onBlock)
{
    if (! prepared)
        prepare();

    // JUCE processes in place, so one buffer must be wide enough for inputs and outputs alike.
    const auto numChannels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (numChannels, sessionSettings.blockSize);
    juce::MidiBuffer blockMidi;
    // Starts at the first event at or after the current position; earlier ones are not played.
    int nextEvent = midi.getNextIndexAtTime (static_cast<double> (playHead->samplePosition));

    for (juce::int64 done = 0; done < numSamples;)
    {
        // The last block may be short: 1200 samples in blocks of 512 run as 512, 512 and 176.
        const auto blockLength = static_cast<int> (juce::jmin<juce::int64> (sessionSettings.blockSize, numSamples - done));
        const auto blockStart = playHead->samplePosition;
        const auto blockEnd = blockStart + blockLength;

        blockMidi.clear();

        for (; nextEvent < midi.getNumEvents(); ++nextEvent)
        {
            const auto& message = midi.getEventPointer (nextEvent)->message;
            const auto time = static_cast<juce::int64> (message.getTimeStamp());

            // The end is exclusive: with blocks of 512, an event at 512 waits for the second
            // block, at offset 0, and one at 700 lands there at offset 188.
            if (time >= blockEnd)
                break;

            blockMidi.addEvent (message, static_cast<int> (juce::jmax<juce::int64> (0, time - blockStart)));
        }

        // Shrinks for a short block without reallocating; clearing then removes the previous
        // block's audio.
        buffer.setSize (numChannels, blockLength, false, false, true);
        buffer.clear();

        // The timing covers taking the lock and processing, not gathering MIDI or the callback's
        // work.
        const auto started = std::chrono::steady_clock::now();
        {
            const juce::ScopedLock lock (instance->getCallbackLock());
            instance->processBlock (buffer, blockMidi);
        }
        const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - started;

        onBlock ({ buffer, blockLength, taken.count() });

        // Moved only after processing, so the play head reports the start of the block while it is
        // rendered.
        playHead->samplePosition = blockEnd;
        done += blockLength;
    }
}

// Merges all tracks into one sequence stamped in samples. On failure the result is left untouched.
bool readMidiFile (const juce::File& file, double sampleRate, juce::MidiMessageSequence& result, juce::String& error)
{
    // Larger than any song's MIDI file.
    constexpr size_t kMaxMidiFileBytes = 64 * 1024 * 1024;

    juce::MemoryBlock bytes;
    const auto refusal = readRegularFile (file, kMaxMidiFileBytes, bytes);
    // Reads the bytes in place without a copy, so they must outlive the stream.
    juce::MemoryInputStream stream (bytes, false);
    juce::MidiFile midiFile;

    if (refusal != FileRefusal::none || ! midiFile.readFrom (stream))
    {
        error = "cannot read the MIDI file " + file.getFullPathName() + ": "
              + (refusal != FileRefusal::none ? describeFileRefusal (refusal) : juce::String ("not a standard MIDI file"));
        return false;
    }

    // Uses the file's own tempo events, so it must precede the loop that drops them.
    midiFile.convertTimestampTicksToSeconds();
    result.clear();

    // Only channel messages reach the instrument; tempo, text and end-of-track
    // events are the file's own bookkeeping.
    for (int track = 0; track < midiFile.getNumTracks(); ++track)
    {
        for (const auto* event : *midiFile.getTrack (track))
        {
            if (event->message.isMetaEvent() || event->message.isSysEx())
                continue;

            auto message = event->message;
            // Rounded here because render truncates: 5925.9 becomes 5926, not 5925.
            message.setTimeStamp (std::round (message.getTimeStamp() * sampleRate));
            result.addEvent (message);
        }
    }

    // render stops at the first event beyond a block, so order across the merged tracks matters.
    result.sort();
    result.updateMatchedPairs();
    return true;
}
