/*
 * Parses the preset texts compiled into the binary and keeps the result as one library for the
 * whole process. The constructor gathers the batch and vocabulary resources, sorts the batches,
 * has parseBatch append their presets, and then works out the category menu from what those
 * presets use. Presets point into the resource data instead of copying it, so that data must
 * outlive the library. Batch order and text order together decide each preset's index, so renaming
 * a batch or moving a preset changes indices.
 */
#include "FactoryLibrary.h"


#include <PresetData.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
    const char* const kVocabularyFileName = "VOCABULARY.txt";
    const char* const kBatchExtension = ".presets";
    const char* const kProducerTag = "PRODUCER";
    const char* const kProducerPrefix = "By ";

    bool isBlank (char c) { return c == ' ' || c == '\t'; }

    juce::String textOf (const char* begin, const char* end)
    {
        return juce::String::fromUTF8 (begin, (int) (end - begin));
    }

    // Splits at "\n", "\r\n" or "\r".
    juce::StringArray splitLinesAnyEnding (const char* text, int length)
    {
        juce::StringArray lines;
        const char* const end = text + length;
        const char* lineStart = text;

        for (const char* p = text; p < end; ++p)
        {
            if (*p == '\n' || *p == '\r')
            {
                lines.add (textOf (lineStart, p));

                // "\r\n" counts as one ending; without this skip it would add an empty line.
                if (*p == '\r' && p + 1 < end && p[1] == '\n')
                    ++p;

                lineStart = p + 1;
            }
        }

        // A last line without an ending still counts, while a final line ending adds no empty line
        // after it.
        if (lineStart < end)
            lines.add (textOf (lineStart, end));

        return lines;
    }

    // "categories:" and "tags:" lines add their comma-separated items to the list.
    void readVocabularyLine (const juce::String& line, juce::StringArray& categories, juce::StringArray& tags)
    {
        // The comment is cut off before the prefix test, so a commented-out "# tags:" line adds
        // nothing.
        const auto content = line.upToFirstOccurrenceOf ("#", false, false).trim();
        juce::StringArray* list = nullptr;

        if (content.startsWith ("categories:"))
            list = &categories;
        else if (content.startsWith ("tags:"))
            list = &tags;

        if (list == nullptr)
            return;

        juce::StringArray items;
        items.addTokens (content.fromFirstOccurrenceOf (":", false, false), ",", {});

        for (const auto& item : items)
            if (item.trim().isNotEmpty())
                list->add (item.trim());
    }

    // Takes one "key: value" line of a preset. Keys match exactly and unknown ones are ignored; a
    // repeated "category" replaces the earlier value, while repeated "tags" lines add up.
    void applyKey (FactoryPreset& preset, const juce::String& key, const juce::String& value)
    {
        if (key == "category")
        {
            preset.category = value;
        }
        else if (key == "batch")
        {
            preset.batch = value;
        }
        else if (key == "tags")
        {
            preset.tags.addTokens (value, " ,", {});
            preset.tags.removeEmptyStrings();
        }
        else if (key == "about")
        {
            // "By Somebody: dark pad" gives the author "Somebody"; without a second colon the
            // whole rest of the value is the author.
            if (value.startsWith (kProducerPrefix))
            {
                preset.byProducer = true;
                preset.author = value.substring ((int) std::strlen (kProducerPrefix))
                                    .upToFirstOccurrenceOf (":", false, false)
                                    .trim();
            }
        }
        else if (key == "ins")
        {
            preset.keepIns = value == "defaults";
        }

        // Tested after each key, so the tag goes in whether "about" comes before or after "tags".
        if (preset.byProducer && ! preset.tags.contains (kProducerTag))
            preset.tags.insert (0, kProducerTag);
    }
}

//==============================================================================
void FactoryLibrary::parseBatch (const char* text, int length)
{
    if (text == nullptr || length <= 0)
        return;

    const char* const end = text + length;
    FactoryPreset* open = nullptr;

    for (const char* lineStart = text; lineStart < end;)
    {
        // The search is bounded by the given length, so the text needs no terminating zero. A last
        // line without "\n" ends at the end of the text.
        const char* lineEnd = static_cast<const char*> (std::memchr (lineStart, '\n', (size_t) (end - lineStart)));
        const char* next = lineEnd != nullptr ? lineEnd + 1 : end;

        if (lineEnd == nullptr)
            lineEnd = end;

        const char* p = lineStart;

        while (p < lineEnd && isBlank (*p))
            ++p;

        if (p < lineEnd && *p != '#')
        {
            if (*p == '[')
            {
                // The previous preset's text ends where this header line starts. Its length must
                // be set before the add below, which may move the array's elements and leave this
                // pointer dangling.
                if (open != nullptr)
                    open->textLength = (int) (lineStart - open->text);

                // Without a "]" the name runs to the end of the line.
                const char* nameEnd = std::find (p + 1, lineEnd, ']');

                FactoryPreset preset;
                preset.name = textOf (p + 1, nameEnd).trim();
                // The text starts on the line after the header: in "[A]\nput 0 blank\n[B]" preset
                // A gets the 12 characters from "put" through the "\n".
                preset.text = next;
                presets.add (std::move (preset));
                open = &presets.getReference (presets.size() - 1);
            }
            else if (open != nullptr)
            {
                // A key line has its ":" before any blank or tab.
                const char* q = p;

                while (q < lineEnd && *q != ':' && ! isBlank (*q))
                    ++q;

                if (q < lineEnd && *q == ':')
                {
                    // The value stops at a "#", and the trim also removes the "\r" of a "\r\n"
                    // ending.
                    const char* valueEnd = std::find (q + 1, lineEnd, '#');
                    applyKey (*open, textOf (p, q), textOf (q + 1, valueEnd).trim());
                }
            }
        }

        lineStart = next;
    }

    // No header follows the last preset, so its text is closed here.
    if (open != nullptr)
        open->textLength = (int) (end - open->text);
}

FactoryLibrary::FactoryLibrary() : FactoryLibrary (presetDataResources()) {}

FactoryLibrary::FactoryLibrary (const PresetResourceTable& resources)
{
    struct Batch
    {
        const char* fileName;
        const char* data;
        int size;
    };

    std::vector<Batch> batches;
    juce::StringArray vocabularyLines;

    for (int i = 0; i < resources.count; ++i)
    {
        int size = 0;
        const char* data = resources.getNamedResource (resources.names[i], size);
        const char* fileName = resources.getOriginalFilename (resources.names[i]);

        if (data == nullptr || fileName == nullptr)
            continue;

        const juce::String name (fileName);

        if (name.endsWith (kBatchExtension))
            batches.push_back ({ fileName, data, size });
        else if (name == kVocabularyFileName)
            vocabularyLines = splitLinesAnyEnding (data, size);
    }

    // The order is by byte value, not by number: "10.presets" comes before "2.presets".
    std::sort (batches.begin(), batches.end(), [] (const Batch& a, const Batch& b)
    {
        return std::strcmp (a.fileName, b.fileName) < 0;
    });

    for (const auto& batch : batches)
        parseBatch (batch.data, batch.size);

    for (const auto& line : vocabularyLines)
        readVocabularyLine (line, categories, tags);

    // Keeps the full vocabulary before the same list is rebuilt as the menu.
    vocabularyCategories = categories;

    juce::StringArray used;

    for (const auto& preset : presets)
        if (! used.contains (preset.category))
            used.add (preset.category);

    categories.clear();

    // Used categories come first in vocabulary order, then the rest in order of first use. With
    // the vocabulary Init, Bass, Pads and presets using Pads, Odd, Bass, the menu is Bass, Pads,
    // Odd.
    for (const auto& category : vocabularyCategories)
        if (used.contains (category) && ! categories.contains (category))
            categories.add (category);

    for (const auto& category : used)
        if (! categories.contains (category))
            categories.add (category);
}

const FactoryLibrary& getFactoryLibrary()
{
    static const FactoryLibrary library;
    return library;
}

PresetResourceTable presetDataResources()
{
    return { PresetData::namedResourceList, PresetData::namedResourceListSize,
             PresetData::getNamedResource, PresetData::getNamedResourceOriginalFilename };
}

const FactoryPreset* factoryPresetAt (int index)
{
    const auto& presets = getFactoryLibrary().presets;
    // As an unsigned number -1 becomes very large, so one comparison rejects both ends.
    return (unsigned) index < (unsigned) presets.size() ? &presets.getReference (index) : nullptr;
}
