// The convert button as the user presses it: a file picked in the browser is
// converted beside itself into the chosen format, the progress lines fill the
// message area, and every failure is shown while the program goes on.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "app/read_back.h"

namespace mekalo {
namespace {

using namespace test;

class Converting : public RunningProgram {
protected:
    // The program started (its notice closed) and browsing a folder that
    // holds a copy of the cube fixture.
    void startIn(const std::vector<std::string>& fixtures = {"lwo2/cube.lwo"}) {
        for (const std::string& f : fixtures)
            std::filesystem::copy_file(fixturesDir() / f, folder / std::filesystem::path(f).filename());
        start();
        dismissDialog();
        dialogs.shown.clear();
        browse(folder.path());
    }
    void convert() { click(centreOf("convert")); }

    TempDir folder;
};

struct FormatCase {
    std::string displayName, destination, output, writing;
};
void PrintTo(const FormatCase& f, std::ostream* os) { *os << f.displayName; }

class ConvertingToEachFormat : public Converting, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(ConvertingToEachFormat, APickedFileIsConvertedBesideItself) {
    MEKALO_REQUIRE_FIXTURES();
    const FormatCase& f = GetParam();
    startIn();
    clickRowWithText("sourcefiles", "cube.lwo");
    clickRowWithText("outputformats", f.displayName);
    setText("destfilename", f.destination);
    convert();
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{});
    const std::filesystem::path output = folder / f.output;
    ASSERT_TRUE(std::filesystem::exists(output));
    const std::string messages = text("messages");
    EXPECT_EQ(
        messages.rfind("Reading IFF LWO2 (LightWave3D Object after [6]) file " + (folder / "cube.lwo").string(), 0), 0u)
        << messages;
    EXPECT_NE(messages.find(f.writing + output.string() + "\n"), std::string::npos) << messages;
    EXPECT_TRUE(messages.ends_with("Done!\n")) << messages;
    if (f.output.ends_with(".rib")) {
        const std::string rib = readFileBytes(output);
        EXPECT_NE(rib.find("WorldBegin"), std::string::npos);
        EXPECT_NE(rib.find("PointsGeneralPolygons"), std::string::npos);
    } else {
        EXPECT_EQ(facesIn(output), facesIn(folder / "cube.lwo"));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ConvertingToEachFormat,
                         ::testing::Values(FormatCase{"RenderMan RIB", "", "cube.rib", "Writing RenderMan RIB file "},
                                           // Named after its source it would be the source itself.
                                           FormatCase{"LightWave 6 and above", "copy.lwo", "copy.lwo",
                                                      "Writing LightWave LWO2 (LightWave3D Object after [6]) file "},
                                           FormatCase{"Unreal Brush T3D", "", "cube.t3d",
                                                      "Writing Unreal brush file "}),
                         [](const auto& info) { return info.param.output.substr(info.param.output.rfind('.') + 1); });

TEST_F(Converting, NothingSelectedIsShownAndNothingIsConverted) {
    MEKALO_REQUIRE_FIXTURES();
    startIn();
    convert();
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"No input files specified!"});
    EXPECT_EQ(text("messages"), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// A damaged object is reported in a dialog; the program goes on, and the
// next conversion starts with an empty message area and works.
TEST_F(Converting, AFailingConversionIsShownAndTheProgramGoesOn) {
    MEKALO_REQUIRE_FIXTURES();
    const std::string cube = readFileBytes(fixturesDir() / "lwo2/cube.lwo");
    writeFileBytes(folder / "damaged.lwo", cube.substr(0, cube.size() / 2));
    startIn();
    clickRowWithText("sourcefiles", "damaged.lwo");
    convert();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].rfind("Error: Could not read input file " + (folder / "damaged.lwo").string() + "\n", 0),
              0u)
        << dialogs.shown[0];
    EXPECT_FALSE(text("messages").ends_with("Done!\n"));
    dismissDialog();

    clickRowWithText("sourcefiles", "cube.lwo");
    clickRowWithText("outputformats", "Unreal Brush T3D");
    convert();
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(text("messages").rfind("Reading IFF LWO2", 0), 0u);
    EXPECT_TRUE(text("messages").ends_with("Done!\n"));
    EXPECT_TRUE(std::filesystem::exists(folder / "cube.t3d"));
}

// A destination name without a folder lands in the browsed folder too; one
// with a folder is taken as it stands.
TEST_F(Converting, ADestinationNameIsTakenInTheBrowsedFolder) {
    MEKALO_REQUIRE_FIXTURES();
    startIn();
    clickRowWithText("sourcefiles", "cube.lwo");
    clickRowWithText("outputformats", "Unreal Brush T3D");
    setText("destfilename", "renamed.t3d");
    convert();
    EXPECT_TRUE(std::filesystem::exists(folder / "renamed.t3d"));
    EXPECT_FALSE(std::filesystem::exists(runDir() / "renamed.t3d"));

    TempDir elsewhere;
    setText("destfilename", (elsewhere / "away.t3d").string());
    convert();
    EXPECT_TRUE(std::filesystem::exists(elsewhere / "away.t3d"));
}

// Several selected files, each converted into its own file, in list order.
TEST_F(Converting, SeveralSelectedFilesAreEachConverted) {
    MEKALO_REQUIRE_FIXTURES();
    startIn({"lwo2/cube.lwo", "lwo2/boxuv.lwo"});
    BoolsCell& selected = *castNBools(attributesOf("sourcefiles").get("selectableitems"));
    selected.writeAt(0, true);
    selected.writeAt(1, true);
    clickRowWithText("outputformats", "Unreal Brush T3D");
    convert();
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::exists(folder / "boxuv.t3d"));
    EXPECT_TRUE(std::filesystem::exists(folder / "cube.t3d"));
    const std::string messages = text("messages");
    EXPECT_LT(messages.find("boxuv.lwo"), messages.find("cube.lwo"));
}

}  // namespace
}  // namespace mekalo
