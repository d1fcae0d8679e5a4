// Inputs from hosts and users that the fuzzers turned up, kept as regular cases: each
// is taken the way the instrument takes any input of its kind, without an assertion
// (a failed assertion fails these tests) and without a crash.

#include "LenientNumbers.h"
#include "ProcessorProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

// A host chunk whose text holds bytes that are not UTF-8 is decoded as JUCE's own reader
// decodes it, without an assertion; these bytes end the text early, so the chunk no
// longer parses and is refused, changing nothing.
TEST (HostInput, AChunkWithBytesThatAreNotUtf8IsRefusedQuietly)
{
    MoonforgeProcessor processor;
    const juce::String id = probe::knobId (0, 1);
    processor.setParameterValue (id, 0.75f);

    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);

    // Put two lone continuation bytes into a property of the root.
    juce::String text = juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9);
    text = text.replace ("<STATE ", "<STATE note=\"@@\" ");
    juce::MemoryBlock xml (text.toRawUTF8(), text.getNumBytesAsUTF8());
    auto* bytes = static_cast<char*> (xml.getData());
    const auto at = text.indexOf ("@@");
    bytes[at] = (char) 0x80;
    bytes[at + 1] = (char) 0xbf;

    juce::MemoryOutputStream crafted;
    crafted.writeInt (0x21324356);
    crafted.writeInt ((int) xml.getSize() + 1);
    crafted.write (xml.getData(), xml.getSize());
    crafted.writeByte (0);

    MoonforgeProcessor fresh;
    const auto before = fresh.stateCounter.load();
    fresh.setStateInformation (crafted.getData(), (int) crafted.getDataSize());

    EXPECT_EQ (fresh.stateCounter.load(), before);
    MoonforgeProcessor untouched;
    EXPECT_FLOAT_EQ (probe::value (fresh, id), probe::value (untouched, id));
}

// A preset file with text between its tags, as a hand edit may leave, loads its values;
// the text is dropped.
TEST (HostInput, APresetFileWithTextBetweenItsTagsLoads)
{
    MoonforgeProcessor processor;
    const juce::String id = probe::knobId (2, 3);
    processor.setParameterValue (id, 0.25f);

    auto xml = processor.parameters.copyState().createXml();
    xml->addTextElement ("a note left by hand");
    xml->getFirstChildElement()->addTextElement ("another");

    const juce::TemporaryFile file (".quillhaven");
    ASSERT_TRUE (xml->writeTo (file.getFile()));

    MoonforgeProcessor fresh;
    ASSERT_TRUE (fresh.loadPresetFile (file.getFile()));
    EXPECT_FLOAT_EQ (probe::value (fresh, id), 0.25f);
}

// A note-on cut short after its status byte plays nothing; the complete note after it
// plays.
TEST (HostInput, AChannelMessageCutShortIsDropped)
{
    MoonforgeProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    const juce::uint8 cutShort[] { 0x90 };
    midi.addEvent (cutShort, 1, 0);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.activeVoiceCount.load(), 0);
    EXPECT_EQ (processor.noteCounter.load(), 0);

    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.noteCounter.load(), 1);
    EXPECT_EQ (processor.lastHeldNote.load(), 60);
}

// A processing instruction inside the root element (here one whose end the fuzzer hid in
// a later attribute value) once sent JUCE's parser round in circles; such a file or
// chunk is refused at once, changing nothing.
TEST (HostInput, AProcessingInstructionInsideTheStateIsRefusedWithoutHanging)
{
    const char* const text = "<STATE>\r\n  <?PARAM id=\"filter_routing\" value=\"0.0\"/>\r\n"
                             "  <PARAM id=\"seq_rate\" value=\"3?>\"/>\r\n</STATE>\r";

    const juce::TemporaryFile file (".quillhaven");
    ASSERT_TRUE (file.getFile().replaceWithText (text));

    MoonforgeProcessor processor;
    const auto before = processor.stateCounter.load();
    EXPECT_FALSE (processor.loadPresetFile (file.getFile()));

    juce::MemoryOutputStream chunk;
    chunk.writeInt (0x21324356);
    chunk.writeInt ((int) std::strlen (text) + 1);
    chunk.write (text, std::strlen (text));
    chunk.writeByte (0);
    processor.setStateInformation (chunk.getData(), (int) chunk.getDataSize());

    EXPECT_EQ (processor.stateCounter.load(), before);
}

// A number whose exponent runs to more digits than an int holds once overflowed inside
// JUCE's reader; it reads as the infinity or zero it stands for, which the finite
// reader then turns into 0.
TEST (HostInput, AHugeExponentReadsAsItsLimit)
{
    EXPECT_TRUE (std::isinf (lenient::readReal ("1e3333333333")));
    EXPECT_EQ (lenient::readReal ("1e-3333333333"), 0.0);
    EXPECT_EQ (lenient::readReal ("2.5e0000000000001"), 25.0);
    EXPECT_EQ (lenient::readFiniteReal ("-7e99999999999x"), 0.0);
}
