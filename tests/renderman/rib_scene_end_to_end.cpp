// The RIB export end to end: every real object file that imports is
// converted to RIB through the conversion run, and what comes out is read
// back: a well-formed RIB file, and one shader per surface that the
// shading-language check passes without a word.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>

#include "converter/conversion_run.h"
#include "renderman/rib_scene_test_support.h"

using namespace mekalo;
using namespace mekalo::test::rib;

namespace {

class RecordingDialogs final : public DialogRoute {
public:
    void reportInDialog(const std::string& message) override { shown.push_back(message); }
    std::vector<std::string> shown;
};

struct Conversion {
    StringOutput standardOutput, progressText;
    ReportCells cells{standardOutput};
    RecordingDialogs messageDialogs, internalDialogs;
    FieldAccess access{cells};
    ProgressRoute progress;
    RibRoutes routes{cells.lineTarget};
    RibTokenSet tokens;
    MekaloConverter::ConversionEnvironment env{cells, access, progress, standardOutput, routes, tokens,
                                               sharedSlTables()};
    Conversion() {
        cells.textTarget.set(target::ToDialogAlt{&messageDialogs});
        cells.lineTarget.set(target::ToDialog{&internalDialogs});
        cells.errorTarget.set(target::RaiseError{});
        cells.bugTarget.set(target::RaiseBug{});
        progress.setRoute(&progressText);
        registerPredefinedRibTokens(tokens);
    }
};

MekaloConverter::ConversionControls ribControls(const std::string& source, const std::string& destination,
                                                const std::string& platform) {
    MekaloConverter::ConversionControls c;
    c.sourcefiles.strings = {source};
    c.sourcefiles.selectableitems = {true};
    c.destfilename.text = destination;
    c.outputformats.strings = {"RenderMan RIB", "LightWave 6 and above", "Unreal Brush T3D"};
    c.outputformats.selectedindex = 0;
    c.scale.text = "0";
    c.texturewidth.text = "512";
    c.textureheight.text = "512";
    c.toostype.strings = {"Windows", "Unix"};
    c.toostype.selectedindex = platform == "Windows" ? 0 : 1;
    return c;
}

std::vector<std::filesystem::path> objectFiles() {
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"lwo2", "lwob", "t3d", "other"}) {
        const std::filesystem::path dir = test::fixturesDir() / folder;
        if (!std::filesystem::exists(dir)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The shader names of the Surface statements, in order.
std::vector<std::string> surfaceNames(const std::vector<RibStatement>& statements) {
    std::vector<std::string> names;
    for (const RibStatement& s : statements)
        if (s.name == "Surface" && !s.arguments.empty() && std::holds_alternative<std::string>(s.arguments[0]))
            names.push_back(std::get<std::string>(s.arguments[0]));
    return names;
}

}  // namespace

TEST(RibSceneEndToEnd, EveryFixtureThatImportsConvertsToRib) {
    MEKALO_REQUIRE_FIXTURES();
    std::size_t converted = 0, refused = 0, shaders = 0;
    for (const std::filesystem::path& source : objectFiles()) {
        // The platform only changes how texture file names are written.
        bool textured = false;
        for (const std::string platform : {"Unix", "Windows"}) {
            if (platform == "Windows" && !textured) break;
            SCOPED_TRACE(source.string() + " for " + platform);
            test::TempDir out;
            const std::filesystem::path rib = out / "out.rib";
            Conversion run;
            try {
                MekaloConverter::runConversion(ribControls(source.string(), rib.string(), platform), run.env);
            } catch (const Exn& e) {
                const auto* error = dynamic_cast<const Error*>(&e);
                const std::string text = error ? error->message : exnToText(e);
                // A file the importers refuse is not the export's business;
                // a failed write is.
                EXPECT_EQ(text.find("Could not write output file"), std::string::npos) << text;
                EXPECT_FALSE(std::filesystem::exists(rib)) << text;
                if (platform == "Unix") {
                    ++refused;
                    std::cout << "  " << source.filename().string() << ": not imported: "
                              << text.substr(0, text.find('\n')) << "\n";
                }
                continue;
            }
            if (platform == "Unix") ++converted;

            const std::string text = test::readFileBytes(rib);
            const std::vector<RibStatement> statements = readRib(text);
            textured = text.find("\nMakeTexture ") != std::string::npos;
            checkRibStatements(statements);
            EXPECT_EQ(run.routes.currentSlot(), -1);
            for (const std::string& m : run.internalDialogs.shown)
                EXPECT_EQ(m.find("RIB"), std::string::npos) << m;

            // One shader file per Surface statement, named as the statement
            // names it, defining a shader of that name; no checker message.
            std::set<std::string> files;
            for (const auto& entry : std::filesystem::directory_iterator(out.path()))
                if (entry.path().extension() == ".sl") files.insert(entry.path().stem().string());
            const std::vector<std::string> names = surfaceNames(statements);
            EXPECT_EQ(files, std::set<std::string>(names.begin(), names.end()));
            EXPECT_EQ(names.size(), files.size()) << "two surfaces share a shader file";
            for (const std::string& name : names) {
                const std::string shader = test::readFileBytes(out / (name + ".sl"));
                EXPECT_NE(shader.find("\nsurface\n" + name + "("), std::string::npos) << name;
                EXPECT_EQ(shader.find('~'), std::string::npos) << name << ":\n" << shader;
                EXPECT_NE(run.progressText.text().find("Writing RenderMan shader file " + name + ".sl\n"),
                          std::string::npos);
            }
            if (platform == "Unix") shaders += names.size();
            // The LightWave reader's notice about curved surfaces is the only
            // message a conversion may show; the shaders add none.
            for (const std::string& m : run.messageDialogs.shown)
                if (m.rfind("Mekalo Converter currently only supports polygon meshes", 0) != 0)
                    ADD_FAILURE() << "message: " << m;
            if (platform == "Unix")
                std::cout << "  " << source.filename().string() << ": " << text.size() << " bytes of RIB, "
                          << names.size() << " shaders\n";
        }
    }
    std::cout << "  converted " << converted << ", refused by the importers " << refused << ", shaders " << shaders
              << "\n";
    EXPECT_GT(converted, 0u);
}
