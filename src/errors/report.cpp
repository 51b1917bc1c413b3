/*
 * Turns each report into the action its cell's target names: a stream write and flush, an OK
 * dialog, or a thrown Error or Bug. Every report reads its cell through routeCell, so a
 * switchToGuiTargets call redirects all later reports at once. The failing variants route first
 * and raise their own exception only when the route returned; raising targets throw from inside
 * route. Cause chains append a header and the cause's text to the context, and take the larger of
 * the two severities.
 */
#include "errors/report.h"

#include <cmath>

#include "errors/overloaded.h"

namespace mekalo {

namespace {

void writeLine(TextOutput* out, std::string_view m) {
    // One write of the message and its line end, then one flush.
    std::string line;
    // Room for the message plus its newline, so the push_back below never reallocates.
    line.reserve(m.size() + 1);
    line.append(m);
    line.push_back('\n');
    out->write(line);
    out->flush();
}

// Performs the route of target t for message m with severity s. Returns only
// when the route returns; every raising route raises from here.
void route(const ReportTarget& t, Severity s, std::string_view m) {
    std::visit(Overloaded{
                   [&](const target::RaiseError&) { throw Error(s, std::string(m)); },
                   [&](const target::RaiseBug&) { throw Bug(s, std::string(m)); },
                   [&](const target::ToStream& r) {
                       r.out->write(m);
                       r.out->flush();
                   },
                   [&](const target::ToStreamLineRaiseError& r) {
                       writeLine(r.out, m);
                       // The line is written and flushed before the throw, so it is on the stream
                       // before any handler runs.
                       throw PlainError();
                   },
                   [&](const target::ToStreamLineRaiseBug& r) {
                       writeLine(r.out, m);
                       throw PlainBug();
                   },
                   [&](const target::ToStreamLine& r) { writeLine(r.out, m); },
                   [&](const target::ToDialog& r) { reportInDialog(std::string(m), *r.dialogs); },
                   [&](const target::ToDialogAlt& r) { reportInDialog(std::string(m), *r.dialogs); },
               },
               t);
}

// A report in progress keeps the target it read at its start.
void routeCell(const TargetCell& cell, Severity s, std::string_view m) {
    ReportTarget t = cell.get();
    route(t, s, m);
}

Severity largerSeverity(Severity base, Severity cause) {
    // A NaN cause severity is ignored: base 0.5 with cause NaN gives 0.5, and base 0.5 with cause
    // 0.8 gives 0.8.
    if (std::isnan(cause)) return base;
    return base > cause ? base : cause;
}

}  // namespace

void setReportTarget(TargetCell& cell, const ReportTarget& t) { cell.set(t); }

void switchToGuiTargets(ReportCells& cells, DialogRoute& dialogs) {
    setReportTarget(cells.textTarget, target::ToDialogAlt{&dialogs});
    setReportTarget(cells.lineTarget, target::ToDialog{&dialogs});
    setReportTarget(cells.errorTarget, target::RaiseError{});
    setReportTarget(cells.bugTarget, target::RaiseBug{});
}

void reportMessage(Severity s, TargetCell& cell, std::string_view message) { routeCell(cell, s, message); }

void reportMessageWith(const ReportSettings& settings, std::string_view message) {
    reportMessage(settings.severity, *settings.target, message);
}

void reportFailure(Severity s, TargetCell& cell, std::string_view message) {
    routeCell(cell, s, message);
    // Reached only when the route returned (stream or dialog targets); a raising target has
    // already thrown from routeCell, so the caller sees exactly one exception either way.
    throw Error(s, std::string(message));
}

void reportBug(TargetCell& cell, std::string_view message) {
    routeCell(cell, kSeverityError, message);
    throw Bug(kSeverityError, std::string(message));
}

void reportThenRaise(TargetCell& cell, std::string_view message, const Exn& prebuilt) {
    routeCell(cell, kSeverityError, message);
    prebuilt.raise();
    __builtin_unreachable();  // raise() is noreturn, but virtual
}

void reportInDialog(const std::string& message, DialogRoute& dialogs) { dialogs.reportInDialog(message); }

namespace {

// Appends the header and the text of the cause to text.
void appendCause(std::string& text, const Exn& cause) {
    if (const auto* e = dynamic_cast<const Error*>(&cause)) {
        // Error and Bug add only their message; context "Reading x" with an Error "bad face" gives
        // "Reading x\nThe error which caused this:\nbad face".
        text += "\nThe error which caused this:\n";
        text += e->message;
    } else if (const auto* b = dynamic_cast<const Bug*>(&cause)) {
        text += "\nThe bug which caused this:\n";
        text += b->message;
    } else {
        text += "\nThe exception which caused this:\n";
        Excn::output([&text](std::string_view piece) { text.append(piece); }, cause);
    }
}

}  // namespace

std::string exnToTextOrCause(std::string_view context, const Exn& cause) {
    std::string text(context);
    appendCause(text, cause);
    return text;
}

Severity chainSeverity(Severity baseSeverity, const Exn& cause) {
    // Base 0.5 with an Error or Bug cause of severity 1.0 gives 1.0; any other cause leaves 0.5.
    if (const auto* e = dynamic_cast<const Error*>(&cause)) return largerSeverity(baseSeverity, e->severity);
    if (const auto* b = dynamic_cast<const Bug*>(&cause)) return largerSeverity(baseSeverity, b->severity);
    return baseSeverity;
}

void reportWithCause(TargetCell& cell, Severity baseSeverity, std::string_view context, const Exn& cause) {
    // The route gets the whole chain at the chain severity, but the Error raised after it carries
    // only the context and the base severity.
    routeCell(cell, chainSeverity(baseSeverity, cause), exnToTextOrCause(context, cause));
    throw Error(baseSeverity, std::string(context));
}

void reportFailureWithCause(TargetCell& cell, Severity baseSeverity, std::string_view context, const Exn& cause) {
    // Built once and shared by the route and the raised Error, which takes the text by move.
    std::string text = exnToTextOrCause(context, cause);
    Severity severity = chainSeverity(baseSeverity, cause);
    routeCell(cell, severity, text);
    throw Error(severity, std::move(text));
}

}  // namespace mekalo
