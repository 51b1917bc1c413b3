#pragma once
// The error reporter: every diagnostic passes through here. The report target
// held in a cell decides what happens to a message: written to a text stream,
// shown in an OK dialog, or raised as an exception.

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "errors/exceptions.h"
#include "errors/text_output.h"

namespace mekalo {

// Shows a message in an OK dialog and returns at once, without waiting for
// the user. The GUI implements it and installs it when it starts; the
// reporter never looks further into it.
class DialogRoute {
public:
    virtual ~DialogRoute() = default;
    virtual void reportInDialog(const std::string& message) = 0;
};

namespace target {
struct RaiseError {};
struct RaiseBug {};
struct ToStream {
    TextOutput* out;
};
struct ToStreamLineRaiseError {
    TextOutput* out;
};
struct ToStreamLineRaiseBug {
    TextOutput* out;
};
struct ToStreamLine {
    TextOutput* out;
};
struct ToDialog {
    DialogRoute* dialogs;
};
struct ToDialogAlt {
    DialogRoute* dialogs;
};
}  // namespace target

using ReportTarget =
    std::variant<target::RaiseError, target::RaiseBug, target::ToStream, target::ToStreamLineRaiseError,
                 target::ToStreamLineRaiseBug, target::ToStreamLine, target::ToDialog, target::ToDialogAlt>;

// A mutable cell holding a target. Report sites keep a reference to a cell,
// never a target, so that switching the cell redirects every site at once.
class TargetCell {
public:
    explicit TargetCell(ReportTarget t) : target_(t) {}
    TargetCell(const TargetCell&) = delete;
    TargetCell& operator=(const TargetCell&) = delete;

    const ReportTarget& get() const { return target_; }
    void set(const ReportTarget& t) { target_ = t; }

private:
    ReportTarget target_;
};

// The program's four cells. Created over standard output before any module
// that reports is initialised; switched once when the GUI comes up.
struct ReportCells {
    explicit ReportCells(TextOutput& out)
        : textTarget(target::ToStream{&out}),
          lineTarget(target::ToStreamLine{&out}),
          errorTarget(target::ToStreamLineRaiseError{&out}),
          bugTarget(target::ToStreamLineRaiseBug{&out}) {}

    TargetCell textTarget;
    TargetCell lineTarget;
    TargetCell errorTarget;
    TargetCell bugTarget;
};

// The severity and the cell of a module's reports, packed as one value.
struct ReportSettings {
    Severity severity;
    TargetCell* target;
};

void setReportTarget(TargetCell& cell, const ReportTarget& t);

// Switches the four cells to the targets of the running GUI, in the order
// textTarget, lineTarget, errorTarget, bugTarget.
void switchToGuiTargets(ReportCells& cells, DialogRoute& dialogs);

// Report and continue.
void reportMessage(Severity s, TargetCell& cell, std::string_view message);
void reportMessageWith(const ReportSettings& settings, std::string_view message);

// Report and fail with Error(s, message).
[[noreturn]] void reportFailure(Severity s, TargetCell& cell, std::string_view message);

// Report a bug (severity 1.0) and fail with Bug(1.0, message).
[[noreturn]] void reportBug(TargetCell& cell, std::string_view message);

// Report a message with severity 1.0 and, when the route returns, raise the
// given prebuilt exception (for sites whose failure has a fixed description).
[[noreturn]] void reportThenRaise(TargetCell& cell, std::string_view message, const Exn& prebuilt);

// The dialog route itself.
void reportInDialog(const std::string& message, DialogRoute& dialogs);

// ---------------------------------------------------------------------------
// Cause chains.

// One chained report: context + header + cause text, delivered by the target
// in the cell with the chain severity; a route that returns is followed by
// Error(baseSeverity, context). Never returns.
[[noreturn]] void reportWithCause(TargetCell& cell, Severity baseSeverity, std::string_view context, const Exn& cause);

// The same chained report, after which Error(chain severity, chain text) is
// raised whatever the target: for failures whose raised message must carry
// the cause as well as the context. Raising targets raise by their route.
[[noreturn]] void reportFailureWithCause(TargetCell& cell, Severity baseSeverity, std::string_view context,
                                         const Exn& cause);

// The chain text alone: context + the cause's header + the cause's text.
std::string exnToTextOrCause(std::string_view context, const Exn& cause);

// The severity of a chain: the larger of the base and the severity of an
// Error or Bug cause (a NaN cause severity gives the base); the base for any
// other cause.
Severity chainSeverity(Severity baseSeverity, const Exn& cause);

// Runs step(); when it raises, the exception becomes the cause of a chained
// report whose context is `context` (a string, or a callable giving one, so
// that a context that costs an allocation is only built on failure).
template <class Context, class Step>
decltype(auto) withCause(TargetCell& cell, Severity baseSeverity, Context&& context, Step&& step) {
    try {
        return std::forward<Step>(step)();
    } catch (...) {
        ExnRef cause = currentException();
        if constexpr (std::is_invocable_v<Context>) {
            reportWithCause(cell, baseSeverity, std::forward<Context>(context)(), *cause);
        } else {
            reportWithCause(cell, baseSeverity, std::string_view(context), *cause);
        }
    }
}

}  // namespace mekalo
