#include "Commands.h"

#include "OfflineSession.h"
#include "Phrases.h"

#include "files/AtomicFileWriter.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>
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

    // JUCE writes floating-point mono and stereo with the 16-byte format chunk of PCM,
    // which readers (sox among them) warn about: a format other than PCM takes the
    // 18-byte form, whose extension size is 0, and a fact chunk with the frame count.
    // The padding chunk JUCE keeps in front of it (room for a later RF64 header) has
    // room for both, so the samples stay where they are. Anything but that layout (an
    // RF64 file, which has the extensible form already) is left as it is.
    bool giveFloatingPointFormatItsExtension (AtomicFileWriter& file)
    {
        constexpr int kHeaderBytes = 104;   // RIFF, JUNK (52), fmt (16), data header
        juce::uint8 header[kHeaderBytes];

        if (! file.readBack (0, header, sizeof (header)))
            return false;

        const auto tagAt = [&header] (int offset, const char* tag) { return std::memcmp (header + offset, tag, 4) == 0; };
        const auto sizeAt = [&header] (int offset) { return juce::ByteOrder::littleEndianInt (header + offset + 4); };

        if (! tagAt (0, "RIFF") || ! tagAt (8, "WAVE") || ! tagAt (12, "JUNK") || sizeAt (12) != 52
            || ! tagAt (72, "fmt ") || sizeAt (72) != 16 || juce::ByteOrder::littleEndianShort (header + 80) != 3
            || ! tagAt (96, "data"))
            return true;

        const auto blockAlign = juce::ByteOrder::littleEndianShort (header + 92);
        const auto frames = blockAlign > 0 ? sizeAt (96) / blockAlign : 0;

        juce::MemoryOutputStream chunks;
        chunks.write ("JUNK", 4);
        chunks.writeInt (38);
        chunks.writeRepeatedByte (0, 38);
        chunks.write ("fmt ", 4);
        chunks.writeInt (18);
        chunks.write (header + 80, 16);
        chunks.writeShort (0);    // no extension beyond its own size
        chunks.write ("fact", 4);
        chunks.writeInt (4);
        chunks.writeInt ((int) frames);
        jassert (chunks.getDataSize() == 96 - 12);

        auto& stream = file.stream();
        return stream.setPosition (12) && stream.write (chunks.getData(), chunks.getDataSize());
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

    // Written beside the target and moved over it only when complete, so a failed
    // render never leaves a broken file in place of a good one. A target that is not
    // a regular file (a pipe, a device, /dev/stdout) is refused before anything is
    // saved or rendered: the WAV header is completed at the end, which a stream
    // cannot take, and a device or a pipe made by the user is never replaced.
    AtomicFileWriter wavFile (options.output);
    const auto cannotWrite = [] (const juce::File& file, const WriteOutcome& outcome)
    {
        return reportFailure ("cannot write " + file.getFullPathName() + ": " + outcome.reason);
    };

    if (wavFile.failed())
        return cannotWrite (options.output, wavFile.outcome());

    if (options.savedStateFile != juce::File())
    {
        juce::MemoryBlock state;
        session.processor().getStateInformation (state);

        if (const auto outcome = writeFileSafely (options.savedStateFile, state); ! outcome)
            return cannotWrite (options.savedStateFile, outcome);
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

    std::unique_ptr<juce::AudioFormatWriter> writer;

    if (auto stream = wavFile.lendStream())
    {
        writer.reset (juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate,
                                                              static_cast<unsigned int> (numChannels),
                                                              options.bitsPerSample, {}, 0));
        if (writer != nullptr)
            stream.release();    // the writer owns it now
    }

    if (writer == nullptr)
        return cannotWrite (options.output, WriteOutcome::failure ("no WAV writer for this format"));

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

    if (options.bitsPerSample == 32)
        giveFloatingPointFormatItsExtension (wavFile);

    // A failed write is kept by the file's writer, which the commit reports.
    const auto outcome = written || wavFile.failed() ? wavFile.commit() : WriteOutcome::failure ("the WAV writer stopped");

    if (! outcome)
        return cannotWrite (options.output, outcome);

    const auto rms = numSamples > 0 ? std::sqrt (sumOfSquares / static_cast<double> (numSamples * numChannels)) : 0.0;

    std::cout << "wrote " << options.output.getFullPathName() << ": "
              << juce::String (static_cast<double> (numSamples) / sampleRate, 3) << " s, "
              << sampleRate << " Hz, " << numChannels << (numChannels == 1 ? " channel, " : " channels, ")
              << options.bitsPerSample << (options.bitsPerSample == 32 ? "-bit float\n" : "-bit\n")
              << "peak " << levelText (peak) << "\n"
              << "RMS  " << levelText (rms) << "\n";
    return 0;
}
