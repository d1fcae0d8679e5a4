// quillhaven-host: the instrument without a DAW. It makes the processor through the
// plug-in entry point as a host does, then describes it, lists its parameters,
// renders MIDI to a WAV file or measures its processing load; it also installs and
// lists producer packs.

#include "Commands.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
    // One text serves every case: main sends it to standard output when help is asked for or no
    // command is given, and appends it to the error for a command line that does not parse or an
    // unknown command. It is only prose, so a new option must also reach the parser's list in main
    // if it takes no value. The doubled backslashes under "presets" print as \t, \n and \\, the
    // forms listingField produces.
    const char* const usage =
        "usage: quillhaven-host COMMAND [OPTIONS]\n"
        "\n"
        "  describe    the host description: names, category, version, components, MIDI nodes\n"
        "  params      every parameter in host order: index, id, name, kind, range, default, label,\n"
        "              automatable (tab-separated)\n"
        "  render      play MIDI into a WAV file and report its peak and RMS\n"
        "                --out FILE.wav      the file to write (required)\n"
        "                --midi FILE.mid     a standard MIDI file (default: a built-in demo phrase)\n"
        "                --rate HZ           sample rate (default 48000)\n"
        "                --block N           block size in samples (default 512)\n"
        "                --bits 16|24|32     sample format; 32 is floating point (default 24)\n"
        "                --channels 1|2      mono or stereo output (default 2)\n"
        "                --tempo BPM         the transport's tempo (default 120)\n"
        "                --seconds S         length (default: the phrase plus the instrument's tail)\n"
        "                --state FILE        a saved state to load first\n"
        "                --preset N|NAME     start from a factory preset, by index or name\n"
        "                --preset-file FILE  start from a user preset file (.quillhaven)\n"
        "                --set id=value      a parameter value in its own units or as its text;\n"
        "                                    repeatable, applied after --state\n"
        "                --save-state FILE   also save the state with these values, for --state\n"
        "                The WAV and the state are written whole or not at all; a target that is\n"
        "                not a regular file (a pipe, a device, /dev/stdout) is refused.\n"
        "  bench       render scenarios offline; report the voices played, the mean CPU share of\n"
        "              one core, the 99th and 99.9th percentile and worst block times against the\n"
        "              block's real-time budget, and the ratios to the instrument made here, to its\n"
        "              VST3 and LV2 forms and to the cheapest other synthesiser\n"
        "                --scenario NAME     repeatable (default: all, the presets and --load);\n"
        "                                    --list names them\n"
        "                --preset N|NAME     one factory preset alone, as in the presets group, at\n"
        "                                    8 and at 16 voices; repeatable\n"
        "                --peers             also our built VST3 and LV2 bundles and the other\n"
        "                                    synthesisers' LV2 bundles that are installed\n"
        "                --plugin WHERE      also a .vst3 bundle, an .lv2 bundle or an LV2 URI;\n"
        "                                    repeatable; one that holds no instrument is a misuse\n"
        "                --load              also each plug-in's load: the time until an instance\n"
        "                                    is ready to play, first and later, a later one's\n"
        "                                    time until made (before it is prepared), and the\n"
        "                                    resident memory each adds, in fresh processes\n"
        "                --repeat N          runs of each, keeping the least disturbed: each\n"
        "                                    block's least time, and the mean over those\n"
        "                                    (default 1)\n"
        "                --digest            instead of figures, the MD5 of the instrument's\n"
        "                                    rendered samples per scenario: equal digests are\n"
        "                                    equal sound, bit for bit\n"
        "                --rate HZ --block N --seconds S (default 48000, 64, 10)\n"
        "                --state-save FILE|largest\n"
        "                                    instead, the time of the host's state save after\n"
        "                                    the saved state or preset file FILE is restored, or\n"
        "                                    the largest state a restore keeps whole (--repeat N)\n"
        "  face        the editor's costs: the time of a full repaint of the face with the\n"
        "              software renderer at 1x, 2x and 3x, and the share of one core the\n"
        "              program takes with an open, idle editor, and the preset browser's\n"
        "              filter pass as a search is typed\n"
        "                --repeat N          repaints measured at each density (default 20)\n"
        "                --seconds S         how long the idle editor is watched (default 3)\n"
        "  presets     the factory presets (index, name, category, tags) and the user's preset\n"
        "              files (tab-separated; a tab, line break or backslash in a name or path\n"
        "              is written as \\t, \\n or \\\\)\n"
        "  install-pack FILE\n"
        "              add a producer pack (.quillpack) to the user's packs and print what the\n"
        "              editor's display shows: \"ADDED NAME COUNT\" or \"PACK REFUSED: REASON\"\n"
        "  packs       the installed producer packs: a line per pack (name, author, preset count,\n"
        "              about), then a line per preset (name, category, tags) (tab-separated)\n"
        "  help        this text\n";
}

// Makes free text fit one column of a tab-separated listing, so that tabs separate only columns
// and line breaks only records. A name holding A, tab, B, backslash, C comes out as A\tB\\C. Empty
// text gives an empty field.
juce::String listingField (const juce::String& text)
{
    juce::String field;
    // The UTF-8 length is a lower bound, as escapes only lengthen the text; the string still grows
    // when there are some.
    field.preallocateBytes (text.getNumBytesAsUTF8());

    // Steps through whole characters rather than bytes, so accented and other non-ASCII letters
    // pass through unchanged.
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        // The backslash has to be escaped as well, or a name with a literal backslash followed by
        // t would read the same as one with a tab. Control characters without a short form become
        // two hex digits: 0x07 gives 7, padded to \x07, and 0x7f gives \x7f.
        if (c == '\\')       field << "\\\\";
        else if (c == '\t')  field << "\\t";
        else if (c == '\n')  field << "\\n";
        else if (c == '\r')  field << "\\r";
        else if (c < 0x20 || c == 0x7f)
            field << "\\x" << juce::String::toHexString ((int) c).paddedLeft ('0', 2);
        else
            field += c;
    }

    return field;
}

// Hands the exit code back so that a caller can report and leave in one return statement. Messages
// go to standard error, which keeps standard output clean for listings that another program reads.
int reportFailure (const juce::String& message, int exitCode)
{
    std::cerr << "quillhaven-host: " << message << std::endl;
    return exitCode;
}

// Gives 0 when the command line suits the command and 2, the exit code for misuse, once it has
// reported a problem. A command calls it with the option names it accepts and the number of plain
// arguments it takes.
int checkOptions (const CommandLine& line, const juce::StringArray& known, int maxArguments)
{
    // Arguments count from zero, so the index maxArguments is the first surplus one: with a limit
    // of 1 and three arguments, the second is named.
    if (line.arguments.size() > maxArguments)
        return reportFailure ("unexpected argument \"" + line.arguments[maxArguments] + "\"", 2);

    // An empty name means that every option was known. Otherwise one unknown option is reported,
    // even if there are more.
    const auto unknown = line.firstUnknown (known);
    return unknown.isEmpty() ? 0 : reportFailure ("\"" + line.command + "\" has no option --" + unknown, 2);
}

// Works in a fixed order: parse, answer help, start JUCE, then hand over to one command, whose
// result becomes the exit code. Misuse found here exits with 2.
int main (int argc, char** argv)
{
    // Starts at 1 because argv[0] is the program's own name.
    juce::StringArray words;

    // Decoding as UTF-8 matters for file and preset names outside ASCII, which juce::String's
    // plain char constructor does not accept.
    for (int i = 1; i < argc; ++i)
        words.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    // These names are the options that stand alone without a value. The list is passed before the
    // command is looked at, so it applies to all commands alike, and a name cannot be a bare flag
    // for one and take a value for another.
    const auto line = CommandLine::parse (words, { "list", "help", "peers", "child", "digest", "load" }, error);

    // With no parsed line there is no command to run, so the parser's reason is shown first and
    // the usage text after it.
    if (! line.has_value())
        return reportFailure (error + "\n" + usage, 2);

    // Answered before JUCE is initialised, so help does not depend on the GUI system starting. The
    // --help option wins over any command: "render --help" prints this general text and renders
    // nothing.
    if (line->command.isEmpty() || line->command == "help" || line->has ("help"))
    {
        std::cout << usage;
        // Running the program with no words at all counts as misuse and exits with 2, though it
        // prints the same text; "help" and a lone --help exit with 0.
        return line->command.isEmpty() && ! line->has ("help") ? 2 : 0;
    }

    // Processors, their parameters and their editors expect JUCE's message thread.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // Names must match exactly, including case. Each command runs to its end inside this scope, so
    // the processors and editors it holds locally are gone before juceInitialiser shuts JUCE down.
    if (line->command == "describe") return runDescribe (*line);
    if (line->command == "params")   return runParams (*line);
    if (line->command == "render")   return runRender (*line);
    if (line->command == "bench")    return runBench (*line);
    if (line->command == "face")     return runFaceBench (*line);
    if (line->command == "presets")  return runPresets (*line);
    if (line->command == "install-pack") return runInstallPack (*line);
    if (line->command == "packs")    return runPacks (*line);

    // Reached only when no name above matched; the offending word is quoted ahead of the usage
    // text.
    return reportFailure ("unknown command \"" + line->command + "\"\n" + usage, 2);
}
