#pragma once

#include <cstdint>
#include <map>
#include <string>

// What the generator hears in a preset it has written, measured by auditioning it as
// the quality gate does (tools/presetgate/Audition.h): the phrase of its category at
// the output stage's 0 dB, the phrase again with the effects switched off, and one
// note at velocity 120. The names, tags and output levels of the library are chosen
// from these facts.
//
// Auditioning the library takes minutes, so the facts are kept in a file beside the
// recipes (measured-facts.txt), one line per preset under a key that hashes the
// preset's category and command lines: a preset whose commands are unchanged keeps
// its facts, a changed one is auditioned again, and --check reads them without
// auditioning anything.
struct Facts
{
    double loudness = 0.0;      // LUFS, the loudest 400 ms of the phrase at output 0 dB
    double input = 0.0;         // dB at the input stage the preset needs to reach the library level
    double peakDb = 0.0;        // the phrase's peak at output 0 dB
    double centroid = 0.0;      // Hz, the phrase's spectral centroid
    double subSonic = 0.0;      // share of the phrase's energy below 30 Hz
    double belowSpeakers = 0.0; // share below 100 Hz, where small speakers fall away
    double wet = 0.0;           // share of the phrase's energy that the effects add
    double attack = 0.0;        // s, one note to within 3 dB of its loudest
    double decay = 0.0;         // s, from its loudest to 20 dB under; the note's length when it never falls so far
    bool decays = false;        // it falls so far while the key is held (or, for a hit, at all)
    double heldDb = 0.0;        // its level as the key goes up, against its loudest
    double inharmonicity = 0.0; // its partials' distance from a harmonic series
    double movement = 0.0;      // dB, how much its spectrum changes while held
};

// The key a preset's facts are kept under.
uint64_t factsKey (const std::string& category, const std::string& commandText);

// Auditions one preset: its section of batch text (keys and commands) and category.
Facts measureFacts (const std::string& presetText, const std::string& category);

// The facts file: a comment header, then "key value value ..." lines.
std::string formatFacts (uint64_t key, const Facts& facts);
std::string factsFileHeader();
// Reads a file's lines into the map; false when a line cannot be read.
bool parseFactsFile (const std::string& text, std::map<uint64_t, Facts>& facts, std::string& error);
// One line as formatFacts wrote it.
bool parseFactsLine (const std::string& line, uint64_t& key, Facts& facts);
