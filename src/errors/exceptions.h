#pragma once
// The program's exception set and the texts that describe an exception.
//
// Every failure is one of these exceptions. Their names appear in texts users
// see ("unhandled exception Subscript"), so code raises these, never a std
// exception. A std exception that still escapes (std::bad_alloc above all) is
// turned into one of these at the handlers by currentException().

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace mekalo {

// 1.0 for errors and bugs, 0.5 for failures of the GUI description file,
// 0.25 for warnings and notices. Never printed, never filtered on.
using Severity = double;

inline constexpr Severity kSeverityError = 1.0;
inline constexpr Severity kSeverityGuiFile = 0.5;
inline constexpr Severity kSeverityWarning = 0.25;

class Exn : public std::exception {
public:
    // The exception's name, as exnName gives it.
    virtual const char* name() const noexcept = 0;
    virtual std::unique_ptr<Exn> clone() const = 0;
    [[noreturn]] virtual void raise() const = 0;
    const char* what() const noexcept override { return name(); }
};

template <class Self>
class ExnOf : public Exn {
public:
    std::unique_ptr<Exn> clone() const override { return std::make_unique<Self>(static_cast<const Self&>(*this)); }
    [[noreturn]] void raise() const override { throw static_cast<const Self&>(*this); }
};

// Error and Bug carry a severity and a message.
class Error final : public ExnOf<Error> {
public:
    Error(Severity s, std::string m) : severity(s), message(std::move(m)) {}
    const char* name() const noexcept override { return "Error"; }
    Severity severity;
    std::string message;
};

class Bug final : public ExnOf<Bug> {
public:
    Bug(Severity s, std::string m) : severity(s), message(std::move(m)) {}
    const char* name() const noexcept override { return "Bug"; }
    Severity severity;
    std::string message;
};

struct GenericErrorValue {
    bool isBug = false;
    std::string message;
    std::string typeName;  // empty when isBug is set
};

class EGeneric final : public ExnOf<EGeneric> {
public:
    explicit EGeneric(GenericErrorValue v) : value(std::move(v)) {}
    // The ordinary form: a failure of the named kind.
    static EGeneric of(std::string typeName, std::string message) {
        return EGeneric({false, std::move(message), std::move(typeName)});
    }
    // The bug form.
    static EGeneric bug(std::string message) { return EGeneric({true, std::move(message), {}}); }
    const char* name() const noexcept override { return "EGeneric"; }
    GenericErrorValue value;
};

// SyntaxError exists in two forms with the same name and fields: the reader
// form (binary readers) and the text form (parser combinators, text
// conversions). Handlers tell them apart by their type, never by the name.
template <class Form>
class SyntaxErrorOf final : public ExnOf<SyntaxErrorOf<Form>> {
public:
    SyntaxErrorOf(std::string m, std::int64_t pos) : message(std::move(m)), position(pos) {}
    const char* name() const noexcept override { return "SyntaxError"; }
    std::string message;
    std::int64_t position;  // the reader's position at which the failure was found
};

struct ReaderSyntaxForm {};
struct TextSyntaxForm {};
using SyntaxError = SyntaxErrorOf<ReaderSyntaxForm>;
using TextSyntaxError = SyntaxErrorOf<TextSyntaxForm>;

class ValidityError final : public ExnOf<ValidityError> {
public:
    explicit ValidityError(std::string m) : message(std::move(m)) {}
    const char* name() const noexcept override { return "ValidityError"; }
    std::string message;
};

#define MEKALO_CONSTANT_EXCEPTION(Class, Name)                      \
    class Class final : public ExnOf<Class> {                       \
    public:                                                         \
        const char* name() const noexcept override { return Name; } \
    };

// The stream targets raise these after writing their message; they carry nothing.
MEKALO_CONSTANT_EXCEPTION(PlainError, "Error")
MEKALO_CONSTANT_EXCEPTION(PlainBug, "Bug")

MEKALO_CONSTANT_EXCEPTION(InputError, "InputError")
MEKALO_CONSTANT_EXCEPTION(NoImporterFound, "NoImporterFound")
MEKALO_CONSTANT_EXCEPTION(MultipleImportersFound, "MultipleImportersFound")
MEKALO_CONSTANT_EXCEPTION(NotBMPImage, "NotBMPImage")
MEKALO_CONSTANT_EXCEPTION(NotTargaImage, "NotTargaImage")
MEKALO_CONSTANT_EXCEPTION(CheckFailed, "CheckFailed")
MEKALO_CONSTANT_EXCEPTION(Divide, "Divide")
MEKALO_CONSTANT_EXCEPTION(BackendError, "BackendError")
MEKALO_CONSTANT_EXCEPTION(InternalError, "InternalError")
MEKALO_CONSTANT_EXCEPTION(InvalidControlID, "InvalidControlID")
MEKALO_CONSTANT_EXCEPTION(ControlDestroyed, "ControlDestroyed")
MEKALO_CONSTANT_EXCEPTION(ParseError, "ParseError")
MEKALO_CONSTANT_EXCEPTION(Insert, "Insert")
MEKALO_CONSTANT_EXCEPTION(StopTabbing, "StopTabbing")
MEKALO_CONSTANT_EXCEPTION(LexHackingError, "LexHackingError")

// Runtime exceptions of the basic operations.
MEKALO_CONSTANT_EXCEPTION(Subscript, "Subscript")  // index outside an array, vector or string
MEKALO_CONSTANT_EXCEPTION(Overflow, "Overflow")    // integer operation overflows
MEKALO_CONSTANT_EXCEPTION(Size, "Size")            // negative size, or above 2147483645 elements
MEKALO_CONSTANT_EXCEPTION(Div, "Div")              // integer division by zero
MEKALO_CONSTANT_EXCEPTION(Chr, "Chr")              // character code outside 0 to 255
MEKALO_CONSTANT_EXCEPTION(Empty, "Empty")          // head or tail of an empty list
MEKALO_CONSTANT_EXCEPTION(Path, "Path")            // invalid file path
MEKALO_CONSTANT_EXCEPTION(Fail, "Fail")            // text-to-number conversion or scan fails
MEKALO_CONSTANT_EXCEPTION(Domain, "Domain")
MEKALO_CONSTANT_EXCEPTION(Match, "Match")  // no case of a case analysis applies
MEKALO_CONSTANT_EXCEPTION(Bind, "Bind")    // a value has not the expected shape

#undef MEKALO_CONSTANT_EXCEPTION

// Failures of the file calls: Io when a file cannot be opened or read, or a
// stream is used after it was closed; SysErr when a write or a close fails.
// `reason` is the operating system's own account ("No space left on device"),
// which is what a user can act on; it is empty where the program itself is at
// fault (a write to a closed stream), and the exception is then a bug.
template <class Self>
class FileFailure : public ExnOf<Self> {
public:
    FileFailure() = default;
    explicit FileFailure(std::string r) : reason(std::move(r)) {}
    std::string reason;
};

class Io final : public FileFailure<Io> {
public:
    using FileFailure::FileFailure;
    const char* name() const noexcept override { return "Io"; }
};

class SysErr final : public FileFailure<SysErr> {
public:
    using FileFailure::FileFailure;
    const char* name() const noexcept override { return "SysErr"; }
};

// The operating system's text for an error number (errno), as strerror gives it.
std::string systemReason(int errorNumber);

// The largest element count of an array or string.
inline constexpr std::int64_t kMaxArrayElements = 2147483645;

// A caught exception held as a value (a cause that is reported later).
using ExnRef = std::shared_ptr<const Exn>;

// Call only inside a catch block: the exception being handled, as one of the
// program's exceptions. The program raises only its own exceptions; a std
// exception that still escapes (from the standard library itself) is
// translated here, so that every handler and every report names an exception
// of the program's set:
//   std::bad_alloc, std::length_error -> Size  (storage for a value could not be had;
//                                               std::bad_array_new_length included)
//   std::out_of_range                -> Subscript
//   std::overflow_error              -> Overflow
//   std::domain_error                -> Domain
//   std::invalid_argument            -> Fail    (the standard number conversions)
//   std::ios_base::failure           -> Io
//   other std::system_error          -> SysErr  (std::filesystem_error included),
//                                               with the error code's text as its reason
//   any other std::exception         -> EGeneric, bug form, with what() as the message
//   anything else                    -> EGeneric, bug form, "Unknown exception"
// Everything not in the list is a fault of the program, so it is described as
// a software bug; what() is kept because it is all there is to go on.
ExnRef currentException();

const char* exnName(const Exn& e);

namespace Excn {
// Writes the description of e into sink: once or three times, as the forms
// require (EGeneric bug form, EGeneric ordinary form, a SyntaxError of either
// form: "Syntax error: ", its message and a line end, an Io or SysErr that
// carries the system's reason: the reason and a line end, everything else).
void output(const std::function<void(std::string_view)>& sink, const Exn& e);
}  // namespace Excn

// The description collected into a string.
std::string exnToText(const Exn& e);

}  // namespace mekalo
