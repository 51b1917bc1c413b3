#pragma once
// The RIB routes: where the RIB text of an export goes. Between RIB files
// every use reports "ERROR in RIB generator: No RIB file is open! (...)\n" to
// the internal report cell and writes nothing; from beginRIBFile to
// endRIBFile the routes write to the one open RIB file. Progress lines never
// go here (see errors/progress_route.h).
//
// A file's context (stream, line length, light counter) sits in one of 100
// table slots while the file is written. writeRIBFile owns the whole life of
// one file: whatever way the export ends, the stream is closed and the slot
// freed.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "errors/out_stream.h"
#include "errors/progress_route.h"
#include "errors/report.h"
#include "renderman/rib_tokens.h"
#include "values/point3.h"

namespace mekalo {

// One open RIB file.
struct RIBContext {
    std::unique_ptr<OutStream> stream;
    // Bytes written since the last line end that outSPF or outNLF wrote.
    std::int64_t lineLength = 0;
    // The last number countF gave out.
    std::int32_t lightHandleCounter = -1;
};

class RibRoutes {
public:
    static constexpr int kSlots = 100;

    // No RIB file; route errors go to the given cell (the internal target).
    explicit RibRoutes(TargetCell& internalReportTarget) : internal_(internalReportTarget) {}
    RibRoutes(const RibRoutes&) = delete;
    RibRoutes& operator=(const RibRoutes&) = delete;

    // The index of the current file's slot, or -1.
    int currentSlot() const { return current_; }
    bool slotTaken(int slot) const { return table_.at(static_cast<std::size_t>(slot)) != nullptr; }
    // The current file's context, or null when no RIB file is open.
    RIBContext* current() {
        return current_ >= 0 && current_ < kSlots ? table_[static_cast<std::size_t>(current_)].get() : nullptr;
    }
    TargetCell& internalTarget() { return internal_; }

private:
    friend void beginRIBFile(RibRoutes&, RibTokenSet&, const std::string&);
    friend void endRIBFile(RibRoutes&);
    friend void resetRIBRoutes(RibRoutes&);
    friend void abandonRIBFile(RibRoutes&) noexcept;

    TargetCell& internal_;
    std::array<std::unique_ptr<RIBContext>, kSlots> table_;
    int current_ = -1;
};

// The text primitives.
void outF(RibRoutes& routes, std::string_view text);
// " ", then "\n" when the line has grown past 60 bytes.
void outSPF(RibRoutes& routes);
// "\n"; the line starts again.
void outNLF(RibRoutes& routes);
// 0, 1, 2, ... within one file; 0 (and the route error) without a file.
std::int32_t countF(RibRoutes& routes);

// Number texts: ribReal as %.12g with "0.0" for zeros, "nan", "inf", "-inf";
// ribInt in decimal with "-".
std::string ribReal(double x);
std::string ribInt(std::int32_t n);

// A double quote, the escaped string, a double quote: "\\" and "\"" escaped,
// bytes 7 to 13 as \a \b \t \n \v \f \r, every other byte below 32 and every
// byte from 127 on as a backslash and three octal digits.
void ribQuoted(RibRoutes& routes, std::string_view s);

// "[" (when brackets), then outSPF and the value for each, then "]".
void ribRealArray(RibRoutes& routes, std::span<const double> values, bool brackets);
// outSPF and the integer for each; no brackets.
void ribIntList(RibRoutes& routes, std::span<const std::int32_t> values);
// x, outSPF, y, outSPF, z.
void ribPoint(RibRoutes& routes, const Point3& p);

struct RIBFloat {
    double value;
};
struct RIBString {
    std::string value;
};
struct RIBPoint {
    Point3 value;
};
struct RIBColor {
    std::vector<double> value;
};
struct RIBFloats {
    std::vector<double> value;
};
// Its own points, or (`shared`, when not empty) points the caller keeps alive
// until the list is written, such as a mesh's own column.
struct RIBPoints {
    std::vector<Point3> value;
    std::span<const Point3> shared = {};
};
using RIBParameterValue = std::variant<RIBFloat, RIBString, RIBPoint, RIBColor, RIBFloats, RIBPoints>;

struct RIBParameter {
    std::string name;
    RIBParameterValue value;
};

// For each parameter: outSPF, the quoted name, outSPF, the value in brackets.
void ribParameterList(RibRoutes& routes, const std::vector<RIBParameter>& parameters);

// Registers the file name as a token, takes the lowest free slot, opens the
// file (openOutputFile: it takes its name only when endRIBFile closes it) and
// points the routes at it. With every slot taken, the routes are reset and no
// file is made. Raises Io when the file cannot be opened; no slot is used
// then.
void beginRIBFile(RibRoutes& routes, RibTokenSet& tokens, const std::string& fileName);

// Flushes and closes the current file, frees its slot and resets the routes;
// without a current file reports "No RIB file has been opened! (End)\n". The
// slot is freed even when the close fails.
void endRIBFile(RibRoutes& routes);

// No current file; every route in its no-file state.
void resetRIBRoutes(RibRoutes& routes);

// Discards the current file without raising (an older file of its name stays
// as it was) and frees its slot; for an export that failed.
void abandonRIBFile(RibRoutes& routes) noexcept;

// One RIB file from start to end: writes "Writing RenderMan RIB file " +
// fileName + "\n" to the progress route, then begins the file, runs body and
// ends the file. Any failure after the progress line discards the file, frees
// its slot and is chained under "Error: Could not write output file " +
// fileName + "\n" to errorTarget; a file name that leads to the file
// `sourceName` is such a failure (refuseSourceAsOutput), before the file is
// begun.
void writeRIBFile(RibRoutes& routes, ProgressRoute& progress, RibTokenSet& tokens, TargetCell& errorTarget,
                  const std::string& fileName, const std::string& sourceName, const std::function<void()>& body);

}  // namespace mekalo
