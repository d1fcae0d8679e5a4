// The headless host's pack commands, run as a user runs them, in a temporary HOME
// that the host inherits.

#include "HostProgram.h"
#include "OddFiles.h"
#include "SmallDisk.h"
#include "packs/PackTestSupport.h"

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace hostprogram;
using namespace packtest;

TEST (HeadlessHostPacks, InstallsAndListsPacksWithTheEditorsWords)
{
    // HOME belongs to this object, so it has to exist before the first run and outlast the last
    // one.
    const PackUserFolder home;
    // The presets go in as Warm Pad, Bass 10, Bass 9, an order the listing must not repeat. The
    // manifest key "warm pad" differs in case from its file name and still has to reach that
    // preset.
    const auto good = writeFile (home.scratch ("good.quillpack"),
                                 PackArchive()
                                     .add ("pack.json", "{ \"format\": 1, \"name\": \"Night Shift\", \"author\": \"Ann\", \"about\": \"Dark pads\","
                                                        " \"presets\": { \"warm pad\": { \"category\": \"pads\", \"tags\": [\"wet\", \"dark\"] } } }")
                                     .add ("Warm Pad.quillhaven", presetXml())
                                     .add ("Bass 10.quillhaven", presetXml())
                                     .add ("Bass 9.quillhaven", presetXml())
                                     .bytes());
    // A preset without any manifest, so the missing pack.json is the reason to refuse it.
    const auto bad = writeFile (home.scratch ("bad.quillpack"), PackArchive().add ("Lead.quillhaven", presetXml()).bytes());

    auto run = runHost ({ "install-pack", good.getFullPathName() });
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_EQ (run.output, "ADDED NIGHT SHIFT 3\n");

    run = runHost ({ "install-pack", bad.getFullPathName() });
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_EQ (run.output, "PACK REFUSED: NO PACK.JSON\n");

    run = runHost ({ "packs" });
    EXPECT_EQ (run.exitCode, 0);
    // Fields are separated by tabs, and preset rows start with an empty one. Numbers sort by
    // value: plain text order would put Bass 10 before Bass 9. The Bass presets have no manifest
    // entry, so their category and tags stay empty, and the refused pack adds no row.
    EXPECT_EQ (run.output, "Night Shift\tAnn\t3 presets\tDark pads\n"
                           "\tBass 9\t\t\n"
                           "\tBass 10\t\t\n"
                           "\tWarm Pad\tPads\tWET DARK\n");
}

TEST (HeadlessHostPacks, MisuseIsReportedWithExitCodeTwo)
{
    const PackUserFolder home;
    // Exit code 2 is for a wrong argument list, where a refused pack gives 1. The test creates
    // none of the files named here, so the arguments alone must bring the 2.
    EXPECT_EQ (runHost ({ "install-pack" }).exitCode, 2);
    EXPECT_EQ (runHost ({ "install-pack", "a.quillpack", "b.quillpack" }).exitCode, 2);
    EXPECT_EQ (runHost ({ "install-pack", "a.quillpack", "--force", "yes" }).exitCode, 2);
    EXPECT_EQ (runHost ({ "packs", "extra" }).exitCode, 2);
    EXPECT_EQ (runHost ({ "describe", "extra" }).exitCode, 2);
}

namespace
{
    // Runs the host as an unprivileged user would: as root (for whom no folder is ever
    // read-only) under the "nobody" account, which is given the temporary home first.
    std::optional<Run> runAsAUser (const PackUserFolder& home, const juce::StringArray& arguments)
    {
        if (::geteuid() != 0)
            return runHost (arguments);

        const juce::File setpriv ("/usr/bin/setpriv");

        // An empty result lets the caller skip the test, where a failed run would count against
        // the host.
        if (! setpriv.existsAsFile())
            return std::nullopt;

        // Must stay equal to the ids in the setpriv options below, or the host would run as an
        // account that does not own the home.
        constexpr uid_t kNobody = 65534;
        const auto root = home.configHome().getParentDirectory();
        ::lchown (root.getFullPathName().toRawUTF8(), kNobody, kNobody);

        // Links are changed themselves and never followed, so nothing outside the temporary home
        // changes owner. Mode bits stay as they are, so a folder made read-only beforehand is
        // still read-only for its new owner.
        for (const auto& file : root.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
            ::lchown (file.getFullPathName().toRawUTF8(), kNobody, kNobody);

        // Clearing the groups drops root's supplementary ones, which could still grant access. The
        // "--" keeps setpriv from reading the host's arguments as its own, and the environment,
        // HOME included, passes through.
        juce::StringArray command { setpriv.getFullPathName(), "--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                    QUILLHAVEN_HOST_PROGRAM };
        command.addArray (arguments);
        return runProgram (command);
    }
}

TEST (HeadlessHostPacks, AReinstallOverAReadOnlyPackLeavesNothingBehind)
{
    const PackUserFolder home;
    // Every archive carries the same manifest name, so a second one replaces the first pack
    // whatever its file is called.
    const auto pack = [&] (const juce::String& name, const juce::StringArray& presets)
    {
        PackArchive archive;
        archive.add ("pack.json", "{ \"format\": 1, \"name\": \"Night Shift\", \"author\": \"Ann\" }");

        for (const auto& preset : presets)
            archive.add (preset + ".quillhaven", presetXml());

        return writeFile (home.scratch (name), archive.bytes()).getFullPathName();
    };

    // The two archives share no preset name, so an Old preset left behind would show in the tree.
    const auto first = pack ("first.quillpack", { "Old" });
    const auto second = pack ("second.quillpack", { "New", "Newer" });

    ASSERT_EQ (runHost ({ "install-pack", first }).output, "ADDED NIGHT SHIFT 1\n");
    const auto installed = home.packs().getChildFile ("Night Shift");
    // Mode 0555 takes the write bit from the owner too, so entries inside the folder cannot be
    // added or removed until the mode changes.
    ASSERT_EQ (::chmod (installed.getFullPathName().toRawUTF8(), 0555), 0);

    const auto run = runAsAUser (home, { "install-pack", second });

    if (! run.has_value())
        GTEST_SKIP() << "no way to run the host as an unprivileged user here";

    EXPECT_EQ (run->exitCode, 0);
    EXPECT_EQ (run->output, "ADDED NIGHT SHIFT 2\n");
    // The whole packs folder is compared, so a temporary or set-aside copy beside the pack fails
    // the test as well.
    EXPECT_EQ (treeOf (home.packs()).joinIntoString (", "),
               "Night Shift, Night Shift/New.quillhaven, Night Shift/Newer.quillhaven, Night Shift/pack.json");
}

TEST (HeadlessHostPacks, OddFilesAndAFullDiskAreRefusedAndTheOldPackStays)
{
    const PackUserFolder home;
    // Opening a pipe that has no writer normally blocks, and /dev/zero never ends, so the host
    // must refuse both without reading them through.
    const auto fifo = oddfiles::makeFifo (home.scratch ("pipe.quillpack"));
    const auto zero = oddfiles::makeLinkTo (home.scratch ("zero.quillpack"), "/dev/zero");

    for (const auto& odd : { fifo, zero })
    {
        const auto run = runHost ({ "install-pack", odd.getFullPathName() });
        EXPECT_EQ (run.exitCode, 1) << odd.getFileName();
        EXPECT_EQ (run.output, "PACK REFUSED: NOT A PACK FILE\n");
    }

    // An installed pack whose manifest is a pipe is no pack, and listing does not wait.
    oddfiles::makeFifo (home.packs().getChildFile ("Piped/pack.json"));
    auto run = runHost ({ "packs" });
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_EQ (run.output, "");
    // Clears the path for the link made below under the same name.
    home.packs().deleteRecursively();

    SmallDisk disk (256 * 1024);

    if (! disk.isMounted())
        GTEST_SKIP() << "no small file system can be mounted here (not root?)";

    home.presets().createDirectory();
    ASSERT_TRUE (disk.folder().getChildFile ("Packs").createDirectory());
    // Only the packs folder lands on the small disk; the archives are still written to the scratch
    // folder and fit after the disk is filled.
    ASSERT_TRUE (disk.folder().getChildFile ("Packs").createSymbolicLink (home.packs(), true));

    const auto pack = [&] (const juce::String& name, int presetBytes)
    {
        return writeFile (home.scratch (name), PackArchive()
                                                   .add ("pack.json", "{ \"format\": 1, \"name\": \"Night Shift\", \"author\": \"Ann\" }")
                                                   .add ("Pad.quillhaven", "<STATE>" + juce::String::repeatedString (" ", presetBytes) + "</STATE>")
                                                   .bytes()).getFullPathName();
    };

    EXPECT_EQ (runHost ({ "install-pack", pack ("small.quillpack", 10) }).output, "ADDED NIGHT SHIFT 1\n");
    // Taken before the disk fills, as the state the refused install must leave unchanged.
    const auto listed = runHost ({ "packs" }).output;
    disk.fill (8192);

    run = runHost ({ "install-pack", pack ("large.quillpack", 100000) });
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_EQ (run.output, "PACK REFUSED: CANNOT WRITE\n");
    EXPECT_EQ (runHost ({ "packs" }).output, listed);
    // Without this check, two equally empty listings would satisfy the comparison above.
    EXPECT_EQ (listed, "Night Shift\tAnn\t1 presets\t\n\tPad\t\t\n");
}
