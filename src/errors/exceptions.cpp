/*
 * Turns whatever exception is in flight into a shared Exn and renders an Exn as the line users
 * see. currentException must run inside a catch handler, since it rethrows the active exception to
 * sort it. exnToText gathers the pieces Excn::output emits into one string.
 */
#include "errors/exceptions.h"

#include <ios>
#include <new>
#include <stdexcept>
#include <system_error>

namespace mekalo {

// Handler order matters: std::ios_base::failure derives from std::system_error, so it must come
// first to become Io, and std::exception must follow every more specific type.
ExnRef currentException() {
    try {
        // With no exception active, a bare throw calls std::terminate.
        throw;
    } catch (const Exn& e) {
        // clone keeps the exception's dynamic type, which the dynamic_casts in output later rely
        // on.
        return ExnRef(e.clone());
    } catch (const std::bad_alloc&) {
        return std::make_shared<Size>();
    } catch (const std::length_error&) {
        return std::make_shared<Size>();
    } catch (const std::out_of_range&) {
        return std::make_shared<Subscript>();
    } catch (const std::overflow_error&) {
        return std::make_shared<Overflow>();
    } catch (const std::domain_error&) {
        return std::make_shared<Domain>();
    } catch (const std::invalid_argument&) {
        return std::make_shared<Fail>();
    } catch (const std::ios_base::failure&) {
        return std::make_shared<Io>();
    } catch (const std::system_error& e) {
        return std::make_shared<SysErr>(e.code().message());
    } catch (const std::exception& e) {
        return std::make_shared<EGeneric>(EGeneric::bug(e.what()));
    } catch (...) {
        return std::make_shared<EGeneric>(EGeneric::bug("Unknown exception"));
    }
}

const char* exnName(const Exn& e) { return e.name(); }

std::string systemReason(int errorNumber) { return std::generic_category().message(errorNumber); }

namespace {

// The system's reason an Io or SysErr carries; null for every other exception.
const std::string* reasonOf(const Exn& e) {
    if (const auto* io = dynamic_cast<const Io*>(&e)) return &io->reason;
    if (const auto* sys = dynamic_cast<const SysErr*>(&e)) return &sys->reason;
    return nullptr;
}

// The message of a SyntaxError of either form; null for every other exception.
const std::string* syntaxMessageOf(const Exn& e) {
    if (const auto* reader = dynamic_cast<const SyntaxError*>(&e)) return &reader->message;
    if (const auto* text = dynamic_cast<const TextSyntaxError*>(&e)) return &text->message;
    return nullptr;
}

}  // namespace

namespace Excn {

void output(const std::function<void(std::string_view)>& sink, const Exn& e) {
    if (const auto* g = dynamic_cast<const EGeneric*>(&e)) {
        // The bug flag chooses the prefix; both forms end with the stored message and a newline.
        if (g->value.isBug) {
            sink("Software bug: ");
        } else {
            sink("Generic exception of type " + g->value.typeName + " raised: ");
        }
        sink(g->value.message);
        sink("\n");
        return;
    }
    // A damaged input file is the user's to mend, not a fault of the program:
    // the same line the readers report for it.
    if (const std::string* message = syntaxMessageOf(e)) {
        sink("Syntax error: ");
        sink(*message);
        sink("\n");
        return;
    }
    // An Io or SysErr with an empty reason falls through to the final line.
    if (const std::string* reason = reasonOf(e); reason && !reason->empty()) {
        sink(*reason);
        sink("\n");
        return;
    }
    // The exception's name stands in as both its type and its message.
    std::string n = e.name();
    sink("Software bug: Unanticipated exception of type: " + n + " raised with the following message: " + n);
}

}  // namespace Excn

std::string exnToText(const Exn& e) {
    std::string buffer;
    Excn::output([&buffer](std::string_view piece) { buffer.append(piece); }, e);
    return buffer;
}

}  // namespace mekalo
