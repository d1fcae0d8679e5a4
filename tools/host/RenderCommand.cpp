#include "Commands.h"

#include "OfflineSession.h"
#include "Phrases.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>

namespace
{
    struct RenderOptions
    {
        OfflineSession::Settings session;
        juce::File output;
        juce::File midiFile;
        juce::File stateFile;
        juce::File savedStateFile;
        juce::StringArray parameterValues;
        int bitsPerSample = 24;
        double seconds = 0.0;    // 0: the phrase and the instrument's tail
    };

    bool readOptions (const CommandLine& line, RenderOptions& options, juce::String& error)
    {
        if (! line.has ("out"))
        {
            error = "render needs --out FILE.wav";
            return false;
        }

        options.output = juce::File::getCurrentWorkingDirectory().getChildFile (line.value ("out"));

        if (line.has ("midi"))
            options.midiFile = juce::File::getCurrentWorkingDirectory().getChildFile (line.value ("midi"));

        if (line.has ("state"))
            options.stateFile = juce::File::getCurrentWorkingDirectory().getChildFile (line.value ("state"));

        if (line.has ("save-state"))
            options.savedStateFile = juce::File::getCurrentWorkingDirectory().getChildFile (line.value ("save-state"));

        options.parameterValues = line.values ("set");

        auto& session = options.session;

        if (! line.readNumber ("rate", 8000.0, 384000.0, session.sampleRate, error)
            || ! line.readInteger ("block", 1, 8192, session.blockSize, error)
            || ! line.readInteger ("channels", 1, 2, session.numOutputChannels, error)
            || ! line.readNumber ("tempo", 20.0, 999.0, session.tempo, error)
            || ! line.readNumber ("seconds", 0.001, 3600.0, options.seconds, error)
            || ! line.readInteger ("bits", 16, 32, options.bitsPerSample, error))
            return false;

        if (options.bitsPerSample != 16 && options.bitsPerSample != 24 && options.bitsPerSample != 32)
        {
            error = "--bits takes 16, 24 or 32";
            return false;
        }

        return true;
    }

    bool applyValues (OfflineSession& session, const CommandLine& line, const RenderOptions& options, juce::String& error)
    {
        if (! applyPresetOptions (line, session.processor(), error))
            return false;

        if (options.stateFile != juce::File() && ! session.loadState (options.stateFile, error))
            return false;

        for (const auto& assignment : options.parameterValues)
        {
            if (! assignment.containsChar ('='))
            {
                error = "--set takes id=value, not \"" + assignment + "\"";
                return false;
            }

            if (! session.setParameter (assignment.upToFirstOccurrenceOf ("=", false, false).trim(),
                                        assignment.fromFirstOccurrenceOf ("=", false, false).trim(), error))
                return false;
        }

        return true;
    }

    juce::String levelText (double gain)
    {
        const auto decibels = gain > 0.0 ? juce::String (juce::Decibels::gainToDecibels (gain), 2) : juce::String ("-inf");
        return juce::String (gain, 6) + " (" + decibels + " dBFS)";
    }
}

int runRender (const CommandLine& line)
{
    if (const auto misuse = checkOptions (line, { "out", "midi", "rate", "block", "bits", "channels",
                                                  "tempo", "seconds", "state", "set", "save-state",
                                                  "preset", "preset-file" }))
        return misuse;

    if (const auto misuse = checkPresetOptions (line))
        return misuse;

    RenderOptions options;
    juce::String error;

    if (! readOptions (line, options, error))
        return reportFailure (error, 2);

    OfflineSession session (options.session);

    if (! applyValues (session, line, options, error))
        return reportFailure (error);

    if (options.savedStateFile != juce::File())
    {
        juce::MemoryBlock state;
        session.processor().getStateInformation (state);

        if (! options.savedStateFile.replaceWithData (state.getData(), state.getSize()))
            return reportFailure ("cannot write " + options.savedStateFile.getFullPathName());
    }

    const auto sampleRate = options.session.sampleRate;
    juce::MidiMessageSequence midi;

    if (options.midiFile != juce::File())
    {
        if (! readMidiFile (options.midiFile, sampleRate, midi, error))
            return reportFailure (error);
    }
    else
    {
        midi = phrases::demo (sampleRate, options.session.tempo);
    }

    const auto seconds = options.seconds > 0.0
                           ? options.seconds
                           : midi.getEndTime() / sampleRate + session.processor().getTailLengthSeconds();
    const auto numSamples = static_cast<juce::int64> (std::ceil (seconds * sampleRate));
    const auto numChannels = options.session.numOutputChannels;

    // Written beside the target and moved over it only when complete, so a failed
    // render never leaves a broken file in place of a good one.
    juce::TemporaryFile temporary (options.output);
    std::unique_ptr<juce::AudioFormatWriter> writer;

    if (auto stream = temporary.getFile().createOutputStream(); stream != nullptr)
    {
        writer.reset (juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate,
                                                              static_cast<unsigned int> (numChannels),
                                                              options.bitsPerSample, {}, 0));
        if (writer != nullptr)
            stream.release();    // the writer owns it now
    }

    if (writer == nullptr)
        return reportFailure ("cannot write " + options.output.getFullPathName());

    double peak = 0.0;
    double sumOfSquares = 0.0;
    bool written = true;

    session.render (midi, numSamples, [&] (const OfflineSession::Block& block)
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto* samples = block.audio.getReadPointer (channel);

            for (int i = 0; i < block.numSamples; ++i)
            {
                const auto sample = static_cast<double> (samples[i]);
                peak = std::max (peak, std::abs (sample));
                sumOfSquares += sample * sample;
            }
        }

        written = written && writer->writeFromAudioSampleBuffer (block.audio, 0, block.numSamples);
    });

    writer.reset();

    if (! written || ! temporary.overwriteTargetFileWithTemporary())
        return reportFailure ("cannot write " + options.output.getFullPathName());

    const auto rms = numSamples > 0 ? std::sqrt (sumOfSquares / static_cast<double> (numSamples * numChannels)) : 0.0;

    std::cout << "wrote " << options.output.getFullPathName() << ": "
              << juce::String (static_cast<double> (numSamples) / sampleRate, 3) << " s, "
              << sampleRate << " Hz, " << numChannels << (numChannels == 1 ? " channel, " : " channels, ")
              << options.bitsPerSample << (options.bitsPerSample == 32 ? "-bit float\n" : "-bit\n")
              << "peak " << levelText (peak) << "\n"
              << "RMS  " << levelText (rms) << "\n";
    return 0;
}
