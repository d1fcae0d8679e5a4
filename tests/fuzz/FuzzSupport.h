#pragma once

#include "PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

// What every fuzz target shares: JUCE started once, an assertion treated as the fault
// it is, one prepared processor reused across inputs, and the check that a rendered
// block holds only finite samples.
namespace fuzzsupport
{
    constexpr double kSampleRate = 48000.0;
    constexpr int kMaximumBlockSize = 512;

    // JUCE reports an assertion as a line on std::cerr and carries on. Under the fuzzer
    // that line stops the run, on the asserting thread, so that the input that raised
    // it is kept; everything else passes through to the real stream.
    class AbortOnAssertion : public std::streambuf
    {
        // JUCE's XML parser takes tag and attribute names that its own element class then
        // asserts on (a name starting with a digit, say) and keeps them all the same, and
        // writes them back out so; a debug check inside JUCE on any outside XML, harmless
        // in a release build. These are the lines of juce_XmlElement.cpp that check names.
        static bool isToleratedAssertion (const std::string& line)
        {
            for (const auto* check : { ":66", ":72", ":79", ":85", ":91", ":97", ":103", ":508" })
                if (line.find (std::string ("juce_XmlElement.cpp") + check + "\n") != std::string::npos)
                    return true;

            for (const auto& place : alsoTolerated())
                if (line.find (place + "\n") != std::string::npos)
                    return true;

            return false;
        }

    public:
        // Further places ("file.cpp:line") a target's input reaches inside JUCE, whose
        // debug checks it does not stop on; each target names its own, with the reason.
        static std::vector<std::string>& alsoTolerated()
        {
            static std::vector<std::string> places;
            return places;
        }

    private:

    public:
        explicit AbortOnAssertion (std::streambuf* target) : real (target) {}

        std::streambuf* target() const { return real; }

    protected:
        int overflow (int c) override
        {
            if (c == traits_type::eof())
                return real->pubsync() == 0 ? 0 : traits_type::eof();

            line += (char) c;

            if (c == '\n')
            {
                real->sputn (line.data(), (std::streamsize) line.size());
                const bool isAssertion = line.find ("JUCE Assertion failure") != std::string::npos
                                      && ! isToleratedAssertion (line);
                line.clear();

                if (isAssertion)
                    std::abort();
            }

            return c;
        }

        int sync() override { return real->pubsync(); }

    private:
        std::streambuf* real;
        std::string line;
    };

    // JUCE started, assertions made fatal, and one processor prepared, all for the life of
    // the process and taken down in order when it exits (so that JUCE's leak checks see
    // nothing left over).
    struct Session
    {
        Session() : assertionStream (std::cerr.rdbuf())
        {
            std::cerr.rdbuf (&assertionStream);
            processor = std::make_unique<MoonforgeProcessor>();
            processor->prepareToPlay (kSampleRate, kMaximumBlockSize);
        }

        ~Session()
        {
            processor.reset();
            std::cerr.rdbuf (assertionStream.target());
        }

        AbortOnAssertion assertionStream;
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        std::unique_ptr<MoonforgeProcessor> processor;
    };

    inline MoonforgeProcessor& processor()
    {
        static Session session;
        return *session.processor;
    }

    inline void expectFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                if (! std::isfinite (samples[i]))
                {
                    std::fprintf (stderr, "non-finite sample %d of channel %d\n", i, channel);
                    std::abort();
                }
            }
        }
    }

    // Plays a chord through one short block, long enough for four control blocks; the
    // notes are let go at its end so that the next input starts from silence.
    inline void renderChordBlock (MoonforgeProcessor& p)
    {
        constexpr int kChordBlock = 128;
        juce::AudioBuffer<float> buffer (p.getTotalNumOutputChannels(), kChordBlock);
        juce::MidiBuffer midi;

        for (const int key : { 48, 60, 64, 67 })
            midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);

        midi.addEvent (juce::MidiMessage::allNotesOff (1), kChordBlock - 1);
        p.processBlock (buffer, midi);
        expectFinite (buffer);
    }

    // Reads the input front to back; past its end every read gives 0.
    class ByteReader
    {
    public:
        ByteReader (const std::uint8_t* d, std::size_t n) : data (d), size (n) {}

        bool atEnd() const { return position >= size; }
        std::uint8_t byte() { return atEnd() ? 0 : data[position++]; }
        std::uint16_t word() { return (std::uint16_t) (byte() | (byte() << 8)); }

    private:
        const std::uint8_t* data;
        std::size_t size;
        std::size_t position = 0;
    };
}

// The entry point libFuzzer calls with each input; every target defines it once.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);
