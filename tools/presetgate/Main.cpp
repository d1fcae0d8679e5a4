// The factory library's quality gate. Every preset is loaded into a fresh processor
// and plays a phrase fit for its category at 48 kHz, then single notes; the gate
// checks that every command line is one the runner accepts, that the output is
// finite, audible and unclipped, that its loudness sits at the library's level, that
// it holds up in mono and falls silent after the keys go up, that the audio thread
// never allocates, and that the sound answers for its category and its controls:
// basses carry no weight below hearing, bells ring inharmonic, pads swell, plucks and
// hits strike and die away, velocity plays louder, the mod wheel (and aftertouch,
// where routed) changes the sound. A second pass tells the presets apart by their
// fingerprints.
//
//   quillhaven-presetgate [--from N] [--to M] [--verbose]
//   quillhaven-presetgate --distinct [--parts K] [--verbose]
//   quillhaven-presetgate --lint FILE.presets
//
// It prints one line per failing preset and a table per category, and exits 1 when
// any preset fails. With --distinct it renders every preset at its pitch and a
// semitone higher (in K programs at once) and checks that at least 90 % of them lie
// further from every other preset than from their own transposed render. With
// --lint it only reads a batch file's command lines.

#include "Audition.h"
#include "CommandLint.h"
#include "LibraryLimits.h"
#include "Measures.h"
#include "PluginProcessor.h"
#include "files/AtomicFileWriter.h"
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
    using audition::kRate;

    // The stretch of a phrase that its loudness and image are read from: the keys
    // down and one loudness window past the release, so a note's last moment counts.
    constexpr double kAfterReleaseSeconds = 0.4;
    // A probe is rendered this long past its release.
    constexpr double kProbeTailSeconds = 0.4;
    // Fingerprints read the phrase and a second of its tail.
    constexpr double kFingerprintTailSeconds = 1.0;
    constexpr int kSubSonicFft = 16384; // 2.9 Hz bins: 30 Hz lies clear of a 33 Hz fundamental
    // 11.7 Hz bins: a centroid averages over the whole spectrum, so it can do with a quarter of
    // the resolution used below 30 Hz.
    constexpr int kCentroidFft = 4096;
    // How many child programs share the --distinct renders when --parts is not given.
    constexpr int kDefaultParts = 6;

    // Init and Grub Bass open the library as they always have: their texts are fixed, so
    // the limits on how a sound is voiced (its weight below hearing, its velocity, the
    // mod wheel, which neither routes) are not theirs to meet.
    bool hasFixedText (int index) { return index <= 1; }

    // Adds up over all the takes it is passed to, so in check() the allocation count and the CPU
    // share cover the phrase and the probes together. The function from runner() holds a pointer
    // to the Meter, which must outlive it and stay where it is.
    struct Meter
    {
        int allocations = 0;
        double cpuSeconds = 0.0, audioSeconds = 0.0;

        audition::BlockRunner runner()
        {
            return [this] (MoonforgeProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
            {
                // The clock starts before the guard is set and stops after it is gone, so the
                // guard's own small cost is part of the time. The allocation count is read while
                // the guard is still alive, right after the block, so that the bookkeeping below
                // stays outside it.
                const auto t0 = std::chrono::steady_clock::now();
                {
                    allocguard::Scope guard;
                    processor.processBlock (buffer, midi);
                    allocations += allocguard::count();
                }
                cpuSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();
                // Counted in rendered audio, not in wall time: a block of 256 samples adds 5.33
                // ms.
                audioSeconds += buffer.getNumSamples() / kRate;
            };
        }
    };

    // Marks a measure that was not taken. NaN compares false with any limit, so it cannot raise a
    // problem by itself, and it has to be recognised with std::isnan, not with ==. Column leaves
    // it out and cell() prints it as a dash.
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

    // What check() learns about one preset. The measures start as kNone and stay so where a test
    // does not apply to the category or the preset; the preset passes when problems is empty.
    struct Result
    {
        int index = 0;
        juce::String name, category;
        juce::StringArray tags;
        double peakDb = kNone, loudness = kNone, sideOverMid = kNone, subSonic = kNone, centroid = kNone;
        // silentAfter is in seconds after the release, and -1 means that no silent stretch was
        // found. tailChecked is how long the take ran on past the release, which is the figure
        // reported in that case.
        double silentAfter = -1.0, tailChecked = 0.0, cpuPercent = 0.0;
        double attack = kNone, decay = kNone, heldDb = kNone, inharmonicity = kNone;
        double velocityDb = kNone, velocityBrightening = kNone, wheel = kNone, aftertouch = kNone;
        juce::StringArray problems;
    };

    // Formats plain numbers of all kinds for the messages, seconds and ratios as well as decibels;
    // the caller adds the unit.
    juce::String db (double v, int places = 1) { return juce::String (v, places); }

    // The shared starting point of the single-note takes. The softer and the controller takes copy
    // it and change one field, so a difference from the hard take comes from that field alone.
    audition::Performance probePerformance()
    {
        audition::Performance p;
        p.velocity = limits::kHardVelocity;
        p.tailSeconds = kProbeTailSeconds;
        return p;
    }

    // Lints the preset's text on one processor and plays it on another: first the phrase, while
    // that processor is as loading left it, then the probes, each after a restart. A failed limit
    // adds a line to problems and the checks go on, so one run reports all that is wrong with a
    // preset.
    Result check (int index)
    {
        const auto& preset = getFactoryLibrary().presets.getReference (index);
        const auto& category = preset.category;
        Result r;
        r.index = index;
        r.name = preset.name;
        r.category = category;
        r.tags = preset.tags;

        {
            // Linting runs the commands and so alters the processor. A scratch one keeps that away
            // from the processor that plays, and it is gone before that one is built.
            MoonforgeProcessor scratch;
            for (const auto& problem : lintPresetText (scratch, preset.text, preset.textLength))
                r.problems.add ("not accepted: " + problem);
        }

        Meter meter;
        auto processor = audition::loadedProcessor (index);
        // Asked before anything is played, because the answers choose the phrase and the probe and
        // decide which of the tests below apply.
        const bool sequenced = audition::sequencerOn (*processor);
        const bool played = audition::isPlayed (*processor);
        const bool touch = audition::routesFrom (*processor, RouteSource::aftertouch);

        // The phrase, played until it falls silent.
        const auto phrase = audition::phraseFor (category, sequenced);
        // With untilSilence set, tailSeconds is the longest wait and not a fixed length: the take
        // ends at the first silent stretch, or at the tail the preset's own settings can account
        // for.
        audition::Performance performance;
        performance.untilSilence = true;
        performance.tailSeconds = audition::tailAllowance (*processor);
        const auto take = audition::play (*processor, phrase, performance, meter.runner());
        // 0.4 s is 19200 samples, the length of one momentary loudness window, so the last window
        // measured starts just as the keys go up.
        const auto heard = take.releaseSample + (int64_t) (kAfterReleaseSeconds * kRate);

        // Taken over the whole take, tail included, so that a delay repeat or a build-up after the
        // release can still fail the clipping test. The loudness and the image stop at heard,
        // where the tail would no longer say much about the playing level.
        const double peak = measures::peak (take, 0, take.length());
        // The floor of -200 dB is what a completely silent take reads, in place of minus infinity.
        r.peakDb = juce::Decibels::gainToDecibels (peak, -200.0);
        r.loudness = measures::loudestMomentary (take, 0, heard);
        r.sideOverMid = measures::sideOverMid (take, 0, heard);
        r.centroid = measures::spectrum (take, 0, heard, kCentroidFft).centroid();
        r.silentAfter = take.silentSample < 0 ? -1.0 : (double) (take.silentSample - take.releaseSample) / kRate;
        r.tailChecked = take.secondsAfterRelease();

        // Needs a test of its own: a NaN that found its way into the measures would compare false
        // with the limits below and pass them.
        if (! take.finite)
            r.problems.add ("output is not finite");
        // A peak of exactly 1.0 still passes here, while a peak of exactly 0.01 fails the
        // audibility test that follows.
        if (peak > limits::kClipPeak)
            r.problems.add ("clips: peak " + db (r.peakDb) + " dBFS");
        if (peak <= limits::kAudiblePeak)
            r.problems.add ("inaudible: peak " + db (r.peakDb) + " dBFS during " + phrase.description);
        // Works in both directions. With a level of -20 and a tolerance of 4, anything from -24 to
        // -16 LUFS is accepted, both ends included.
        if (std::abs (r.loudness - limits::kLibraryLoudness) > limits::kLoudnessTolerance)
            r.problems.add ("loudness " + db (r.loudness) + " LUFS, more than " + db (limits::kLoudnessTolerance, 0)
                            + " dB from " + db (limits::kLibraryLoudness, 0));
        // Equal side and mid energy already fails, since the limit asks for less side than mid.
        if (r.sideOverMid >= limits::kMaxSideOverMid)
            r.problems.add ("side over mid " + db (r.sideOverMid, 2) + ": thin in mono");
        if (r.silentAfter < 0)
            r.problems.add ("still sounding " + db (r.tailChecked) + " s after the keys went up");

        if (category == "Bass" && ! hasFixedText (index))
        {
            // Read with the longer transform, because the coarse one's bins are too wide to part
            // 30 Hz from a low fundamental. In the other categories the field stays kNone and its
            // column shows a dash.
            r.subSonic = measures::spectrum (take, 0, heard, kSubSonicFft).shareBelow (limits::kSubSonicHz);
            if (r.subSonic > limits::kMaxSubSonicShare)
                r.problems.add (db (100.0 * r.subSonic, 0) + " % of the energy below " + db (limits::kSubSonicHz, 0) + " Hz");
        }

        // One note at velocity 120: the envelope and the partials.
        const auto probe = audition::probeFor (category, sequenced);
        const auto probePlay = probePerformance();
        // Restarting first keeps the previous take's ringing voices, delay repeats and controller
        // positions out of this one. The probes run through the same meter as the phrase, so their
        // allocations and time count too.
        const auto playProbe = [&] (const audition::Performance& how)
        {
            audition::restart (*processor);
            return audition::play (*processor, probe, how, meter.runner());
        };
        // This take is used four times: for the envelope, for the partials, as the loud side of
        // the velocity test and as the still side of the controller tests. All of them rely on its
        // having been played with probePlay unchanged.
        const auto hard = playProbe (probePlay);
        const auto envelope = measures::envelope (hard);
        r.attack = envelope.attackSeconds;
        // A note that does not decay has no decay time to show, so it is left out of the table's
        // column instead of entering it as a number.
        r.decay = envelope.decays ? envelope.decaySeconds : kNone;
        r.heldDb = envelope.heldDb;

        // The envelope windows describe a single note. A preset with its sequencer on has a key
        // held while the pattern runs, so its attack and decay would be those of the steps; both
        // envelope tests leave it out.
        if (! sequenced && category == "Pads")
        {
            if (r.attack < limits::kPadAttackMinSeconds || r.attack > limits::kPadAttackMaxSeconds)
                r.problems.add ("pad attack " + db (r.attack, 3) + " s outside " + db (limits::kPadAttackMinSeconds, 2) + ".."
                                + db (limits::kPadAttackMaxSeconds, 1) + " s");
            // heldDb is negative when the level drops, so -15 fails the limit of -12 and is
            // reported with its sign turned, as a fall of 15.0 dB.
            if (r.heldDb < limits::kPadHeldMinDb)
                r.problems.add ("pad falls " + db (-r.heldDb) + " dB while held");
        }
        const bool struck = category == "Plucks" || category == "Percussion";
        if (! sequenced && struck)
        {
            // Hits get the tighter windows: 10 ms to strike against 15 ms for plucks, and 0.02 to
            // 2.0 s to die away against 0.08 to 2.5 s.
            const bool hit = category == "Percussion";
            const double maxAttack = hit ? limits::kHitAttackMaxSeconds : limits::kPluckAttackMaxSeconds;
            const double minDecay = hit ? limits::kHitDecayMinSeconds : limits::kPluckDecayMinSeconds;
            const double maxDecay = hit ? limits::kHitDecayMaxSeconds : limits::kPluckDecayMaxSeconds;
            if (r.attack > maxAttack)
                r.problems.add ("attack " + db (r.attack, 3) + " s, slower than " + db (maxAttack, 3) + " s");
            // decays is asked first, as decaySeconds says something only when the note does die
            // away. A struck sound that holds its level fails here and is reported as "never".
            if (! envelope.decays || envelope.decaySeconds < minDecay || envelope.decaySeconds > maxDecay)
                r.problems.add ("decay to -20 dB " + (envelope.decays ? db (envelope.decaySeconds, 2) + " s" : juce::String ("never"))
                                + ", outside " + db (minDecay, 2) + ".." + db (maxDecay, 1) + " s");
        }

        if (category == "Bells and metal")
        {
            // The reference is the equal-tempered pitch of the probe's note, which holds because
            // the probe is played without transposition. Unlike the envelope tests, this one also
            // covers sequenced presets.
            r.inharmonicity = measures::inharmonicity (hard, juce::MidiMessage::getMidiNoteInHertz (audition::probeNote (category)));
            if (r.inharmonicity < limits::kMinInharmonicity)
                r.problems.add ("partials nearly harmonic: " + db (r.inharmonicity, 3));
        }

        // Velocity 40 against 120.
        if (played)
        {
            // A copy of the hard performance with the velocity alone changed, so both takes have
            // the same notes, length and tail.
            auto softPlay = probePlay;
            softPlay.velocity = limits::kSoftVelocity;
            const auto soft = playProbe (softPlay);
            // A difference of two loudness readings is a level ratio in dB: -18 LUFS hard against
            // -26 soft gives 8 dB and meets the limit of 6.
            r.velocityDb = measures::loudestMomentary (hard, 0, hard.length()) - measures::loudestMomentary (soft, 0, soft.length());
            // The ratio of the two centroids, above 1 when the harder note is brighter. The floor
            // of 1 Hz keeps a silent soft take from dividing by zero. No preset fails on this
            // figure; it feeds the table's bright share.
            r.velocityBrightening = measures::spectrum (hard, 0, hard.length(), kCentroidFft).centroid()
                                  / std::max (1.0, measures::spectrum (soft, 0, soft.length(), kCentroidFft).centroid());
            // An organ speaks alike at every velocity by design: its velocity weight is 0.
            const bool organ = audition::parameterValue (*processor, "amp_vel") == 0.0f;
            // Organs and the two fixed texts are excused from the limit but not from the
            // measurement, so their figures still enter the table and can set a category's
            // minimum.
            if (! organ && ! hasFixedText (index) && r.velocityDb < limits::kMinVelocityRangeDb)
                r.problems.add ("velocity 40 to 120 only " + db (r.velocityDb) + " dB");
        }

        // The controllers, each fully up against the same note with them down.
        const auto reference = measures::fingerprint (hard, 0, hard.length());
        // Replays the probe with one controller fully up and returns how far the sound moved from
        // the hard take, in dB.
        const auto controllerDistance = [&] (bool wheel)
        {
            // Both branches name a float field of the same object, so the conditional is an lvalue
            // and the assignment lands in the chosen field, leaving the other at 0.
            auto moved = probePlay;
            (wheel ? moved.wheel : moved.aftertouch) = 1.0f;
            const auto movedTake = playProbe (moved);
            // The moved take's print is made with the still take's reference handed in, so the two
            // are tied to one reference before they are compared.
            return measures::heardDistance (reference, measures::fingerprint (movedTake, 0, movedTake.length(), &reference.reference));
        };
        if (! hasFixedText (index))
        {
            // Measured on all presets but the two fixed ones, whether or not they route the wheel:
            // one that ignores it comes out as a small distance and fails.
            r.wheel = controllerDistance (true);
            if (r.wheel < limits::kMinControllerDistanceDb)
                r.problems.add ("the mod wheel moves the sound only " + db (r.wheel, 2) + " dB");
        }
        // Aftertouch is tested only where a route starts from it, so for the other presets the
        // field stays kNone and costs no extra take.
        if (touch)
        {
            r.aftertouch = controllerDistance (false);
            if (r.aftertouch < limits::kMinControllerDistanceDb)
                r.problems.add ("aftertouch moves the sound only " + db (r.aftertouch, 2) + " dB");
        }

        // Processing time as a share of the audio it made: 2 s of work for 40 s of sound is 5 %.
        // The tiny floor guards the division when no audio was counted.
        r.cpuPercent = 100.0 * meter.cpuSeconds / std::max (1e-9, meter.audioSeconds);
        // Checked last because the meter has been counting through all the takes above.
        if (meter.allocations > 0)
            r.problems.add (juce::String (meter.allocations) + " allocations on the audio thread");
        return r;
    }

    //==========================================================================
    // Summaries of one column over a category's presets, the missing ones left out.
    struct Column
    {
        std::vector<double> values;

        // NaN has to be kept out here: it has no place in an ordering, so std::sort and the min
        // and max searches could not be relied on with one among the values.
        void add (double v) { if (! std::isnan (v)) values.push_back (v); }
        bool empty() const { return values.empty(); }
        double min() const { return empty() ? kNone : *std::min_element (values.begin(), values.end()); }
        double max() const { return empty() ? kNone : *std::max_element (values.begin(), values.end()); }
        double median() const
        {
            if (empty())
                return kNone;
            // Sorts a copy, leaving the values in the order they were added. With an even count
            // the upper of the two middle values is returned: 1, 2, 3, 4 gives 3.
            auto v = values;
            std::sort (v.begin(), v.end());
            return v[v.size() / 2];
        }
    };

    // Pads on the left to line the figures up, and does not cut a value that is wider than its
    // column.
    juce::String cell (double v, int width, int places)
    {
        return (std::isnan (v) ? juce::String ("-") : juce::String (v, places)).paddedLeft (' ', width);
    }

    // Goes through the library's categories in their own order and gathers each one's results
    // afresh. With --from and --to the results may cover part of the library, so a category with
    // nothing in it is passed over.
    void printTable (const std::vector<Result>& results)
    {
        std::printf ("\n%-20s %4s | %-17s %6s %5s %5s | %-11s %-11s %5s | %-11s %5s | %-10s %5s | %-10s %-6s %6s %5s\n",
                     "category", "n", "loud LUFS min/max", "peak", "s/m", "<30Hz", "attack s", "decay s", "inh",
                     "vel dB", "bright", "wheel dB", "touch", "centroid", "B/D", "cpu %", "tail");
        std::printf ("%-20s %4s | %-17s %6s %5s %5s | %-11s %-11s %5s | %-11s %5s | %-10s %5s | %-10s %-6s %6s %5s\n",
                     "", "", "", "max", "max", "max", "min/max", "min/max", "min", "min/med", "share", "min/med", "min",
                     "median Hz", "B/D", "med", "max s");

        for (const auto& category : getFactoryLibrary().categories)
        {
            Column loud, peak, sideMid, sub, attack, decay, inharm, velocity, wheel, touch, centroid, bright, dark, cpu, tail;
            int count = 0, brightened = 0, velocityChecked = 0;
            for (const auto& r : results)
            {
                if (r.category != category)
                    continue;
                ++count;
                loud.add (r.loudness); peak.add (r.peakDb); sideMid.add (r.sideOverMid); sub.add (r.subSonic);
                attack.add (r.attack); decay.add (r.decay); inharm.add (r.inharmonicity); velocity.add (r.velocityDb);
                wheel.add (r.wheel); touch.add (r.aftertouch); centroid.add (r.centroid); cpu.add (r.cpuPercent);
                tail.add (r.silentAfter);
                // The centroids of the tagged presets are gathered apart from the category's own,
                // to show whether the BRIGHT ones really sit above its median and the DARK ones
                // below. A preset with neither tag counts in the category's median alone.
                if (r.tags.contains ("BRIGHT")) bright.add (r.centroid);
                if (r.tags.contains ("DARK")) dark.add (r.centroid);
                // Only presets that had the velocity test enter the share. Without this check a
                // missing ratio would compare false and be counted as a preset that did not
                // brighten.
                if (! std::isnan (r.velocityBrightening))
                {
                    ++velocityChecked;
                    brightened += r.velocityBrightening >= limits::kBrighterRatio ? 1 : 0;
                }
            }
            if (count == 0)
                continue;
            const double brightShare = velocityChecked > 0 ? (double) brightened / velocityChecked : kNone;
            // A category without BRIGHT or DARK presets has no median for them, and the missing
            // value is carried through to a dash.
            const auto ratio = [] (double a, double b) { return std::isnan (a) || std::isnan (b) ? kNone : a / b; };
            // Two cells share a heading where a column shows two figures: 8 + 1 + 8 characters
            // fill the 17 of the loudness column. Each toRawUTF8 pointer belongs to a temporary
            // string that lives until the call ends, so the cells must stay inside this one
            // statement.
            std::printf ("%-20s %4d | %s %s %s %s %s | %s %s %s %s %s | %s %s %s | %s %s %s | %s %s %s %s %s\n",
                         category.toRawUTF8(), count,
                         cell (loud.min(), 8, 1).toRawUTF8(), cell (loud.max(), 8, 1).toRawUTF8(), cell (peak.max(), 6, 1).toRawUTF8(),
                         cell (sideMid.max(), 5, 2).toRawUTF8(), cell (sub.max(), 5, 3).toRawUTF8(),
                         cell (attack.min(), 5, 3).toRawUTF8(), cell (attack.max(), 5, 2).toRawUTF8(),
                         cell (decay.min(), 5, 2).toRawUTF8(), cell (decay.max(), 5, 2).toRawUTF8(), cell (inharm.min(), 5, 3).toRawUTF8(),
                         cell (velocity.min(), 5, 1).toRawUTF8(), cell (velocity.median(), 5, 1).toRawUTF8(), cell (brightShare, 5, 2).toRawUTF8(),
                         cell (wheel.min(), 4, 1).toRawUTF8(), cell (wheel.median(), 5, 1).toRawUTF8(), cell (touch.min(), 5, 1).toRawUTF8(),
                         cell (centroid.median(), 10, 0).toRawUTF8(),
                         cell (ratio (bright.median(), centroid.median()), 3, 1).toRawUTF8(), cell (ratio (dark.median(), centroid.median()), 3, 1).toRawUTF8(),
                         cell (cpu.median(), 5, 2).toRawUTF8(), cell (tail.max(), 5, 1).toRawUTF8());
        }
        // The legend is filled from the limits, so it follows when one of them changes. The peak
        // is the exception: its 0.0 is written out as the dBFS value of kClipPeak and has to be
        // changed along with it.
        std::printf ("\nlimits: loudness %.0f +/- %.0f LUFS (loudest 400 ms), peak <= %.0f dBFS, side/mid < %.0f, Bass below %.0f Hz <= %.0f %%,\n"
                     "Bells and metal inharmonicity >= %.2f, Pads attack %.2f..%.1f s and held >= %.0f dB, Plucks attack <= %.3f s and\n"
                     "decay to -20 dB %.2f..%.1f s, Percussion attack <= %.3f s and decay %.2f..%.1f s (not sequenced), velocity %d to %d\n"
                     ">= %.0f dB on played presets but organs (velocity weight 0), mod wheel and routed aftertouch >= %.1f dB (fingerprint distance, heard cells). B/D: the median\n"
                     "centroid of the BRIGHT and of the DARK presets over the category's median; bright share: played presets whose\n"
                     "centroid rises %.0f %% or more from velocity 40 to 120.\n",
                     limits::kLibraryLoudness, limits::kLoudnessTolerance, 0.0, limits::kMaxSideOverMid, limits::kSubSonicHz,
                     100.0 * limits::kMaxSubSonicShare, limits::kMinInharmonicity, limits::kPadAttackMinSeconds,
                     limits::kPadAttackMaxSeconds, limits::kPadHeldMinDb, limits::kPluckAttackMaxSeconds, limits::kPluckDecayMinSeconds,
                     limits::kPluckDecayMaxSeconds, limits::kHitAttackMaxSeconds, limits::kHitDecayMinSeconds, limits::kHitDecayMaxSeconds,
                     limits::kSoftVelocity, limits::kHardVelocity, limits::kMinVelocityRangeDb, limits::kMinControllerDistanceDb,
                     100.0 * (limits::kBrighterRatio - 1.0));
    }

    //==========================================================================
    // The fingerprint pass. Each preset's phrase is rendered with a second of tail, at
    // its pitch and a semitone up; the renders of a range are written to a file by a
    // child program and read back whole.
    audition::Take phraseTake (MoonforgeProcessor& processor, const juce::String& category, int transpose)
    {
        // The tail is a fixed second and not played until silence, so the length of a take depends
        // on the phrase alone and a preset's two renders are equally long.
        audition::Performance performance;
        performance.transpose = transpose;
        performance.tailSeconds = kFingerprintTailSeconds;
        return audition::play (processor, audition::phraseFor (category, audition::sequencerOn (processor)), performance);
    }

    // The child program's half of the pass. For each preset it stores two records, at pitch and
    // then a semitone up; a record is the frame count followed by the cells as raw floats.
    // readFingerprints() has to mirror this layout, and the floats are in the machine's own byte
    // order because the same program reads them back.
    bool writeFingerprints (int from, int to, const juce::File& file)
    {
        juce::MemoryOutputStream out;
        for (int i = from; i <= to; ++i)
        {
            auto processor = audition::loadedProcessor (i);
            for (int transpose : { 0, 1 })
            {
                // The processor is loaded once for both renders, and the restart makes the second
                // begin from the same state as the first.
                audition::restart (*processor);
                const auto take = phraseTake (*processor, getFactoryLibrary().presets.getReference (i).category, transpose);
                const auto print = measures::fingerprint (take, 0, take.length());
                out.writeInt (print.frames());
                out.write (print.cells.data(), print.cells.size() * sizeof (float));
            }
        }
        return writeFileSafely (file, out.getData(), out.getDataSize()).ok;
    }

    // Appends to prints, so the caller must read the parts in preset order. On false some prints
    // may already have been added, and the caller gives up on the whole pass.
    bool readFingerprints (const juce::File& file, int count, std::vector<measures::Fingerprint>& prints)
    {
        juce::MemoryBlock data;
        if (! file.loadFileAsData (data))
            return false;
        // Reads straight from data without copying it, so data has to stay alive as long as the
        // stream.
        juce::MemoryInputStream in (data, false);
        for (int i = 0; i < 2 * count; ++i)
        {
            const int frames = in.readInt();
            measures::Fingerprint print;
            // A negative count would turn into an enormous size when cast, so it is raised to 0
            // for the resize and refused just below.
            print.cells.resize ((size_t) std::max (0, frames) * measures::Fingerprint::kColumns);
            const auto bytes = (int) (print.cells.size() * sizeof (float));
            if (frames < 0 || in.read (print.cells.data(), bytes) != bytes)
                return false;
            prints.push_back (std::move (print));
        }
        // Bytes left over mean that the file holds more than the expected range of presets, which
        // would shift the prints read after it.
        return in.isExhausted();
    }

    // What a preset's text holds, for telling two presets apart in words: the first
    // clause of its "about" (what the recipe made), the module of every slot it puts
    // one into, and its other command lines.
    struct PresetLines
    {
        juce::String about;
        // Keyed by slot: a later put line for the same slot replaces the earlier one, as it does
        // in the rack.
        std::map<int, juce::String> modules;
        juce::StringArray commands;
    };

    // Cuts a line at its first space instead of into tokens, since the commands are later compared
    // as whole lines. "about:" has to be tested before the general colon case, which would
    // otherwise skip it; from "about: warm saw; slow" it keeps "warm saw".
    PresetLines linesOf (const FactoryPreset& preset)
    {
        PresetLines out;
        juce::StringArray lines;
        lines.addLines (juce::String::fromUTF8 (preset.text, preset.textLength));
        for (auto line : lines)
        {
            line = line.trim();
            if (line.isEmpty() || line.startsWithChar ('#'))
                continue;
            const auto word = line.upToFirstOccurrenceOf (" ", false, false);
            if (word == "about:")
                out.about = line.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (";", false, false);
            else if (word.endsWithChar (':'))
                continue;
            else if (word == "put")
            {
                // For "put 3 x" the rest is "3 x": getIntValue stops at the space and gives slot
                // 3, and what follows the space is the module.
                const auto rest = line.fromFirstOccurrenceOf (" ", false, false);
                out.modules[rest.getIntValue()] = rest.fromFirstOccurrenceOf (" ", false, false);
            }
            else
                out.commands.add (line);
        }
        return out;
    }

    // How two presets' texts differ: the slots whose modules differ, then how many
    // command lines of each kind (knob, route, param ...) one holds that the other lacks.
    juce::String differences (const PresetLines& a, const PresetLines& b)
    {
        juce::StringArray slots;
        // Used as an ordered set: it joins the slots named on either side, each once and in
        // ascending order.
        std::map<int, bool> seen;
        for (const auto* side : { &a, &b })
            for (const auto& [slot, module] : side->modules)
                seen[slot] = true;
        for (const auto& entry : seen)
        {
            const int slot = entry.first;
            const auto moduleOf = [slot] (const PresetLines& p)
            {
                // A slot without a put line keeps what it had to begin with and is called "home",
                // so it differs from a slot that names a module.
                const auto found = p.modules.find (slot);
                return found == p.modules.end() ? juce::String ("home") : found->second;
            };
            if (moduleOf (a) != moduleOf (b))
                slots.add ("slot " + juce::String (slot) + " " + moduleOf (a) + "/" + moduleOf (b));
        }

        // Lines are compared as whole text, in both directions. "knob 3 0 0.5" on one side against
        // "knob 3 0 0.6" on the other therefore counts as two differing lines, shown as "knob 2".
        std::map<juce::String, int> kinds;
        int differing = 0;
        for (const auto* side : { &a, &b })
        {
            const auto& other = side == &a ? b : a;
            for (const auto& line : side->commands)
                if (! other.commands.contains (line))
                {
                    ++kinds[line.upToFirstOccurrenceOf (" ", false, false)];
                    ++differing;
                }
        }
        juce::StringArray lineKinds;
        for (const auto& [kind, n] : kinds)
            lineKinds.add (kind + " " + juce::String (n));

        // distinctPass() counts the clashes that share a rack by looking for "same rack" at the
        // start of this string, so the wording and its place must stay in step with that test.
        return (slots.isEmpty() ? juce::String ("same rack") : "rack " + slots.joinIntoString (", ")) + "; "
             + juce::String (differing) + " of " + juce::String (a.commands.size() + b.commands.size()) + " lines apart"
             + (lineKinds.isEmpty() ? juce::String() : " (" + lineKinds.joinIntoString (", ") + ")");
    }

    // Starts this same program once per part, gathers the prints in preset order, then compares
    // each preset with all the others. Returns 0 when enough presets are distinct, 1 when too few
    // are, and 2 when a part cannot be started or fails.
    int distinctPass (int parts, bool verbose)
    {
        const int count = getFactoryLibrary().presets.size();
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        juce::TemporaryFile scratchFolder;
        const auto folder = scratchFolder.getFile();
        folder.createDirectory();

        std::vector<std::unique_ptr<juce::ChildProcess>> children;
        std::vector<juce::File> files;
        for (int part = 0; part < parts; ++part)
        {
            // Multiplying before the whole-number division spreads the remainder: 100 presets in 6
            // parts give 0..15, 16..32, 33..49, 50..65, 66..82 and 83..99. Each part ends one
            // short of the next one's start, so there are no gaps or overlaps.
            const int from = part * count / parts, to = (part + 1) * count / parts - 1;
            files.push_back (folder.getChildFile ("part" + juce::String (part)));
            // Held by pointer because a ChildProcess cannot be copied. All the parts are started
            // before the first is waited for, which is what lets them run side by side.
            children.push_back (std::make_unique<juce::ChildProcess>());
            if (! children.back()->start (juce::StringArray { self.getFullPathName(), "--fingerprints", juce::String (from),
                                                              juce::String (to), files.back().getFullPathName() }))
            {
                std::fprintf (stderr, "quillhaven-presetgate: cannot start a fingerprint part\n");
                return 2;
            }
        }

        // Since the parts are read in order, preset i has its own pitch at 2 * i and its
        // transposed render at 2 * i + 1. The comparisons below depend on that.
        std::vector<measures::Fingerprint> prints; // two per preset: at its pitch, a semitone up
        for (int part = 0; part < parts; ++part)
        {
            // The same split as when the parts were started; the two must agree, or the number of
            // prints expected from a file would be wrong.
            const int from = part * count / parts, to = (part + 1) * count / parts - 1;
            // Reading the output to its end comes before the wait, so a child with much to say is
            // not stuck on a full pipe. The file is read only once the child has finished with
            // exit code 0.
            const auto output = children[(size_t) part]->readAllProcessOutput();
            if (! children[(size_t) part]->waitForProcessToFinish (-1) || children[(size_t) part]->getExitCode() != 0
                || ! readFingerprints (files[(size_t) part], to - from + 1, prints))
            {
                std::fprintf (stderr, "quillhaven-presetgate: fingerprint part %d failed: %s\n", part, output.toRawUTF8());
                folder.deleteRecursively();
                return 2;
            }
        }
        folder.deleteRecursively();

        std::map<juce::String, std::pair<int, int>> perCategory; // distinct, all
        std::map<juce::String, int> clashes; // by "category / the nearest preset's category"
        int distinct = 0, sameRack = 0;
        double selfSum = 0.0, nearestSum = 0.0;
        for (int i = 0; i < count; ++i)
        {
            const auto& a = prints[(size_t) (2 * i)];
            // The yardstick is the preset's own: how far its sound moves when only the pitch
            // shifts by a semitone.
            const double selfDistance = measures::distance (a, prints[(size_t) (2 * i + 1)]);
            double nearest = 1e9;
            int nearestIndex = -1;
            for (int j = 0; j < count; ++j)
                if (j != i)
                {
                    // Compared with the others at their written pitch; the transposed renders
                    // serve only as each preset's own yardstick.
                    const double d = measures::distance (a, prints[(size_t) (2 * j)]);
                    if (d < nearest)
                    {
                        nearest = d;
                        nearestIndex = j;
                    }
                }

            const auto& preset = getFactoryLibrary().presets.getReference (i);
            // A tie counts as not apart. Two presets that sound the same are at distance 0 from
            // each other, so neither can be distinct.
            const bool apart = nearest > selfDistance;
            distinct += apart ? 1 : 0;
            selfSum += selfDistance;
            nearestSum += nearest;
            auto& tally = perCategory[preset.category];
            tally.first += apart ? 1 : 0;
            ++tally.second;
            const auto& other = getFactoryLibrary().presets.getReference (nearestIndex);
            if (! apart)
            {
                // The texts are taken apart only for a clash, to show whether two close sounds
                // come from the same rack or from different ones.
                const auto mine = linesOf (preset), theirs = linesOf (other);
                const auto apartBy = differences (mine, theirs);
                ++clashes[preset.category + " / " + other.category];
                sameRack += apartBy.startsWith ("same rack") ? 1 : 0;
                std::printf ("%4d %-28s %-20s a semitone up %5.2f dB, nearest %5.2f dB: %d %s (%s), closer than its own semitone\n"
                             "       \"%s\" / \"%s\"\n       %s\n",
                             i, preset.name.toRawUTF8(), preset.category.toRawUTF8(), selfDistance, nearest, nearestIndex,
                             other.name.toRawUTF8(), other.category.toRawUTF8(), mine.about.toRawUTF8(), theirs.about.toRawUTF8(),
                             apartBy.toRawUTF8());
            }
            else if (verbose)
                std::printf ("%4d %-28s %-20s a semitone up %5.2f dB, nearest %5.2f dB: %d %s (%s)\n", i, preset.name.toRawUTF8(),
                             preset.category.toRawUTF8(), selfDistance, nearest, nearestIndex, other.name.toRawUTF8(),
                             other.category.toRawUTF8());
        }

        if (! clashes.empty())
        {
            std::printf ("\n%d presets lie closer to another than to their own semitone, %d of them with the same rack; by category and "
                         "the nearest one's category:\n", count - distinct, sameRack);
            for (const auto& [pair, n] : clashes)
                std::printf ("  %-44s %4d\n", pair.toRawUTF8(), n);
        }

        std::printf ("\n%-20s %5s %9s\n", "category", "n", "distinct");
        // Follows the library's order instead of the map's alphabetical one. The count test also
        // keeps operator[] from adding an empty tally, whose total of 0 would be divided by.
        for (const auto& category : getFactoryLibrary().categories)
            if (perCategory.count (category) > 0)
            {
                const auto& [apart, all] = perCategory[category];
                std::printf ("%-20s %5d %8.1f%%\n", category.toRawUTF8(), all, 100.0 * apart / all);
            }
        // The limit itself passes: with 200 presets, 180 distinct ones give 0.9 and are enough,
        // 179 are not.
        const double share = (double) distinct / count;
        std::printf ("\n%d of %d presets (%.1f %%) lie further from every other preset than from their own render a semitone higher "
                     "(limit %.0f %%); mean distance a semitone up %.2f dB, to the nearest other preset %.2f dB\n",
                     distinct, count, 100.0 * share, 100.0 * limits::kMinDistinctShare, selfSum / count, nearestSum / count);
        if (share < limits::kMinDistinctShare)
        {
            std::printf ("distinct share %.1f %% is under the limit of %.0f %%: FAILED\n", 100.0 * share, 100.0 * limits::kMinDistinctShare);
            return 1;
        }
        return 0;
    }

    //==========================================================================
    // Checks every command line of a batch file, as it would be compiled in.
    int lintBatchFile (const juce::File& file)
    {
        juce::MemoryBlock data;
        if (! file.loadFileAsData (data))
        {
            std::fprintf (stderr, "quillhaven-presetgate: cannot read %s\n", file.getFullPathName().toRawUTF8());
            return 2;
        }

        // Built on an empty resource table instead of the compiled-in one, and filled by parsing
        // the batch file.
        FactoryLibrary batch { PresetResourceTable {} };
        batch.parseBatch (static_cast<const char*> (data.getData()), (int) data.getSize());
        int failing = 0;

        for (const auto& preset : batch.presets)
        {
            // A fresh processor for each preset, because the commands of one would leave its
            // modules in place for the next one's lines to be judged against.
            MoonforgeProcessor scratch;
            const auto problems = lintPresetText (scratch, preset.text, preset.textLength);
            for (const auto& problem : problems)
                std::printf ("%s: not accepted: %s\n", preset.name.toRawUTF8(), problem.toRawUTF8());
            // Counts presets and not lines, so a preset with five bad lines adds one.
            failing += problems.isEmpty() ? 0 : 1;
        }

        std::printf ("%d presets read, %d with lines not accepted\n", batch.presets.size(), failing);
        return failing == 0 ? 0 : 1;
    }

    // Measures that were not taken are printed as nan here, not as the table's dash, and a silent
    // time of -1.00 means that the sound had not died away. The problems follow after a colon when
    // there are any.
    void printResult (const Result& r)
    {
        std::printf ("%4d %-28s %-20s loud %6.1f, peak %6.1f, s/m %4.2f, centroid %6.0f, attack %5.3f, decay %5.2f, vel %5.1f, "
                     "wheel %5.1f, touch %5.1f, inh %5.3f, <30Hz %5.3f, cpu %5.2f %%, silent %5.2f s%s%s\n",
                     r.index, r.name.toRawUTF8(), r.category.toRawUTF8(), r.loudness, r.peakDb, r.sideOverMid, r.centroid,
                     r.attack, r.decay, r.velocityDb, r.wheel, r.aftertouch, r.inharmonicity, r.subSonic, r.cpuPercent,
                     r.silentAfter, r.problems.isEmpty() ? "" : ": ", r.problems.joinIntoString ("; ").toRawUTF8());
    }
}

// Picks one of the modes and returns its exit code: 0 when all is well, 1 when presets miss a
// limit, 2 when a file or a child program fails, 64 when the arguments make no sense.
int main (int argc, char** argv)
{
    // Set up ahead of the modes below and torn down after them, because they build processors that
    // rely on JUCE being initialised.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::String usage = "usage: quillhaven-presetgate [--from N] [--to M] [--verbose] | --distinct [--parts K] [--verbose] | --lint FILE.presets\n";

    // Matches only this exact shape. With the file name missing, or with further arguments, --lint
    // falls through to the loop below, which does not know it and prints the usage.
    if (argc == 3 && juce::String (argv[1]) == "--lint")
        return lintBatchFile (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    const int count = getFactoryLibrary().presets.size();
    // The mode that distinctPass() starts its children in, left out of the usage text. The parent
    // takes any exit code but 0 as a failed part.
    if (argc == 5 && juce::String (argv[1]) == "--fingerprints")
        return writeFingerprints (std::max (0, juce::String (argv[2]).getIntValue()), std::min (count - 1, juce::String (argv[3]).getIntValue()),
                                  juce::File::getCurrentWorkingDirectory().getChildFile (argv[4])) ? 0 : 2;

    int from = 0, to = count - 1, parts = kDefaultParts;
    bool verbose = false, distinct = false;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        // An option that ends the line without its value fails the i + 1 test and drops to the
        // usage message. The part count is held to 1..32, so "--parts 0" becomes 1 and cannot
        // cause a division by zero later.
        if (arg == "--from" && i + 1 < argc)
            from = juce::String (argv[++i]).getIntValue();
        else if (arg == "--to" && i + 1 < argc)
            to = juce::String (argv[++i]).getIntValue();
        else if (arg == "--parts" && i + 1 < argc)
            parts = juce::jlimit (1, 32, juce::String (argv[++i]).getIntValue());
        else if (arg == "--verbose")
            verbose = true;
        else if (arg == "--distinct")
            distinct = true;
        else
        {
            std::fputs (usage.toRawUTF8(), stderr);
            return 64;
        }
    }

    // Covers the whole library: --from and --to have no effect in this mode.
    if (distinct)
        return distinctPass (parts, verbose);

    // Brings the range inside the library: with 120 presets, "--from 90 --to 9999" checks 90 to
    // 119.
    from = std::max (from, 0);
    to = std::min (to, count - 1);

    std::vector<Result> results;
    int failures = 0;
    for (int i = from; i <= to; ++i)
    {
        results.push_back (check (i));
        // A reference into the vector, good only until the next push_back may move the results, so
        // it is taken anew in each round.
        const auto& r = results.back();
        if (verbose || ! r.problems.isEmpty())
            printResult (r);
        failures += r.problems.isEmpty() ? 0 : 1;
    }

    // The table needs all the results for its minima and medians, so it comes after the lines
    // printed for single presets.
    printTable (results);
    std::printf ("\n%d presets checked, %d failed\n", (int) results.size(), failures);
    return failures == 0 ? 0 : 1;
}
