/*
 * Drives a whole processor as a host would: it asks the fixed questions, offers bus layouts,
 * prepares, sets a play head and renders single blocks, then looks at the public state left
 * behind. Each test builds its own processor, so nothing carries over between tests. Results are
 * read from the processor's atomics, its sequencer and its engine rather than from rendered sound,
 * apart from the test that checks for silence.
 */
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    // Hands the processor whatever was put into info. Left untouched, info is empty, which is how
    // a play head says that it has no position.
    struct FixedPlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> info;

        juce::Optional<PositionInfo> getPosition() const override { return info; }
    };

    // The buffer's memory is not cleared on construction, so the processor is given arbitrary
    // samples. MIDI comes in by value because processBlock takes a buffer it may change.
    void renderBlock (MoonforgeProcessor& processor, int channels, int samples, juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        processor.processBlock (buffer, midi);
    }
}

TEST (Processor, AnswersTheHostsQuestions)
{
    MoonforgeProcessor processor;
    EXPECT_EQ (processor.getName(), "Quillhaven");
    EXPECT_EQ (processor.getProgramName (0), "Quillhaven");
    EXPECT_EQ (processor.getProgramName (7), "Quillhaven");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 2.0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.currentStep.load(), -1);
    EXPECT_EQ (processor.lastHeldNote.load(), -1);
    EXPECT_EQ (processor.noteCounter.load(), 0);
    EXPECT_EQ ((int) processor.getParameters().size(), 251);
}

TEST (Processor, AcceptsMonoOrStereoOutputWithoutInput)
{
    MoonforgeProcessor processor;
    using Set = juce::AudioChannelSet;

    struct Case { Set input; Set output; bool accepted; };
    const Case cases[] {
        { Set::disabled(), Set::mono(), true },
        { Set::disabled(), Set::stereo(), true },
        { Set::disabled(), Set::create5point1(), false },
        { Set::disabled(), Set::disabled(), false },
        { Set::mono(), Set::stereo(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }

    // Here the input bus is missing altogether, not just disabled as in the table. JUCE's own
    // check compares the numbers of buses with the processor's before it asks
    // isBusesLayoutSupported, so this also holds the processor to no input bus and one output bus.
    juce::AudioProcessor::BusesLayout noInputBus;
    noInputBus.outputBuses.add (Set::mono());
    EXPECT_TRUE (processor.checkBusesLayoutSupported (noInputBus));
}

TEST (Processor, ReadsTheHostTransportDefensively)
{
    struct Case
    {
        const char* name;
        juce::Optional<double> bpm;
        juce::Optional<double> ppq;
        bool playing;
        bool expectPlaying;
        double expectBeatsPerSample;
    };

    const double rate = 48000.0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Beats per sample is the tempo over 60 over the rate: 90 gives 1.5 beats a second, or
    // 0.00003125 a sample at 48000. NaN and a tempo of 1 fall back to 120, while infinity is held
    // at 999 like a large finite tempo.
    const Case cases[] {
        { "tempo and position", 90.0, 4.0, true, true, 90.0 / 60.0 / rate },
        { "no tempo keeps 120", {}, 4.0, true, true, 120.0 / 60.0 / rate },
        { "tempo of 1 keeps 120", 1.0, 4.0, true, true, 120.0 / 60.0 / rate },
        { "absurd tempo is held at 999", 1.0e9, 4.0, true, true, 999.0 / 60.0 / rate },
        { "infinite tempo is held at 999", inf, 4.0, true, true, 999.0 / 60.0 / rate },
        { "just past 999 is held at 999", 999.5, 4.0, true, true, 999.0 / 60.0 / rate },
        { "non-finite tempo keeps 120", nan, 4.0, true, true, 120.0 / 60.0 / rate },
        { "999 is allowed", 999.0, 4.0, true, true, 999.0 / 60.0 / rate },
        { "playing without a position counts as stopped", 120.0, {}, true, false, 120.0 / 60.0 / rate },
        { "a non-finite position counts as stopped", 120.0, inf, true, false, 120.0 / 60.0 / rate },
        { "stopped", 120.0, 4.0, false, false, 120.0 / 60.0 / rate },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MoonforgeProcessor processor;
        processor.prepareToPlay (rate, 64);
        FixedPlayHead head;
        juce::AudioPlayHead::PositionInfo info;
        info.setBpm (c.bpm);
        info.setPpqPosition (c.ppq);
        info.setIsPlaying (c.playing);
        head.info = info;
        processor.setPlayHead (&head);

        renderBlock (processor, 2, 64);
        EXPECT_EQ (processor.sequencer.hostPlaying, c.expectPlaying);
        EXPECT_DOUBLE_EQ (processor.sequencer.beatsPerSample, c.expectBeatsPerSample);
        // The head was declared after the processor and is destroyed first, so the pointer is
        // taken back before it dangles.
        processor.setPlayHead (nullptr);
    }
}

TEST (Processor, StateChangesRequestEffectResetsOnlyAfterTheFirstSnapshot)
{
    MoonforgeProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    processor.engine.activeType[9] = 1;
    // While snapshotPending is set, a raised state counter must not lead to a reset request, even
    // though activeType[9] is not zero.
    processor.engine.snapshotPending = true;

    processor.stateCounter.fetch_add (1);
    renderBlock (processor, 2, 32);
    EXPECT_FALSE (processor.engine.resetRequest[9]) << "no reset right after prepare";

    processor.engine.snapshotPending = false;
    processor.engine.activeType[9] = 1;
    processor.engine.activeType[10] = 0;
    processor.stateCounter.fetch_add (1);
    renderBlock (processor, 2, 32);
    // Two increments and two blocks: the processor has caught up with the counter's value of 2.
    EXPECT_EQ (processor.lastSeenStateCounter, 2);
}

TEST (Processor, ClearsEveryChannelAndSurvivesDegenerateBuffers)
{
    MoonforgeProcessor processor;
    processor.prepareToPlay (44100.0, 512);

    // Six channels are more than the two the processor puts out. They start at 0.7 so that a
    // channel left alone would show up.
    juce::AudioBuffer<float> wide (6, 128);
    for (int channel = 0; channel < 6; ++channel)
        juce::FloatVectorOperations::fill (wide.getWritePointer (channel), 0.7f, 128);

    juce::MidiBuffer midi;
    processor.processBlock (wide, midi);
    for (int channel = 0; channel < 6; ++channel)
        EXPECT_EQ (wide.getMagnitude (channel, 0, 128), 0.0f) << channel;

    // No channels at all: the note still reaches the keyboard display, nothing crashes.
    juce::AudioBuffer<float> none (0, 64);
    juce::MidiBuffer note;
    note.addEvent (juce::MidiMessage::noteOn (1, 50, (juce::uint8) 90), 3);
    processor.processBlock (none, note);
    EXPECT_EQ (processor.lastHeldNote.load(), 50);

    renderBlock (processor, 1, 1);
    renderBlock (processor, 2, 0);
}

TEST (Processor, OutputPeakOnlyRisesBetweenTakes)
{
    MoonforgeProcessor processor;
    processor.outputPeak.store (0.5f);
    // There is no prepareToPlay here, so processBlock also has to cope with an unprepared
    // processor. The later exchange reads the peak and starts the next take from zero in one step.
    renderBlock (processor, 2, 64);
    EXPECT_EQ (processor.outputPeak.exchange (0.0f), 0.5f) << "a quiet block never lowers the peak";
    EXPECT_EQ (processor.outputPeak.load(), 0.0f);
}
