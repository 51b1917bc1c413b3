// The whole conversion run on any file: the importer chosen by content, the
// scene changes, then each of the three writers, into a private folder that
// is emptied after every input. The settings vary with the input's size, so
// that scaling, a coordinate transformation and texture-name rewriting are
// exercised too without taking bytes from the file itself.

#include <cstdio>
#include <filesystem>
#include <string>

#include "../converter/default_controls.h"
#include "converter/conversion_run.h"
#include "errors/out_stream.h"
#include "fuzz_support.h"
#include "renderman/rib_output.h"
#include "renderman/rib_tokens.h"
#include "renderman/sl_types.h"

using namespace mekalo;
namespace fs = std::filesystem;

namespace {

MekaloConverter::ConversionControls controlsFor(const std::string& source, const std::string& format,
                                                const std::string& destination, std::size_t variant) {
    MekaloConverter::ConversionControls c = test::defaultControls({source}, format);
    c.destfilename.text = destination;
    if (variant == 1) {
        c.scale.text = "2.5";
        c.coordtransformslh.text = "rx90,rz45,ry-30";
        c.toostype.selectedindex = 0;
    } else if (variant == 2) {
        c.texturewidth.text = "0";
        c.fromtextureroot.text = "images";
        c.totextureroot.text = "C:\\textures";
        c.replacetextureextension.ischecked = true;
        c.textureextension.text = "tga";
    }
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::Harness* h = new fuzz::Harness();
    static const SlTables* slTables = new SlTables(slBuildTables());
    const fs::path source = fuzz::writeSource(data, size);
    const std::size_t variant = size % 3;
    static const char* const kFormats[][2] = {{"LWO2", "out.lwo"}, {"Unreal.T3D", "out.t3d"}, {"RIB", "out.rib"}};
    for (const auto& [format, name] : kFormats) {
        h->sink.clear();
        RibRoutes ribRoutes(h->cells.lineTarget);
        RibTokenSet ribTokens;
        registerPredefinedRibTokens(ribTokens);
        MekaloConverter::ConversionEnvironment env{h->cells,  h->access, h->progress, h->sink,
                                                   ribRoutes, ribTokens, *slTables};
        const auto controls = controlsFor(source.string(), format, (fuzz::workDir() / name).string(), variant);
        bool unreadable = false;
        try {
            MekaloConverter::runConversion(controls, env);
        } catch (const NoImporterFound&) {
            unreadable = true;
        } catch (const MultipleImportersFound&) {
            unreadable = true;
        } catch (const Bug& bug) {
            if (fuzz::bugsAreFindings()) fuzz::bugFound(bug);
        } catch (const Exn&) {
        }
        // Every output stream of the run is closed, whatever became of it.
        if (openOutStreamCount() != 0) {
            std::fprintf(stderr, "%zu output streams left open after a conversion\n", openOutStreamCount());
            std::abort();
        }
        if (unreadable) break;  // the same for every format
    }
    fuzz::emptyWorkDir();
    return 0;
}
