// The headless host's pack commands, run as a user runs them, in a temporary HOME
// that the host inherits.

#include "HostProgram.h"
#include "packs/PackTestSupport.h"

using namespace hostprogram;
using namespace packtest;

TEST (HeadlessHostPacks, InstallsAndListsPacksWithTheEditorsWords)
{
    const PackUserFolder home;
    const auto good = writeFile (home.scratch ("good.quillpack"),
                                 PackArchive()
                                     .add ("pack.json", "{ \"format\": 1, \"name\": \"Night Shift\", \"author\": \"Ann\", \"about\": \"Dark pads\","
                                                        " \"presets\": { \"warm pad\": { \"category\": \"pads\", \"tags\": [\"wet\", \"dark\"] } } }")
                                     .add ("Warm Pad.quillhaven", presetXml())
                                     .add ("Bass 10.quillhaven", presetXml())
                                     .add ("Bass 9.quillhaven", presetXml())
                                     .bytes());
    const auto bad = writeFile (home.scratch ("bad.quillpack"), PackArchive().add ("Lead.quillhaven", presetXml()).bytes());

    auto run = runHost ({ "install-pack", good.getFullPathName() });
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_EQ (run.output, "ADDED NIGHT SHIFT 3\n");

    run = runHost ({ "install-pack", bad.getFullPathName() });
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_EQ (run.output, "PACK REFUSED: NO PACK.JSON\n");

    run = runHost ({ "packs" });
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_EQ (run.output, "Night Shift\tAnn\t3 presets\tDark pads\n"
                           "\tBass 9\t\t\n"
                           "\tBass 10\t\t\n"
                           "\tWarm Pad\tPads\tWET DARK\n");
}

TEST (HeadlessHostPacks, MisuseIsReportedWithExitCodeTwo)
{
    const PackUserFolder home;
    EXPECT_EQ (runHost ({ "install-pack" }).exitCode, 2);
    EXPECT_EQ (runHost ({ "install-pack", "a.quillpack", "b.quillpack" }).exitCode, 2);
    EXPECT_EQ (runHost ({ "install-pack", "a.quillpack", "--force", "yes" }).exitCode, 2);
    EXPECT_EQ (runHost ({ "packs", "extra" }).exitCode, 2);
    EXPECT_EQ (runHost ({ "describe", "extra" }).exitCode, 2);
}
