#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// One instance of the instrument driven the way a host drives it offline: made
// through the plug-in entry point, given its state and parameter values, prepared
// for a sample rate and block size, then fed blocks with their MIDI and a transport
// that plays from the start at a fixed tempo.
class OfflineSession
{
public:
    struct Settings
    {
        double sampleRate = 48000.0;
        int blockSize = 512;
        int numOutputChannels = 2;
        double tempo = 120.0;
    };

    explicit OfflineSession (const Settings& settings);
    // Drives another processor the same way: a plug-in loaded through JUCE's hosting.
    OfflineSession (const Settings& settings, std::unique_ptr<juce::AudioProcessor> processorToDrive);
    ~OfflineSession();

    juce::AudioProcessor& processor() { return *instance; }
    const Settings& settings() const { return sessionSettings; }

    // A state as the processor's getStateInformation wrote it.
    bool loadState (const juce::File& file, juce::String& error);

    // Sets a parameter by id from a number in the parameter's own units (a choice's
    // index, a switch's 0 or 1) or from one of its value texts.
    bool setParameter (const juce::String& id, const juce::String& value, juce::String& error);

    struct Block
    {
        const juce::AudioBuffer<float>& audio;
        int numSamples;
        double secondsTaken;    // wall-clock time of the processBlock call alone
    };

    // Prepares on first use, then renders numSamples samples with the events of midi
    // (time stamps in samples from the start) each placed at its sample in its block.
    void render (const juce::MidiMessageSequence& midi, juce::int64 numSamples,
                 const std::function<void (const Block&)>& onBlock);

private:
    class PlayHead;

    void prepare();

    Settings sessionSettings;
    std::unique_ptr<juce::AudioProcessor> instance;
    std::unique_ptr<PlayHead> playHead;
    bool prepared = false;
};

// A parameter's normalised position for a number in its own units (a choice's index,
// a switch's 0 or 1) or for one of its value texts.
float normalisedValue (const juce::AudioProcessorParameter& parameter, const juce::String& value);

// Moves a parameter as a host does: one change gesture around the new value.
void setParameterAsHost (juce::AudioProcessorParameter& parameter, float normalised);

// A standard MIDI file's events on all tracks merged, time stamps in samples.
bool readMidiFile (const juce::File& file, double sampleRate, juce::MidiMessageSequence& result, juce::String& error);
