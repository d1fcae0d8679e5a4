/*
 * Saves and restores processor state in the form a host uses, a short header followed by XML text,
 * and checks what survives. Helpers build such blocks from any text, so damaged, old, oversized
 * and future documents go through the same restore call as real ones. A restore that is accepted
 * raises stateCounter by one and a refused one leaves it alone, which is how the tests tell the
 * two apart. The last tests cover undo snapshots, which bypass the block, and a host thread that
 * saves and restores while another edits.
 */
#include "ProcessorProbe.h"
#include "State.h"
#include "presets/FactoryLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>

using namespace probe;

namespace
{
    juce::MemoryBlock blockOf (MoonforgeProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    // Gives null when the block does not hold readable XML.
    std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
    {
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    // Builds by hand what JUCE's binary XML helpers exchange: a marker, a length, the UTF-8 text
    // and a zero byte, with both integers in little-endian order. The length counts the closing
    // zero here, while a block the processor saves leaves it out.
    juce::MemoryBlock blockFromText (const juce::String& text)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
        out << text;
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    void restore (MoonforgeProcessor& processor, const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    // The normalised value of every parameter, as the host sees it.
    std::vector<float> hostValues (MoonforgeProcessor& processor)
    {
        std::vector<float> values;

        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());

        return values;
    }

    // Compares plain values by their bits, which is stricter than ==: 0 and -0 differ, and a NaN
    // equals itself. memcpy reads the bits without breaking the aliasing rules. A parameter that
    // is not ranged has no value to look up by id and is skipped.
    std::vector<uint32_t> rawBits (MoonforgeProcessor& processor)
    {
        std::vector<uint32_t> bits;

        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            {
                const float v = value (processor, ranged->paramID);
                uint32_t b = 0;
                std::memcpy (&b, &v, sizeof b);
                bits.push_back (b);
            }

        return bits;
    }

    // The whole tree as text, so one comparison covers parameters, memory and stray properties
    // alike.
    juce::String stateText (MoonforgeProcessor& processor)
    {
        return processor.parameters.copyState().toXmlString();
    }
}

TEST (SavedState, BlockLayout)
{
    MoonforgeProcessor processor;
    const auto block = blockOf (processor);
    // Marker and length take eight bytes and the closing zero one, so a block with any text is
    // larger than 9.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (block.getData()), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4), block.getSize() - 9);
    EXPECT_EQ (static_cast<const char*> (block.getData())[block.getSize() - 1], 0);
    EXPECT_TRUE (juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8).startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    const auto xml = xmlOf (block);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "STATE");
    EXPECT_EQ (xml->getStringAttribute ("program"), "0");
    EXPECT_FALSE (xml->hasAttribute ("userPreset"));
    ASSERT_EQ (xml->getNumChildElements(), processor.getParameters().size());

    int index = 0;

    // The parameters' nodes must stand in the processor's own parameter order, one for each, so
    // one index can walk both lists.
    for (auto* child : xml->getChildIterator())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index++]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (child->getTagName(), "PARAM");
        EXPECT_EQ (child->getStringAttribute ("id"), parameter->paramID);
    }

    // The module change creates the knob memory and the name adds the userPreset attribute; the
    // first block had neither.
    processor.setSlotModule (1, 2);
    probe::setPresetName (processor, "Mine");
    const auto withMemory = xmlOf (blockOf (processor));
    EXPECT_EQ (withMemory->getStringAttribute ("userPreset"), "Mine");
    EXPECT_EQ (withMemory->getChildElement (withMemory->getNumChildElements() - 1)->getTagName(), "MEMORY");

    // Saving never changes the live tree.
    EXPECT_FALSE (processor.parameters.state.hasProperty ("program"));
}

TEST (SavedState, RestoresTheSameParametersBitForBit)
{
    MoonforgeProcessor source;
    // A fixed seed makes a failing run repeat with the same values.
    juce::Random random (1234);

    for (auto* parameter : source.getParameters())
        parameter->setValueNotifyingHost (random.nextFloat());

    // Two changes in a row file the knobs of the modules that leave, so the block also carries a
    // knob memory with values that are not defaults.
    source.setSlotModule (2, 3);
    source.setSlotModule (2, 5);
    probe::setFactoryIndex (source, 1);
    // The name holds characters that XML has to escape, so it shows whether escaping and reading
    // back match.
    probe::setPresetName (source, "Sweep & <Friends>");
    const auto block = blockOf (source);

    MoonforgeProcessor restored;
    restore (restored, block);

    const auto restoredBits = rawBits (restored);
    const auto sourceBits = rawBits (source);

    for (size_t i = 0; i < sourceBits.size(); ++i)
        EXPECT_EQ (restoredBits[i], sourceBits[i]) << source.getParameters()[(int) i]->getName (100);
    EXPECT_EQ (hostValues (restored), hostValues (source));
    EXPECT_EQ (restored.getPresetBookkeeping().factoryIndex, 1);
    EXPECT_EQ (restored.getPresetBookkeeping().presetName, "Sweep & <Friends>");
    EXPECT_EQ (restored.stateCounter.load(), 1);
    // program and userPreset belong to the saved text only. On restore they move into the
    // bookkeeping and must not stay in the live tree, where the next save would meet them again.
    EXPECT_FALSE (restored.parameters.state.hasProperty ("program"));
    EXPECT_FALSE (restored.parameters.state.hasProperty ("userPreset"));

    // And again: the second generation saves the same block.
    EXPECT_EQ (blockOf (restored), block);
}

TEST (SavedState, ProgramDecidesWhetherTheBookkeepingFollows)
{
    const int count = getFactoryLibrary().presets.size();

    struct Case { const char* program; bool follows; int index; };
    // The saved name is taken over only if program names a factory preset. "nan" reads as 0 and so
    // counts, while -1 and a missing attribute leave all three bookkeeping fields alone.
    const Case cases[] = {
        { "1", true, 1 },
        { "0", true, 0 },
        { "nan", true, 0 },
        { "-1", false, 0 },
        { nullptr, false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.program == nullptr ? "absent" : c.program);
        MoonforgeProcessor processor;
        // Index, name and pack start with values the document does not have, or has only in one
        // case, so a field left alone can be told from one that was set.
        probe::setFactoryIndex (processor, 1);
        probe::setPresetName (processor, "Before");
        probe::setPackName (processor, "Pack");

        juce::String root ("<STATE userPreset=\"Saved\"");

        if (c.program != nullptr)
            root << " program=\"" << c.program << "\"";

        restore (processor, blockFromText (root + "><PARAM id=\"output\" value=\"-6\"/></STATE>"));

        EXPECT_EQ (processor.stateCounter.load(), 1);
        // The parameters are restored whether or not the bookkeeping follows.
        EXPECT_FLOAT_EQ (value (processor, "output"), -6.0f);
        EXPECT_EQ (processor.getPresetBookkeeping().factoryIndex, c.follows ? c.index : 1);
        EXPECT_EQ (processor.getPresetBookkeeping().presetName, c.follows ? "Saved" : "Before");
        EXPECT_EQ (processor.getPresetBookkeeping().packName, c.follows ? "" : "Pack");
    }

    MoonforgeProcessor processor;
    probe::setPresetName (processor, "Before");
    // The number of presets is one past the last index, the smallest number too large to count.
    restore (processor, blockFromText ("<STATE program=\"" + juce::String (count) + "\"/>"));
    EXPECT_EQ (processor.getPresetBookkeeping().presetName, "Before");
}

TEST (SavedState, RootTagIsComparedWithoutCaseAndAnythingElseIsIgnored)
{
    MoonforgeProcessor processor;
    restore (processor, blockFromText ("<state program=\"0\"><PARAM id=\"output\" value=\"-6\"/></state>"));
    EXPECT_EQ (processor.stateCounter.load(), 1);
    EXPECT_FLOAT_EQ (value (processor, "output"), -6.0f);
    // The lower-case tag is accepted, but the live tree keeps its own type name.
    EXPECT_EQ (processor.parameters.state.getType().toString(), "STATE");

    const auto before = stateText (processor);

    // A different root, text that is not XML, a hundred thousand tags opened and never closed,
    // seven bytes that are too few even for the header, and no bytes at all.
    const juce::MemoryBlock ignored[] = {
        blockFromText ("<PRESET><PARAM id=\"output\" value=\"-12\"/></PRESET>"),
        blockFromText ("not xml at all"),
        blockFromText (juce::String::repeatedString ("<STATE>", 100000)),
        juce::MemoryBlock ("garbage", 7),
        juce::MemoryBlock(),
    };

    for (const auto& block : ignored)
        restore (processor, block);

    // A null pointer with a size above zero must be turned away before the size is believed.
    processor.setStateInformation (nullptr, 100);
    EXPECT_EQ (processor.stateCounter.load(), 1);
    EXPECT_EQ (stateText (processor), before);
}

TEST (SavedState, ValuesThatAreNoNumbersBecomeDefaults)
{
    MoonforgeProcessor processor;
    // Moved off its default, so that finding the default afterwards shows the value was written
    // rather than skipped.
    processor.setParameterValue ("amp_s", 0.25f);
    restore (processor, blockFromText ("<STATE program=\"0\">"
                                       "<PARAM id=\"amp_s\" value=\"nan\"/>"
                                       "<PARAM id=\"output\" value=\"inf\"/>"
                                       "<PARAM id=\"input\" value=\"-inf\"/>"
                                       "<PARAM id=\"s1_k1\" value=\"0.75\"/>"
                                       "</STATE>"));

    MoonforgeProcessor fresh;

    for (const char* id : { "amp_s", "output", "input" })
    {
        EXPECT_TRUE (std::isfinite (value (processor, id))) << id;
        EXPECT_EQ (value (processor, id), value (fresh, id)) << id;
    }

    // Bad numbers in the same document do not spoil a good one.
    EXPECT_EQ (value (processor, "s1_k1"), 0.75f);
}

TEST (SavedState, ValuesWithExponentsPastAnyDoubleBecomeDefaults)
{
    MoonforgeProcessor processor;
    processor.setParameterValue ("amp_s", 0.25f);

    // The first value as the fuzzer found it: JUCE's own reader kept its exponent in
    // an int and overflowed. Ordinary exponents and odd spellings read as before.
    restore (processor, blockFromText ("<STATE program=\"0\">"
                                       "<PARAM id=\"amp_s\" value=\"0e1399999856948853\"/>"
                                       "<PARAM id=\"output\" value=\"-1e99999999999\"/>"
                                       "<PARAM id=\"s1_k1\" value=\"7.5e-1\"/>"
                                       "<PARAM id=\"s1_k2\" value=\" +.5x\"/>"
                                       "<PARAM id=\"s1_k3\" value=\"0000000000000000000001e-00000000000000000000001\"/>"
                                       "</STATE>"));

    MoonforgeProcessor fresh;
    // The first value is a zero with a huge exponent. Only if the default is not 0 can the test
    // tell "became the default" from "was read as zero".
    ASSERT_NE (value (fresh, "amp_s"), 0.0f);

    for (const char* id : { "amp_s", "output" })
        EXPECT_EQ (value (processor, id), value (fresh, id)) << id;

    EXPECT_EQ (value (processor, "s1_k1"), 0.75f);
    // A leading blank, a plus sign, no digit before the point and a trailing letter are all put up
    // with, giving 0.5.
    EXPECT_EQ (value (processor, "s1_k2"), 0.5f);
    // Zeros in front do not count towards the size of the exponent: this is 1e-1, however many
    // digits it is written with.
    EXPECT_FLOAT_EQ (value (processor, "s1_k3"), 0.1f);
}

TEST (SavedState, TheChunkWithALoneLeadByteIsRefused)
{
    // As the fuzzer found it: "<S></" and a lead byte without its continuation before
    // the '>', which once carried JUCE's parser past the end of the text.
    MoonforgeProcessor processor;
    // The marker comes first, lowest byte first, then the length 8, which covers the seven
    // characters and the closing zero.
    const juce::uint8 found[] { 0x56, 0x43, 0x32, 0x21, 8, 0, 0, 0, '<', 'S', '>', '<', '/', 0xd4, '>', 0 };
    processor.setStateInformation (found, (int) sizeof (found));

    auto asState = blockFromText ("<STATE><PARAM id=\"output\" value=\"-6\"/></STATE>");
    // Skips the eight bytes of the header, so the change lands in the XML text.
    auto* text = static_cast<char*> (asState.getData()) + 8;
    text[std::strlen (text) - 2] = (char) 0xd4;    // the 'E' of the closing tag
    restore (processor, asState);

    // Neither block was accepted. The second would have been a valid state but for that one byte.
    EXPECT_EQ (processor.stateCounter.load(), 0);
}

TEST (SavedState, OlderStatesAreUpgradedInOrder)
{
    // Only two parameters are present. One of them belongs to a route, so the upgrade has to fill
    // in around it.
    juce::ValueTree state ("STATE");
    juce::ValueTree output ("PARAM");
    output.setProperty ("id", "output", nullptr).setProperty ("value", -3.0, nullptr);
    state.appendChild (output, nullptr);
    juce::ValueTree destination ("PARAM");
    destination.setProperty ("id", "r3_dst", nullptr).setProperty ("value", 33.0, nullptr);
    state.appendChild (destination, nullptr);

    upgradeState (state);

    // Nodes already there stay in front. Missing ones are added behind them, route by route as
    // source, destination and depth, and the arpeggio setting comes last.
    juce::StringArray expected { "output", "r3_dst" };

    for (int route = 0; route < kNumRoutes; ++route)
        for (const auto& id : { getRouteSourceParameterId (route), getRouteDestinationParameterId (route),
                                getRouteDepthParameterId (route) })
            if (id != "r3_dst")
                expected.add (id);

    expected.add (paramid::seqArp);

    juce::StringArray ids;

    for (const auto& child : state)
    {
        ids.add (child["id"].toString());
        EXPECT_EQ (child.getType().toString(), "PARAM");

        // From the third node on, each was added by the upgrade and must hold 0, which leaves its
        // route empty.
        if (ids.size() > 2)
        {
            EXPECT_EQ ((double) child["value"], 0.0);
        }
    }

    EXPECT_EQ (ids, expected);
    // Sixteen routes of three parameters make 48. One was there already and the arpeggio adds one,
    // so 48 are added to the first two.
    EXPECT_EQ (ids.size(), 2 + 48);
    EXPECT_EQ ((double) state.getChild (1)["value"], 33.0);

    // A state from before routes existed loads with every route empty and no arpeggio.
    MoonforgeProcessor processor;
    // Sets a route and the arpeggio first. A document that says nothing of them must put them back
    // to 0 rather than leave them as they are.
    processor.addRoute (1, 97, 0.5f);
    processor.setParameterValue ("seq_arp", 2.0f);
    restore (processor, blockFromText ("<STATE><PARAM id=\"output\" value=\"-3\"/></STATE>"));

    for (int route = 0; route < 16; ++route)
    {
        EXPECT_EQ (processor.getRoute (route).source, 0);
        EXPECT_EQ (processor.getRoute (route).destination, 0);
        EXPECT_EQ (processor.getRoute (route).depth, 0.0f);
    }

    EXPECT_EQ (value (processor, "seq_arp"), 0.0f);
}

TEST (SavedState, RestoresTheKnobMemory)
{
    MoonforgeProcessor source;
    source.setSlotModule (0, 2);
    MoonforgeProcessor restored;
    restore (restored, blockOf (source));
    EXPECT_EQ (memoryText (restored, "s1_t1"), memoryText (source, "s1_t1"));

    // The sixth knob gets 0.55, the sixth number of the restored "s1_t1" entry.
    restored.setSlotModule (0, 1);
    EXPECT_EQ (value (restored, "s1_k6"), 0.55f);
}

namespace
{
    // Nodes of the tree that are neither a parameter's nor the knob memory, at every depth.
    int extraNodesIn (const juce::ValueTree& tree, bool top = true)
    {
        int count = 0;

        for (const auto& child : tree)
            count += (top && (child.hasType (statetree::paramType) || child.hasType (statetree::memoryType)) ? 0 : 1)
                     + extraNodesIn (child, false);

        return count;
    }

    // The largest number of properties on any single node, the root included, not their sum.
    int mostPropertiesOfANode (const juce::ValueTree& tree)
    {
        int most = tree.getNumProperties();

        for (const auto& child : tree)
            most = std::max (most, mostPropertiesOfANode (child));

        return most;
    }
}

TEST (SavedState, ARestoredStateIsBoundedWhateverTheChunkHolds)
{
    MoonforgeProcessor reference;
    // The size of an untouched processor's block is the measure for the last check.
    const auto ordinarySize = blockOf (reference).getSize();
    const auto numParameters = reference.getParameters().size();
    const std::string memory ("s1_t2=\"0.100000 0.200000 0.300000 0.400000 0.500000 0.600000 0.700000 0.800000\"");

    // A hundred thousand attributes on the root and on the knob memory; a hundred
    // thousand copies of one parameter behind its first; ten thousand unknown nested
    // children and a second memory. Each document stays within the size limit.
    std::string attributes, duplicates, extras;

    for (int i = 0; i < 100000; ++i)
        attributes += " a" + std::to_string (i) + "=\"1\"";

    for (int i = 0; i < 90000; ++i)
        duplicates += "<PARAM id=\"output\" value=\"-12\"/>";

    for (int i = 0; i < 10000; ++i)
        extras += "<EXTRA n=\"" + std::to_string (i) + "\"><INNER/></EXTRA>";

    // In both documents the first "output" node says -6. The second repeats the id with -12, so a
    // restore that let the last one win would be noticed.
    const std::string documents[] = {
        "<STATE program=\"0\"" + attributes + "><PARAM id=\"output\" value=\"-6\"/><MEMORY " + memory + attributes + "/></STATE>",
        "<STATE><PARAM id=\"output\" value=\"-6\"/>" + duplicates + "<MEMORY " + memory + "/><MEMORY s1_t3=\"x\"/>" + extras + "</STATE>",
    };

    for (const auto& document : documents)
    {
        const auto text = juce::String::fromUTF8 (document.data(), (int) document.size());
        // A document over the limit would be refused for its size, and the bounds checked below
        // would never come into play.
        ASSERT_LE (text.getNumBytesAsUTF8(), outsidexml::kMaxBytes);
        MoonforgeProcessor processor;
        const auto block = blockFromText (text);
        // Unlike setStateInformation, this call tells why a block was refused, so the test can be
        // sure that this one was accepted.
        ASSERT_EQ (processor.tryRestoreState (block.getData(), (int) block.getSize()), outsidexml::Refusal::none);

        // The first of each id counts; the knob memory stays.
        EXPECT_FLOAT_EQ (value (processor, "output"), -6.0f);
        EXPECT_EQ (memoryText (processor, "s1_t2"), "0.100000 0.200000 0.300000 0.400000 0.500000 0.600000 0.700000 0.800000");

        const auto state = processor.parameters.copyState();
        int params = 0, memories = 0;

        for (const auto& child : state)
        {
            params += child.hasType (statetree::paramType) ? 1 : 0;
            memories += child.hasType (statetree::memoryType) ? 1 : 0;
        }

        // Each document names a single parameter, yet the tree ends up with one node for every
        // parameter and none for the duplicates.
        EXPECT_EQ (params, numParameters);
        EXPECT_EQ (memories, 1);
        EXPECT_LE (extraNodesIn (state), statetree::kMaxExtraNodes);
        // The 2 stands for id and value, which a parameter's node needs in any case.
        EXPECT_LE (mostPropertiesOfANode (state), 2 + statetree::kMaxExtraProperties);

        // What a host saves is the instrument's own size again, not the document's.
        EXPECT_LT (blockOf (processor).getSize(), ordinarySize + 16 * 1024);
    }
}

TEST (SavedState, WhatALaterVersionAddsSurvivesASaveHere)
{
    MoonforgeProcessor processor;
    // Four kinds of unknown content: an attribute on the root, one on a known parameter, a
    // parameter with an unknown id, and a nested node. All have to come out again in the saved
    // text.
    restore (processor, blockFromText ("<STATE program=\"0\" theme=\"dark\"><PARAM id=\"output\" value=\"-3\" curve=\"2\"/>"
                                       "<PARAM id=\"future_knob\" value=\"0.5\"/><LAYERS count=\"2\"><LAYER n=\"1\"/></LAYERS></STATE>"));
    const auto saved = xmlOf (blockOf (processor));
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("theme"), "dark");
    EXPECT_NE (saved->getChildByAttribute ("id", "future_knob"), nullptr);
    EXPECT_EQ (saved->getChildByAttribute ("id", "output")->getStringAttribute ("curve"), "2");
    ASSERT_NE (saved->getChildByName ("LAYERS"), nullptr);
    EXPECT_NE (saved->getChildByName ("LAYERS")->getChildByName ("LAYER"), nullptr);
}

TEST (SavedState, SnapshotsRestoreTheWholeStateAndInvalidOnesNothing)
{
    MoonforgeProcessor processor;
    PresetUndoSnapshot snapshot;
    // A fresh snapshot holds an invalid tree. Restoring it does nothing and does not count as a
    // state change.
    processor.restoreSnapshot (snapshot);
    EXPECT_EQ (processor.stateCounter.load(), 0);

    snapshot.state = processor.parameters.copyState();
    snapshot.factoryIndex = 1;
    snapshot.presetName = "Before";
    snapshot.packName = "Pack";
    const auto before = stateText (processor);

    // Changes a module, and with it the knob memory, as well as a plain parameter. The snapshot
    // was taken before MEMORY existed, so restoring has to remove that node too.
    processor.setSlotModule (0, 3);
    processor.setParameterValue ("output", -20.0f);
    processor.restoreSnapshot (snapshot);

    EXPECT_EQ (processor.stateCounter.load(), 1);
    EXPECT_EQ (stateText (processor), before);
    EXPECT_EQ (processor.getSlotModule (0), 1);
    EXPECT_EQ (processor.getPresetBookkeeping().factoryIndex, 1);
    EXPECT_EQ (processor.getPresetBookkeeping().presetName, "Before");
    EXPECT_EQ (processor.getPresetBookkeeping().packName, "Pack");

    // The live tree is a copy: changing it leaves the snapshot as it was.
    processor.setSlotModule (0, 2);
    // If the two shared a node, this module change would have put a MEMORY child into the
    // snapshot, which could then not be restored a second time unchanged.
    EXPECT_FALSE (snapshot.state.getChildWithName ("MEMORY").isValid());
}

TEST (SavedState, HostStateCallsOnAnotherThreadDoNotTearTheBookkeeping)
{
    MoonforgeProcessor processor;
    MoonforgeProcessor other;
    probe::setFactoryIndex (other, 1);
    probe::setPresetName (other, "From the host");
    const auto block = blockOf (other);

    std::atomic<bool> done { false };

    // Plays the host: it restores and saves over and over while the test's own thread changes
    // modules and reads the bookkeeping.
    std::thread host ([&]
    {
        for (int i = 0; i < 40; ++i)
        {
            restore (processor, block);
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            // A block saved in the middle of an edit must still be complete, readable XML.
            EXPECT_NE (xmlOf (saved), nullptr);
        }

        done = true;
    });

    int module = 1;

    while (! done)
    {
        // Goes 2, 3, 4, 5, 1 and round again, so the number differs from the one before and is
        // never 0.
        module = module % 5 + 1;
        processor.setSlotModule (1, module);
        const auto bookkeeping = processor.getPresetBookkeeping();
        // Only two names are possible, the empty one from before the first restore and the host's.
        // Anything else would be a string read while it was being written.
        EXPECT_TRUE (bookkeeping.presetName.isEmpty() || bookkeeping.presetName == "From the host");
    }

    // A std::thread that is still joinable when it is destroyed ends the program, so join comes
    // before the variable goes out of scope.
    host.join();
    EXPECT_EQ (processor.getPresetBookkeeping().presetName, "From the host");
}
