/*
 * Writes RIB text through the routes to the one current file. outF appends text and counts its
 * bytes, outSPF writes a separator and breaks the line once the running length passes 60, and
 * outNLF ends a line. The quoted-string, number-list, point and parameter writers use only these
 * three, so all line-length bookkeeping stays in the current RIBContext. beginRIBFile puts a new
 * context in a free slot and makes it current, and endRIBFile closes it and resets the routes.
 * writeRIBFile runs a body between the two, with a guard that abandons the file on any other way
 * out.
 */
#include "renderman/rib_output.h"

#include "errors/int32.h"
#include "errors/number_text.h"
#include "errors/output_file.h"

namespace mekalo {

namespace {

// A line is broken after the first separator that takes it past this.
constexpr std::int64_t kRibLineWidth = 60;

// Shared by every primitive that finds no current file; the name in parentheses tells which call
// it was.
void noFile(RibRoutes& routes, std::string_view primitive) {
    reportMessage(kSeverityError, routes.internalTarget(),
                  "ERROR in RIB generator: No RIB file is open! (" + std::string(primitive) + ")\n");
}

}  // namespace

void outF(RibRoutes& routes, std::string_view text) {
    RIBContext* c = routes.current();
    if (!c) return noFile(routes, "outF");
    // Text from outF is only counted, never broken, so a long token stays whole and the break
    // waits for the next separator; only outSPF and outNLF reset the count.
    c->lineLength += static_cast<std::int64_t>(text.size());
    c->stream->write(text);
}

void outSPF(RibRoutes& routes) {
    RIBContext* c = routes.current();
    if (!c) return noFile(routes, "outSPF");
    c->stream->writeByte(' ');
    c->lineLength += 1;
    // Checked after the space is counted, so the break follows it: at length 58, outF("1.5") makes
    // 61, then outSPF writes " " (62) and "\n".
    if (c->lineLength > kRibLineWidth) {
        c->stream->writeByte('\n');
        c->lineLength = 0;
    }
}

void outNLF(RibRoutes& routes) {
    RIBContext* c = routes.current();
    if (!c) return noFile(routes, "outNLF");
    c->stream->writeByte('\n');
    c->lineLength = 0;
}

std::int32_t countF(RibRoutes& routes) {
    RIBContext* c = routes.current();
    if (!c) {
        noFile(routes, "countF");
        return 0;
    }
    // The counter starts at -1 in each new context, so the first light of a file gets handle 0.
    c->lightHandleCounter = Int32::add(c->lightHandleCounter, 1);
    return c->lightHandleCounter;
}

std::string ribReal(double x) { return realToRibText(x); }

std::string ribInt(std::int32_t n) { return std::to_string(n); }

void ribQuoted(RibRoutes& routes, std::string_view s) {
    std::string escaped;
    escaped.reserve(s.size());
    // Bytes are taken unsigned so those above 127 compare as 128 to 255 and reach the octal
    // branch.
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\\': escaped += "\\\\"; continue;
            case '"': escaped += "\\\""; continue;
            case 7: escaped += "\\a"; continue;
            case 8: escaped += "\\b"; continue;
            case 9: escaped += "\\t"; continue;
            case 10: escaped += "\\n"; continue;
            case 11: escaped += "\\v"; continue;
            case 12: escaped += "\\f"; continue;
            case 13: escaped += "\\r"; continue;
            default: break;
        }
        // A byte's top octal digit (c >> 6) is at most 3; byte 200 becomes "\310" (3*64 + 1*8 +
        // 0).
        if (c < 32 || c >= 127) {
            escaped += '\\';
            escaped += static_cast<char>('0' + (c >> 6));
            escaped += static_cast<char>('0' + ((c >> 3) & 7));
            escaped += static_cast<char>('0' + (c & 7));
        } else {
            escaped += ch;
        }
    }
    // Only outF writes the string, never outSPF, so the quoted text is never broken across lines.
    outF(routes, "\"");
    outF(routes, escaped);
    outF(routes, "\"");
}

void ribRealArray(RibRoutes& routes, std::span<const double> values, bool brackets) {
    if (brackets) outF(routes, "[");
    for (double v : values) {
        // The separator comes before each value, so the line can break only between values and "["
        // is followed by a space.
        outSPF(routes);
        outF(routes, ribReal(v));
    }
    if (brackets) outF(routes, "]");
}

void ribIntList(RibRoutes& routes, std::span<const std::int32_t> values) {
    for (std::int32_t v : values) {
        outSPF(routes);
        outF(routes, ribInt(v));
    }
}

void ribPoint(RibRoutes& routes, const Point3& p) {
    outF(routes, ribReal(p.x));
    outSPF(routes);
    outF(routes, ribReal(p.y));
    outSPF(routes);
    outF(routes, ribReal(p.z));
}

namespace {

struct ParameterValueWriter {
    RibRoutes& routes;

    void operator()(const RIBFloat& v) const {
        outF(routes, "[");
        outF(routes, ribReal(v.value));
        outF(routes, "]");
    }
    void operator()(const RIBString& v) const {
        outF(routes, "[");
        ribQuoted(routes, v.value);
        outF(routes, "]");
    }
    void operator()(const RIBPoint& v) const {
        outF(routes, "[");
        ribPoint(routes, v.value);
        outF(routes, "]");
    }
    void operator()(const RIBColor& v) const { ribRealArray(routes, v.value, true); }
    void operator()(const RIBFloats& v) const { ribRealArray(routes, v.value, true); }
    void operator()(const RIBPoints& v) const {
        outF(routes, "[");
        // An empty shared span falls back to the parameter's own points.
        for (const Point3& p : v.shared.empty() ? std::span<const Point3>(v.value) : v.shared) {
            outSPF(routes);
            ribPoint(routes, p);
        }
        outF(routes, "]");
    }
};

}  // namespace

void ribParameterList(RibRoutes& routes, const std::vector<RIBParameter>& parameters) {
    for (const RIBParameter& p : parameters) {
        outSPF(routes);
        ribQuoted(routes, p.name);
        outSPF(routes);
        std::visit(ParameterValueWriter{routes}, p.value);
    }
}

void beginRIBFile(RibRoutes& routes, RibTokenSet& tokens, const std::string& fileName) {
    // The file is opened under the name ribTokenInsert returns, not fileName as given.
    const std::string name = ribTokenInsert(tokens, fileName);
    int slot = 0;
    while (slot < RibRoutes::kSlots && routes.table_[static_cast<std::size_t>(slot)]) ++slot;
    // With all slots taken no error is raised; every later write reports that no file is open.
    if (slot == RibRoutes::kSlots) {
        resetRIBRoutes(routes);
        return;
    }
    auto context = std::make_unique<RIBContext>();
    // If opening fails, the context is freed here and never reaches the table, so no slot is used.
    context->stream = openOutputFile(name);
    routes.table_[static_cast<std::size_t>(slot)] = std::move(context);
    routes.current_ = slot;
}

void endRIBFile(RibRoutes& routes) {
    RIBContext* c = routes.current();
    if (!c) {
        reportMessage(kSeverityError, routes.internal_, "No RIB file has been opened! (End)\n");
        return;
    }
    // The slot is emptied and the routes reset even when the close fails;
    // the failure then goes on to the caller.
    std::unique_ptr<RIBContext> context = std::move(routes.table_[static_cast<std::size_t>(routes.current_)]);
    // After the move the slot is empty, so the writeRIBFile guard finds no current file and only
    // resets again, even when the close below fails.
    resetRIBRoutes(routes);
    context->stream->close();
}

void resetRIBRoutes(RibRoutes& routes) { routes.current_ = -1; }

void abandonRIBFile(RibRoutes& routes) noexcept {
    // With no current file only the reset is done.
    if (routes.current()) {
        // The stream's destructor discards the unfinished file (a device
        // named as the file is written out as far as it goes).
        routes.table_[static_cast<std::size_t>(routes.current_)].reset();
    }
    resetRIBRoutes(routes);
}

void writeRIBFile(RibRoutes& routes, ProgressRoute& progress, RibTokenSet& tokens, TargetCell& errorTarget,
                  const std::string& fileName, const std::string& sourceName, const std::function<void()>& body) {
    // The progress line is written outside withCause, so it appears even when the file then fails.
    outF(progress, "Writing RenderMan RIB file " + fileName + "\n");
    withCause(
        errorTarget, kSeverityError, [&] { return "Error: Could not write output file " + fileName + "\n"; },
        [&] {
            // Closes the file and frees its slot on every way out that does
            // not pass endRIBFile.
            struct Abandon {
                RibRoutes& routes;
                // After a normal endRIBFile the routes are already reset, and this finds nothing
                // to discard.
                ~Abandon() { abandonRIBFile(routes); }
            } guard{routes};
            // The refusal comes before beginRIBFile, so no slot is taken and no file is opened for
            // a name that leads to the source.
            refuseSourceAsOutput(fileName, sourceName, errorTarget);
            beginRIBFile(routes, tokens, fileName);
            body();
            endRIBFile(routes);
        });
}

}  // namespace mekalo
