#include "importers/image_resolutions.h"

#include <sys/stat.h>

#include <cerrno>

#include "errors/exceptions.h"
#include "errors/number_text.h"
#include "importers/binary_input.h"
#include "importers/image_headers.h"
#include "importers/neutral_file_names.h"
#include "values/scene_schema.h"

namespace mekalo::ImageResolutions {

namespace {

using MeklScene::kH;
using MeklScene::kW;

// More than either header needs: the rest of an image is never read.
constexpr std::size_t kHeaderBytes = 64;

// The header's size; every failure raises (the open failure and the header
// readers' failures reported to the target on the way).
PixelSize detect(TargetCell& target, const std::string& fileName) {
    InputPosition start = withCause(
        target, kSeverityError, [&] { return "Could not open file " + fileName + "\n"; },
        [&] {
            // The name comes from the object file: a pipe, a terminal or a
            // device would block the open or the read, so only a regular
            // file is opened.
            struct stat st;
            if (::stat(fileName.c_str(), &st) != 0) throw Io(systemReason(errno));
            if (S_ISDIR(st.st_mode)) throw Io(systemReason(EISDIR));
            if (!S_ISREG(st.st_mode)) throw Io("Not a regular file");
            return InputPosition::openFile(fileName, kHeaderBytes);
        });
    if (probeBMPImage(start)) return readBMPResolution(start, fileName, target);
    if (probeTargaImage(start)) return readTargaResolution(start, fileName, target);
    throw NotTargaImage();
}

}  // namespace

MeklValue makeImageResolution(ProgressRoute& progress, TargetCell& target, bool autoDetect, double defaultWidth,
                              double defaultHeight, const std::string& fileName) {
    double w = defaultWidth;
    double h = defaultHeight;
    if (autoDetect) {
        // The failures of the detection: the reports of the open and of the
        // header readers (raised by the target, or after it as Error), and no
        // format matching. Anything else, a fault of the program or memory
        // running out, is not a missing resolution and goes on up.
        auto warn = [&] {
            outF(progress, "Warning: Could not get resolution of the image file \"" + fileName + "\"\n");
        };
        try {
            PixelSize size = detect(target, fileName);
            w = size.width;
            h = size.height;
        } catch (const Error&) {
            warn();
        } catch (const PlainError&) {
            warn();
        } catch (const NotTargaImage&) {
            warn();
        }
        outF(progress, "Using pixel resolution " + realToString(w) + "x" + realToString(h) + " for the image file " +
                           fileName + "\n");
    }
    return MeklValue::RECORD({MeklField(kW, MeklValue::REAL(w)), MeklField(kH, MeklValue::REAL(h))});
}

MeklValue makeImageResolution(ProgressRoute& progress, TargetCell& target, bool autoDetect, double defaultWidth,
                              double defaultHeight, const FieldAccess& access, const MeklFields& neutralName,
                              std::string_view platform) {
    if (!autoDetect) return makeImageResolution(progress, target, false, defaultWidth, defaultHeight, std::string());
    return makeImageResolution(progress, target, true, defaultWidth, defaultHeight,
                               neutralToPlatform(access, neutralName, platform, target));
}

}  // namespace mekalo::ImageResolutions
