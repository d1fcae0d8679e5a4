// The factory library's quality gate. Every preset is loaded into a fresh
// processor and plays a phrase fit for its category at 48 kHz; the gate checks
// that every command line is one the runner accepts, that the output is finite,
// audible and unclipped, that its loudness sits in the library's window, that it
// falls silent after the keys go up, and that the audio thread never allocates.
//
//   quillhaven-presetgate [--from N] [--to M] [--verbose]
//   quillhaven-presetgate --lint FILE.presets
//
// It prints one line per failing preset and a table per category, and exits 1
// when any preset fails. With --lint it only reads a batch file's command lines.

#include "CommandLint.h"
#include "ParameterIds.h"
#include "engine/ModuleCatalogue.h"
#include "PluginProcessor.h"
#include "Rack.h"
#include "presets/FactoryLibrary.h"
#include "support/AllocationGuard.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace
{
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 256;
    constexpr double kTempo = 120.0;

    // Audible: the phrase peaks above -40 dBFS. Unclipped: at most 0 dBFS.
    constexpr double kAudiblePeak = 0.01;
    constexpr double kClipPeak = 1.0;
    // Loudness is the loudest 100 ms window's RMS over both channels, unweighted:
    // short enough to catch a drum hit or a sixteenth note whole.
    // Every preset sits in one 20 dB window, so none is more than ten times (in
    // amplitude) louder than any other.
    constexpr double kLoudnessWindowSeconds = 0.1;
    constexpr double kQuietestLoudnessDb = -32.0;
    constexpr double kLoudestLoudnessDb = -12.0;
    // Silence: a 100 ms stretch peaking below -70 dBFS after the keys go up,
    // within the time the release, the cave and the delay can explain.
    constexpr double kSilencePeak = 0.000316;
    constexpr double kSilenceWindowSeconds = 0.1;

    //==========================================================================
    class Transport : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (kTempo);
            info.setTimeInSamples (position);
            info.setTimeInSeconds ((double) position / kRate);
            info.setPpqPosition ((double) position / kRate * kTempo / 60.0);
            info.setIsPlaying (playing);
            return info;
        }

        juce::int64 position = 0;
        bool playing = false;
    };

    struct Event
    {
        double seconds;
        int note;     // -1: transport stops
        bool on;
    };

    struct Phrase
    {
        std::vector<Event> events;
        double releaseSeconds = 0.0; // when the last key goes up
        bool transport = false;
        const char* description = "";
    };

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
        p.releaseSeconds = t - gap;
        p.description = description;
        return p;
    }

    // The phrase that shows a preset as its category is meant to be played; a
    // preset whose sequencer is on gets its keys held with the transport running,
    // and the transport stops as the keys go up, so latched patterns stop too.
    Phrase phraseFor (const juce::String& category, bool sequencerOn)
    {
        if (sequencerOn)
        {
            Phrase p = category == "Arps" || category == "Pads" || category == "Plucks" || category == "Keys"
                           ? chord ({ 60, 63, 67 }, 4.0, "a held chord, transport running")
                           : chord ({ category == "Bass" || category == "Sequences" ? 36 : 48 }, 4.0, "a held key, transport running");
            p.transport = true;
            p.events.push_back ({ p.releaseSeconds, -1, false });
            return p;
        }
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
            return notes ({ 36, 48, 60, 72 }, 0.15, 0.25, "four hits");
        return chord ({ 60 }, 2.0, "one held key");
    }

    float parameterValue (MoonforgeProcessor& processor, const juce::String& id)
    {
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (processor.parameters.getParameter (id)))
            return p->convertFrom0to1 (p->getValue());
        return 0.0f;
    }

    // The longest tail the rack can explain: the amp release, the cave's decay and
    // the delay's repeats, each to well below the silence threshold.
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
            const auto knob = [&] (int k) {
                return mapKnob (module->knobs[k], parameterValue (processor, getKnobParameterId (slot, k)));
            };
            if (type == 3)
                seconds += 1.5 * knob (1) / 1000.0;
            if (type == 2)
                seconds += 4.0;
        }
        return std::min (seconds, 30.0);
    }

    struct Measurement
    {
        double peak = 0.0, loudnessDb = -200.0, cpuPercent = 0.0;
        double silentAfter = -1.0; // seconds from the release to silence; -1 when it never came
        double tailChecked = 0.0;  // seconds rendered after the release
        bool finite = true;
        int allocations = 0;
    };

    // Plays the phrase on a prepared processor and keeps rendering after the
    // release until the output falls silent or the tail allowance runs out.
    Measurement play (MoonforgeProcessor& processor, Transport& transport, const Phrase& phrase, double tailSeconds)
    {
        Measurement m;
        transport.playing = phrase.transport;

        const auto releaseSample = (juce::int64) (phrase.releaseSeconds * kRate);
        const auto tailLimit = releaseSample + (juce::int64) (tailSeconds * kRate);
        const auto windowLength = (juce::int64) (kLoudnessWindowSeconds * kRate);
        const auto silenceLength = (juce::int64) (kSilenceWindowSeconds * kRate);

        juce::AudioBuffer<float> buffer (2, kBlock);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        size_t nextEvent = 0;
        double audioSeconds = 0.0, cpuSeconds = 0.0;
        double windowEnergy = 0.0, loudest = 0.0, silencePeak = 0.0;
        juce::int64 windowFill = 0, silenceFill = 0, silentAt = -1, start = 0;

        for (; start < tailLimit && silentAt < 0; start += kBlock)
        {
            midi.clear();
            while (nextEvent < phrase.events.size() && (juce::int64) (phrase.events[nextEvent].seconds * kRate) < start + kBlock)
            {
                const auto& e = phrase.events[nextEvent++];
                const int offset = (int) std::max<juce::int64> (0, (juce::int64) (e.seconds * kRate) - start);
                if (e.note < 0)
                    transport.playing = false;
                else if (e.on)
                    midi.addEvent (juce::MidiMessage::noteOn (1, e.note, (juce::uint8) 100), offset);
                else
                    midi.addEvent (juce::MidiMessage::noteOff (1, e.note), offset);
            }

            transport.position = start;
            const auto t0 = std::chrono::steady_clock::now();
            {
                allocguard::Scope guard;
                processor.processBlock (buffer, midi);
                m.allocations += allocguard::count();
            }
            cpuSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();
            audioSeconds += kBlock / kRate;

            for (int i = 0; i < kBlock; ++i)
            {
                const double l = buffer.getSample (0, i), r = buffer.getSample (1, i);
                m.finite = m.finite && std::isfinite (l) && std::isfinite (r);
                const double a = std::max (std::abs (l), std::abs (r));

                // The loudness windows run to the release and one window past it,
                // so a note's last moment counts; silence is looked for after that.
                if (start + i < releaseSample + windowLength)
                {
                    m.peak = std::max (m.peak, a);
                    windowEnergy += 0.5 * (l * l + r * r);
                    if (++windowFill == windowLength)
                    {
                        loudest = std::max (loudest, windowEnergy / (double) windowLength);
                        windowEnergy = 0.0;
                        windowFill = 0;
                    }
                }
                else
                {
                    silencePeak = std::max (silencePeak, a);
                    if (++silenceFill == silenceLength)
                    {
                        if (silencePeak < kSilencePeak && silentAt < 0)
                            silentAt = start + i;
                        silencePeak = 0.0;
                        silenceFill = 0;
                    }
                }
            }
        }

        if (windowFill > 0)
            loudest = std::max (loudest, windowEnergy / (double) windowLength);

        m.loudnessDb = 10.0 * std::log10 (std::max (loudest, 1e-20));
        m.cpuPercent = 100.0 * cpuSeconds / audioSeconds;
        m.silentAfter = silentAt < 0 ? -1.0 : (double) (silentAt - releaseSample) / kRate;
        m.tailChecked = (double) (start - releaseSample) / kRate;
        return m;
    }

    std::unique_ptr<MoonforgeProcessor> preparedProcessor (Transport& transport)
    {
        auto processor = std::make_unique<MoonforgeProcessor>();
        processor->setPlayHead (&transport);
        processor->setRateAndBufferSizeDetails (kRate, kBlock);
        return processor;
    }

    // Which source modules make sound in this build: each plays a note alone in
    // Source 1. A preset whose sources are all silent here cannot be judged on its
    // sound yet, only on its text.
    struct SourceCensus
    {
        bool sounds[kMaxModuleIndex + 1] {};
    };

    SourceCensus takeSourceCensus()
    {
        SourceCensus census;
        for (int module = 1; module <= getModuleCount ((int) ModuleFamily::source); ++module)
        {
            Transport transport;
            auto processor = preparedProcessor (transport);
            processor->setSlotModule (0, module);
            processor->prepareToPlay (kRate, kBlock);
            census.sounds[module] = play (*processor, transport, notes ({ 60 }, 0.3, 0.0, "a probe"), 0.2).peak > kSilencePeak;
            processor->setPlayHead (nullptr);
        }
        return census;
    }

    struct Result
    {
        int index = 0;
        juce::String name, category;
        Measurement sound;
        bool soundChecked = true, loudnessChecked = true;
        juce::StringArray problems;
    };

    Result check (int index, const SourceCensus& census)
    {
        const auto& preset = getFactoryLibrary().presets.getReference (index);
        Result r;
        r.index = index;
        r.name = preset.name;
        r.category = preset.category;

        {
            MoonforgeProcessor scratch;
            for (const auto& problem : lintPresetText (scratch, preset.text, preset.textLength))
                r.problems.add ("not accepted: " + problem);
        }

        Transport transport;
        auto processor = preparedProcessor (transport);
        processor->loadFactoryPreset (index);
        processor->prepareToPlay (kRate, kBlock);

        int sources = 0, silentSources = 0;
        for (int slot = 0; slot < kFirstSourceSlot + 3; ++slot)
        {
            const int module = processor->getSlotModule (slot);
            const bool on = parameterValue (*processor, getInParameterId (slot)) > 0.5f;
            if (module == 0 || ! on)
                continue;
            ++sources;
            silentSources += census.sounds[juce::jlimit (0, kMaxModuleIndex, module)] ? 0 : 1;
        }
        r.soundChecked = silentSources < sources;
        r.loudnessChecked = silentSources == 0;

        const bool sequencerOn = parameterValue (*processor, "seq_on") > 0.5f;
        const Phrase phrase = phraseFor (preset.category, sequencerOn);
        r.sound = play (*processor, transport, phrase, tailAllowance (*processor));
        processor->setPlayHead (nullptr);

        const auto& m = r.sound;
        if (! m.finite)
            r.problems.add ("output is not finite");
        if (m.peak > kClipPeak)
            r.problems.add ("clips: peak " + juce::String (juce::Decibels::gainToDecibels (m.peak), 1) + " dBFS");
        if (r.soundChecked && m.peak <= kAudiblePeak)
            r.problems.add ("inaudible: peak " + juce::String (juce::Decibels::gainToDecibels (m.peak, -200.0), 1) + " dBFS during " + phrase.description);
        if (r.loudnessChecked && m.peak > kAudiblePeak && (m.loudnessDb < kQuietestLoudnessDb || m.loudnessDb > kLoudestLoudnessDb))
            r.problems.add ("loudness " + juce::String (m.loudnessDb, 1) + " dB outside " + juce::String (kQuietestLoudnessDb) + ".." + juce::String (kLoudestLoudnessDb));
        if (m.silentAfter < 0)
            r.problems.add ("still sounding " + juce::String (m.tailChecked, 1) + " s after the keys went up");
        if (m.allocations > 0)
            r.problems.add (juce::String (m.allocations) + " allocations on the audio thread");

        return r;
    }

    double median (std::vector<double> v)
    {
        if (v.empty())
            return 0.0;
        std::sort (v.begin(), v.end());
        return v[v.size() / 2];
    }
}

namespace
{
    // Checks every command line of a batch file, as it would be compiled in.
    int lintBatchFile (const juce::File& file)
    {
        juce::MemoryBlock data;
        if (! file.loadFileAsData (data))
        {
            std::fprintf (stderr, "quillhaven-presetgate: cannot read %s\n", file.getFullPathName().toRawUTF8());
            return 2;
        }

        FactoryLibrary batch { PresetResourceTable {} };
        batch.parseBatch (static_cast<const char*> (data.getData()), (int) data.getSize());
        int failing = 0;

        for (const auto& preset : batch.presets)
        {
            MoonforgeProcessor scratch;
            const auto problems = lintPresetText (scratch, preset.text, preset.textLength);
            for (const auto& problem : problems)
                std::printf ("%s: not accepted: %s\n", preset.name.toRawUTF8(), problem.toRawUTF8());
            failing += problems.isEmpty() ? 0 : 1;
        }

        std::printf ("%d presets read, %d with lines not accepted\n", batch.presets.size(), failing);
        return failing == 0 ? 0 : 1;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    if (argc == 3 && juce::String (argv[1]) == "--lint")
        return lintBatchFile (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    const int count = getFactoryLibrary().presets.size();
    int from = 0, to = count - 1;
    bool verbose = false;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--from" && i + 1 < argc)
            from = juce::String (argv[++i]).getIntValue();
        else if (arg == "--to" && i + 1 < argc)
            to = juce::String (argv[++i]).getIntValue();
        else if (arg == "--verbose")
            verbose = true;
        else
        {
            std::fprintf (stderr, "usage: quillhaven-presetgate [--from N] [--to M] [--verbose] | --lint FILE.presets\n");
            return 64;
        }
    }
    from = std::max (from, 0);
    to = std::min (to, count - 1);

    const auto census = takeSourceCensus();
    juce::StringArray silentModules;
    for (int module = 1; module <= getModuleCount ((int) ModuleFamily::source); ++module)
        if (! census.sounds[module])
            silentModules.add (findModule (ModuleFamily::source, module)->name);

    std::vector<Result> results;
    int failures = 0, soundUnchecked = 0, loudnessUnchecked = 0;

    for (int i = from; i <= to; ++i)
    {
        results.push_back (check (i, census));
        const auto& r = results.back();
        if (verbose || ! r.problems.isEmpty())
            std::printf ("%4d %-28s %-20s peak %6.1f dBFS, loudness %6.1f dB, cpu %5.2f %%, silent %5.2f s after release%s%s\n", r.index,
                         r.name.toRawUTF8(), r.category.toRawUTF8(), juce::Decibels::gainToDecibels (r.sound.peak, -200.0),
                         r.sound.loudnessDb, r.sound.cpuPercent, r.sound.silentAfter, r.problems.isEmpty() ? "" : ": ",
                         r.problems.joinIntoString ("; ").toRawUTF8());
        failures += r.problems.isEmpty() ? 0 : 1;
        soundUnchecked += r.soundChecked ? 0 : 1;
        loudnessUnchecked += r.loudnessChecked ? 0 : 1;
    }

    std::printf ("\n%-20s %5s  %-26s  %-24s  %s\n", "category", "count", "loudness dB min/med/max", "cpu %% min/med/max", "tail s max");
    for (const auto& category : getFactoryLibrary().categories)
    {
        std::vector<double> loudness, cpu;
        double tail = 0.0;
        for (const auto& r : results)
            if (r.category == category)
            {
                if (r.loudnessChecked)
                    loudness.push_back (r.sound.loudnessDb);
                cpu.push_back (r.sound.cpuPercent);
                tail = std::max (tail, r.sound.silentAfter);
            }
        if (cpu.empty())
            continue;
        if (loudness.empty())
            loudness.push_back (std::nan (""));
        std::printf ("%-20s %5d  %6.1f %6.1f %6.1f        %5.2f %5.2f %5.2f       %5.2f\n", category.toRawUTF8(), (int) cpu.size(),
                     *std::min_element (loudness.begin(), loudness.end()), median (loudness), *std::max_element (loudness.begin(), loudness.end()),
                     *std::min_element (cpu.begin(), cpu.end()), median (cpu), *std::max_element (cpu.begin(), cpu.end()), tail);
    }
    std::printf ("\n%d presets checked, %d failed\n", (int) results.size(), failures);
    if (! silentModules.isEmpty())
        std::printf ("not yet sounding in this build: %s; %d presets checked on their text and tail only, %d more without the loudness window\n",
                     silentModules.joinIntoString (", ").toRawUTF8(), soundUnchecked, loudnessUnchecked - soundUnchecked);
    return failures == 0 ? 0 : 1;
}
