// Writes the fuzz targets' seed corpora into the folder given, one subfolder per target
// named after it. The seeds are made from what the instrument itself writes and reads
// (its saved states and preset files, the factory batches compiled into it) so that
// they follow the formats as they change; run.sh makes them before every run.

#include "FuzzSupport.h"

#include "presets/FactoryLibrary.h"

#include <vector>

namespace
{
    // A spread of factory presets: the defaults and racks of every family.
    constexpr int kSeedPresets[] { 0, 1, 2, 5, 11, 40, 120, 400 };

    void write (const juce::File& folder, const juce::String& name, const void* data, size_t size)
    {
        folder.createDirectory();

        if (! folder.getChildFile (name).replaceWithData (data, size))
        {
            std::fprintf (stderr, "cannot write %s\n", folder.getChildFile (name).getFullPathName().toRawUTF8());
            std::exit (1);
        }
    }

    // The targets that read a choice byte first take the seed behind it.
    void writeWithChoice (const juce::File& folder, const juce::String& name, std::uint8_t choice, const void* data, size_t size)
    {
        juce::MemoryBlock seed (&choice, 1);
        seed.append (data, size);
        write (folder, name, seed.getData(), seed.getSize());
    }

    void writeStateSeeds (MoonforgeProcessor& processor, const juce::File& corpus)
    {
        const auto states = corpus.getChildFile ("StateChunkFuzz");
        const auto files = corpus.getChildFile ("PresetFileFuzz");

        for (const int index : kSeedPresets)
        {
            if (index >= MoonforgeProcessor::getNumFactoryPresets())
                continue;

            processor.loadFactoryPreset (index);

            // A knob memory child as well, as a swapped module leaves it.
            if (index % 2 == 1)
                processor.setSlotModule (4, 2);

            juce::MemoryBlock chunk;
            processor.getStateInformation (chunk);
            writeWithChoice (states, "chunk-" + juce::String (index), 0, chunk.getData(), chunk.getSize());

            // The XML alone, for the choice that wraps it in a chunk header.
            const auto xml = processor.parameters.copyState().createXml()->toString();
            writeWithChoice (states, "xml-" + juce::String (index), 1, xml.toRawUTF8(), xml.getNumBytesAsUTF8());

            juce::MemoryOutputStream file;
            processor.parameters.copyState().createXml()->writeTo (file);
            write (files, "preset-" + juce::String (index) + ".quillhaven", file.getData(), file.getDataSize());
        }
    }

    void writePresetTextSeeds (const juce::File& corpus)
    {
        const auto folder = corpus.getChildFile ("PresetTextFuzz");
        const auto resources = presetDataResources();

        for (int i = 0; i < resources.count; ++i)
        {
            int size = 0;
            const auto* data = resources.getNamedResource (resources.names[i], size);
            writeWithChoice (folder, juce::String ("batch-") + resources.names[i], 0, data, (size_t) size);
        }

        const auto& presets = getFactoryLibrary().presets;

        for (const int index : kSeedPresets)
            if (index < presets.size())
                writeWithChoice (folder, "preset-" + juce::String (index), 1,
                                 presets.getReference (index).text, (size_t) presets.getReference (index).textLength);
    }

    // Writes a stream in the form MidiAutomationFuzz reads.
    struct StreamWriter
    {
        using Bytes = std::vector<std::uint8_t>;

        static void putWord (Bytes& out, int w)
        {
            out.push_back ((std::uint8_t) (w & 0xff));
            out.push_back ((std::uint8_t) ((w >> 8) & 0xff));
        }

        // A block of n samples: its events, then the transport.
        void block (int numSamples, const std::vector<Bytes>& events, int transport = 0, int ppq = 0)
        {
            putWord (bytes, numSamples - 1);
            bytes.push_back ((std::uint8_t) events.size());

            for (const auto& event : events)
                bytes.insert (bytes.end(), event.begin(), event.end());

            bytes.push_back ((std::uint8_t) transport);

            if ((transport & 0x40) != 0)
                putWord (bytes, ppq);
        }

        // A three-byte MIDI event at a sample (kind 9: a MIDI event of three bytes).
        static Bytes midi (int status, int data1, int data2, int sample)
        {
            Bytes event { 9, (std::uint8_t) status, (std::uint8_t) data1, (std::uint8_t) data2 };
            putWord (event, sample);
            return event;
        }

        // A host's automation of one parameter (kind 0).
        static Bytes parameter (int index, float normalised)
        {
            Bytes event { 0 };
            putWord (event, index);
            putWord (event, (int) (normalised * 65535.0f));
            return event;
        }

        Bytes bytes;
    };

    int parameterIndex (MoonforgeProcessor& processor, const juce::String& id)
    {
        const auto& parameters = processor.getParameters();

        for (int i = 0; i < parameters.size(); ++i)
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i]))
                if (withId->paramID == id)
                    return i;

        return 0;
    }

    void writeMidiSeeds (MoonforgeProcessor& processor, const juce::File& corpus)
    {
        const auto folder = corpus.getChildFile ("MidiAutomationFuzz");
        using W = StreamWriter;

        W chords;
        chords.block (512, { W::midi (0x90, 60, 100, 0), W::midi (0x90, 64, 90, 17), W::midi (0x90, 67, 80, 300) });
        chords.block (256, { W::midi (0xe0, 0, 90, 5), W::midi (0xb0, 1, 127, 9), W::midi (0xd0, 70, 0, 40) });
        chords.block (1, { W::midi (0x80, 60, 0, 0) });
        chords.block (512, { W::midi (0xb0, 64, 127, 0), W::midi (0x80, 64, 0, 10), W::midi (0xb0, 123, 0, 400) });
        write (folder, "chords", chords.bytes.data(), chords.bytes.size());

        // The sequencer running against a playing host, with automation in between.
        W sequence;
        sequence.block (512, { W::parameter (parameterIndex (processor, "seq_on"), 1.0f), W::midi (0x90, 48, 100, 0) }, 0x61, 0);

        for (int b = 1; b < 8; ++b)
            sequence.block (128 * b, { W::parameter (parameterIndex (processor, "s1_k" + juce::String (b)), (float) b / 8.0f),
                                       W::parameter (parameterIndex (processor, "seq_rate"), (float) b / 8.0f) },
                            0x61 | (b << 1 & 0x1e), b * 64);

        write (folder, "sequence", sequence.bytes.data(), sequence.bytes.size());

        // Every voice taken and stolen, all in one block.
        W many;
        std::vector<W::Bytes> notes;

        for (int k = 0; k < 16; ++k)
            notes.push_back (W::midi (0x90 | (k % 16), 30 + k * 4, 1 + k * 8, k * 3));

        many.block (64, notes);
        many.block (64, { W::parameter (parameterIndex (processor, "voices"), 0.0f), W::midi (0xff, 0, 0, 0) });
        write (folder, "voices", many.bytes.data(), many.bytes.size());
    }

    // A pack as a producer makes one: a manifest and two presets of the instrument's own.
    void writePackSeeds (MoonforgeProcessor& processor, const juce::File& corpus)
    {
        const auto folder = corpus.getChildFile ("PackZipFuzz");
        const juce::String manifest = R"({ "format": 1, "name": "Seed Pack", "author": "Fuzz", "about": "two presets",
  "presets": [ { "name": "Low One", "category": "Bass", "tags": [ "DIRTY", "MOVING" ] },
               { "name": "High One", "category": "Leads", "tags": [ "BRIGHT" ] } ] })";

        // A fixed date (zip dates start in 1980), so the seed is the same on every run.
        const juce::Time date (2026, 0, 1, 12, 0);
        juce::ZipFile::Builder builder;
        builder.addEntry (new juce::MemoryInputStream (manifest.toRawUTF8(), manifest.getNumBytesAsUTF8(), true),
                          9, "pack.json", date);

        for (const auto* name : { "Low One", "High One" })
        {
            processor.loadFactoryPreset (name[0] == 'L' ? 1 : 2);
            juce::MemoryOutputStream preset;
            processor.parameters.copyState().createXml()->writeTo (preset);
            builder.addEntry (new juce::MemoryInputStream (preset.getMemoryBlock(), true), 9,
                              juce::String (name) + ".quillhaven", date);
        }

        juce::MemoryOutputStream zip;
        builder.writeToStream (zip, nullptr);
        write (folder, "pack", zip.getData(), zip.getDataSize());
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s corpus-folder\n", argv[0]);
        return 2;
    }

    auto& processor = fuzzsupport::processor();
    const juce::File corpus = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    writeStateSeeds (processor, corpus);
    writePresetTextSeeds (corpus);
    writeMidiSeeds (processor, corpus);
    writePackSeeds (processor, corpus);
    return 0;
}
