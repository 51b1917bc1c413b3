#pragma once
// A recording stream, the dialog route that records, and a one-line
// description of what a report raised, so that report tests read as tables.

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "errors/report.h"
#include "support/recording_dialogs.h"

namespace mekalo::test {

// Records every write as one event and every flush as "<flush>", in order.
class RecordingOutput final : public TextOutput {
public:
    void write(std::string_view text) override { events.emplace_back(text); }
    void flush() override { events.emplace_back("<flush>"); }
    std::vector<std::string> events;
};

enum class Kind { RaiseError, RaiseBug, ToStream, LineRaiseError, LineRaiseBug, Line, Dialog, DialogAlt };

inline ReportTarget makeTarget(Kind k, TextOutput& out, DialogRoute& dialogs) {
    switch (k) {
        case Kind::RaiseError: return target::RaiseError{};
        case Kind::RaiseBug: return target::RaiseBug{};
        case Kind::ToStream: return target::ToStream{&out};
        case Kind::LineRaiseError: return target::ToStreamLineRaiseError{&out};
        case Kind::LineRaiseBug: return target::ToStreamLineRaiseBug{&out};
        case Kind::Line: return target::ToStreamLine{&out};
        case Kind::Dialog: return target::ToDialog{&dialogs};
        case Kind::DialogAlt: return target::ToDialogAlt{&dialogs};
    }
    return target::RaiseError{};
}

inline const char* kindName(Kind k) {
    static const char* const names[] = {"RaiseError",   "RaiseBug", "ToStream", "LineRaiseError",
                                        "LineRaiseBug", "Line",     "Dialog",   "DialogAlt"};
    return names[static_cast<int>(k)];
}

// "Error(0.25,msg)", "Bug(1,msg)", "plain Error", "plain Bug", or the name of
// any other exception.
inline std::string describe(const Exn& e) {
    std::ostringstream s;
    if (const auto* x = dynamic_cast<const Error*>(&e)) {
        s << "Error(" << x->severity << "," << x->message << ")";
    } else if (const auto* b = dynamic_cast<const Bug*>(&e)) {
        s << "Bug(" << b->severity << "," << b->message << ")";
    } else if (dynamic_cast<const PlainError*>(&e)) {
        s << "plain Error";
    } else if (dynamic_cast<const PlainBug*>(&e)) {
        s << "plain Bug";
    } else {
        s << e.name();
    }
    return s.str();
}

// Runs f; gives "none" when it returns, else describe() of what it raised.
inline std::string raisedBy(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exn& e) {
        return describe(e);
    }
    return "none";
}

// Everything one report did: what it raised, the writes and flushes of its
// stream, the dialogs it opened.
struct Delivered {
    std::string raised;
    std::vector<std::string> events;
    std::vector<std::string> dialogs;
    friend bool operator==(const Delivered&, const Delivered&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Delivered& d) {
    os << "raised " << d.raised << "; events";
    for (const auto& e : d.events) os << " [" << e << "]";
    os << "; dialogs";
    for (const auto& m : d.dialogs) os << " [" << m << "]";
    return os;
}

// Runs report with a fresh cell of the given kind over a recording stream and
// dialog route.
inline Delivered deliver(Kind kind, const std::function<void(TargetCell&)>& report) {
    RecordingOutput out;
    RecordingDialogs dialogs;
    TargetCell cell(makeTarget(kind, out, dialogs));
    std::string raised = raisedBy([&] { report(cell); });
    return {std::move(raised), std::move(out.events), std::move(dialogs.shown)};
}

}  // namespace mekalo::test
