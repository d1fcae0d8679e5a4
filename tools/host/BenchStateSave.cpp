// bench --state-save: the time of the host's state save (getStateInformation, which a
// host calls on every project save) after a state is restored: a saved state or
// preset file, or "largest", the largest state the restore keeps whole.

#include "Commands.h"

#include "OutsideXml.h"
#include "ParameterIds.h"
#include "PluginProcessor.h"
#include "Rack.h"
#include "files/RegularFileReader.h"

#include <chrono>
#include <iostream>
#include <string>

namespace
{
    // Every property and node the restore keeps, each value padded so that the text
    // comes as near the outside-XML limit as it may.
    std::string largestAcceptedState (MoonforgeProcessor& processor)
    {
        using namespace statetree;
        std::vector<std::string> lines;
        size_t numValues = 0;

        const auto extras = [&numValues]
        {
            std::string text;

            for (int i = 0; i < kMaxExtraProperties; ++i, ++numValues)
                text += " x" + std::to_string (i) + "=\"@\"";

            return text;
        };

        lines.push_back ("<STATE program=\"0\" userPreset=\"Largest\"" + extras() + ">");

        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                lines.push_back ("<PARAM id=\"" + ranged->paramID.toStdString() + "\" value=\""
                                 + juce::String (ranged->convertFrom0to1 (ranged->getDefaultValue())).toStdString() + "\"" + extras() + "/>");

        std::string memory = "<MEMORY";

        for (int slot = 0; slot < kNumSlots; ++slot)
            for (int module = 0; module <= kMaxModuleIndex; ++module)
                memory += " " + getKnobMemoryKey (slot, module).toStdString()
                          + "=\"0.500000 0.500000 0.500000 0.500000 0.500000 0.500000 0.500000 0.500000\"";

        lines.push_back (memory + extras() + "/>");

        for (int node = 0; node < kMaxExtraNodes; ++node)
            lines.push_back ("<EXTRA" + extras() + "/>");

        lines.push_back ("</STATE>");

        size_t length = 0;

        for (const auto& line : lines)
            length += line.size();

        // Each "@" becomes one value of an equal share of the room that is left.
        const auto room = outsidexml::kMaxBytes - 64 - length;
        const std::string padding (room / numValues, 'v');
        std::string text;

        for (const auto& line : lines)
            for (const auto c : line)
                c == '@' ? text += padding : text += c;

        return text;
    }

    // XML text in the framework's binary block, as a host hands it back; the restore
    // screens and parses it.
    juce::MemoryBlock blockOf (const void* text, size_t numBytes)
    {
        juce::MemoryOutputStream block;
        block.writeInt (0x21324356);
        block.writeInt ((int) numBytes);
        block.write (text, numBytes);
        block.writeByte (0);
        return block.getMemoryBlock();
    }
}

int runStateSaveBench (const juce::String& what, int repeats)
{
    MoonforgeProcessor processor;
    juce::MemoryBlock input;

    if (what == "largest")
    {
        const auto text = largestAcceptedState (processor);
        input = blockOf (text.data(), text.size());
    }
    else
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (what);

        if (const auto refusal = readRegularFile (file, outsidexml::kMaxBinaryBlockBytes, input); refusal != FileRefusal::none)
            return reportFailure ("cannot use " + file.getFullPathName() + ": " + describeFileRefusal (refusal));

        // A preset file is XML text; a saved state is a binary block.
        if (input.getSize() > 0 && input.toString().trimStart().startsWithChar ('<'))
            input = blockOf (input.getData(), input.getSize());
    }

    if (const auto refusal = processor.tryRestoreState (input.getData(), (int) input.getSize()); refusal != outsidexml::Refusal::none)
        return reportFailure ("cannot use " + what + ": " + outsidexml::describe (refusal));

    double best = 0.0, total = 0.0;
    juce::MemoryBlock saved;

    for (int run = 0; run < repeats; ++run)
    {
        saved.reset();
        const auto started = std::chrono::steady_clock::now();
        processor.getStateInformation (saved);
        const std::chrono::duration<double, std::milli> taken = std::chrono::steady_clock::now() - started;
        best = run == 0 ? taken.count() : std::min (best, taken.count());
        total += taken.count();
    }

    std::cout << "state save of " << what << ": " << (juce::int64) input.getSize() << " bytes restored, "
              << (juce::int64) saved.getSize() << " bytes saved\n"
              << "best " << juce::String (best, 3) << " ms, mean " << juce::String (total / repeats, 3) << " ms over "
              << repeats << (repeats == 1 ? " run\n" : " runs\n");
    return 0;
}
