/*
 * Checks the program's exception kinds: the name each reports, the text and the ordered pieces
 * Excn::output hands to its sink for every form, and how currentException turns whatever is in
 * flight into a held ExnRef. Standard library exceptions, and values that are not exceptions, are
 * mapped onto the program's kinds or onto a software-bug text. The program's own exceptions keep
 * their dynamic type and fields and can be raised again. The caught helper calls currentException
 * inside a catch-all, so an exception is always active when it runs.
 */
#include <cerrno>
#include <functional>
#include <ios>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "errors/exceptions.h"

using namespace mekalo;

namespace {

// Builds a shared exception of type E from forwarded arguments, so the tables can hold mixed kinds
// behind one ExnRef type.
template <class E, class... A>
ExnRef make(A&&... args) {
    return std::make_shared<E>(std::forward<A>(args)...);
}

// Names do not tell every type apart: PlainError and PlainBug report Error and Bug,
// TextSyntaxError reports SyntaxError, and each EGeneric reports EGeneric whatever type text it
// holds.
TEST(ExnName, EveryExceptionHasItsName) {
    const std::vector<std::pair<ExnRef, std::string>> cases = {
        {make<Error>(1.0, "m"), "Error"},
        {make<Bug>(0.25, "m"), "Bug"},
        {make<PlainError>(), "Error"},
        {make<PlainBug>(), "Bug"},
        {make<EGeneric>(EGeneric::of("UIXMLBuild", "m")), "EGeneric"},
        {make<EGeneric>(EGeneric::bug("m")), "EGeneric"},
        {make<SyntaxError>("m", 3), "SyntaxError"},
        {make<TextSyntaxError>("m", 3), "SyntaxError"},
        {make<ValidityError>("Null character met!"), "ValidityError"},
        {make<InputError>(), "InputError"},
        {make<NoImporterFound>(), "NoImporterFound"},
        {make<MultipleImportersFound>(), "MultipleImportersFound"},
        {make<NotBMPImage>(), "NotBMPImage"},
        {make<NotTargaImage>(), "NotTargaImage"},
        {make<CheckFailed>(), "CheckFailed"},
        {make<Divide>(), "Divide"},
        {make<BackendError>(), "BackendError"},
        {make<InternalError>(), "InternalError"},
        {make<InvalidControlID>(), "InvalidControlID"},
        {make<ControlDestroyed>(), "ControlDestroyed"},
        {make<ParseError>(), "ParseError"},
        {make<Insert>(), "Insert"},
        {make<StopTabbing>(), "StopTabbing"},
        {make<LexHackingError>(), "LexHackingError"},
        {make<Subscript>(), "Subscript"},
        {make<Overflow>(), "Overflow"},
        {make<Size>(), "Size"},
        {make<Div>(), "Div"},
        {make<Chr>(), "Chr"},
        {make<Empty>(), "Empty"},
        {make<Io>(), "Io"},
        {make<SysErr>(), "SysErr"},
        {make<Path>(), "Path"},
        {make<Fail>(), "Fail"},
        {make<Domain>(), "Domain"},
        {make<Match>(), "Match"},
        {make<Bind>(), "Bind"},
    };
    // exnName takes the exception by reference, so each held pointer is dereferenced.
    for (const auto& [e, name] : cases) EXPECT_EQ(exnName(*e), name);
}

// Expected text for a kind rendered in the general form, with the type name standing in for the
// message.
std::string general(const std::string& name) {
    return "Software bug: Unanticipated exception of type: " + name + " raised with the following message: " + name;
}

// Each form is checked twice: the exact sequence of pieces handed to the sink, and exnToText,
// which must equal those pieces joined.
TEST(ExcnOutput, TextAndPiecesOfEveryForm) {
    struct Case {
        ExnRef e;
        std::vector<std::string> pieces;
    };
    // An EGeneric built with an empty type keeps both spaces around the empty name. An Io or
    // SysErr with a reason prints only the reason and a line end.
    const std::vector<Case> cases = {
        {make<EGeneric>(EGeneric::of("IndexOutOfRange", "readAt")),
         {"Generic exception of type IndexOutOfRange raised: ", "readAt", "\n"}},
        {make<EGeneric>(EGeneric::bug("No GUI was created!")), {"Software bug: ", "No GUI was created!", "\n"}},
        {make<EGeneric>(EGeneric::bug("")), {"Software bug: ", "", "\n"}},
        {make<EGeneric>(EGeneric::of("", "m")), {"Generic exception of type  raised: ", "m", "\n"}},
        // Error and Bug render in the general form: no message, no severity.
        {make<Error>(1.0, "Error in getIEEEReal"), {general("Error")}},
        {make<Error>(0.25, "Error in getIEEEReal"), {general("Error")}},
        {make<Bug>(1.0, "x"), {general("Bug")}},
        {make<PlainError>(), {general("Error")}},
        {make<PlainBug>(), {general("Bug")}},
        {make<Subscript>(), {general("Subscript")}},
        {make<Match>(), {general("Match")}},
        {make<NoImporterFound>(), {general("NoImporterFound")}},
        // A damaged input is no fault of the program: both forms say what is wrong.
        {make<SyntaxError>("No IFF FORM chunk found!", 0), {"Syntax error: ", "No IFF FORM chunk found!", "\n"}},
        {make<TextSyntaxError>("x expected", 4), {"Syntax error: ", "x expected", "\n"}},
        {make<SyntaxError>("", 0), {"Syntax error: ", "", "\n"}},
        {make<ValidityError>("Invalid boolean value!"), {general("ValidityError")}},
        // A failure of the file calls says the system's reason; without one
        // (a closed stream written to) it is the program's fault.
        {make<Io>("No such file or directory"), {"No such file or directory", "\n"}},
        {make<SysErr>(systemReason(ENOSPC)), {"No space left on device", "\n"}},
        {make<Io>(), {general("Io")}},
        {make<SysErr>(), {general("SysErr")}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> seen;
        // The sink copies each view into an owned string, so the check does not depend on how long
        // the viewed text lives.
        Excn::output([&seen](std::string_view p) { seen.emplace_back(p); }, *c.e);
        EXPECT_EQ(seen, c.pieces) << exnName(*c.e);
        std::string joined;
        for (const auto& p : c.pieces) joined += p;
        EXPECT_EQ(exnToText(*c.e), joined);
    }
}

// The full text is spelled out as one literal, so a mistake shared by general and the library
// cannot pass unseen.
TEST(ExcnOutput, ExactGeneralText) {
    EXPECT_EQ(exnToText(Subscript()),
              "Software bug: Unanticipated exception of type: Subscript raised with the "
              "following message: Subscript");
}

// What currentException makes of what was thrown.
std::optional<ExnRef> caught(const std::function<void()>& thrower) {
    // Returns nullopt when the thrower does not throw; the callers assert has_value, so such a
    // case fails.
    try {
        thrower();
    } catch (...) {
        return currentException();
    }
    return std::nullopt;
}

// Each case throws from a standard call or a throw expression and checks the text of what
// currentException kept. std::ios_base::failure derives from std::system_error, yet its case
// expects the general Io text rather than a system reason. Any other std::exception becomes a
// software bug that quotes its what(), and a thrown int becomes "Unknown exception".
TEST(CurrentException, TranslatesForeignExceptions) {
    struct Case {
        const char* what;
        std::function<void()> thrower;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"bad_alloc", [] { throw std::bad_alloc(); }, general("Size")},
        {"bad_array_new_length", [] { throw std::bad_array_new_length(); }, general("Size")},
        {"length_error", [] { std::string().reserve(std::string().max_size() + 1); }, general("Size")},
        {"out_of_range", [] { (void)std::vector<int>().at(3); }, general("Subscript")},
        {"overflow_error", [] { throw std::overflow_error("o"); }, general("Overflow")},
        {"domain_error", [] { throw std::domain_error("d"); }, general("Domain")},
        {"invalid_argument", [] { (void)std::stod("x"); }, general("Fail")},
        {"ios failure", [] { throw std::ios_base::failure("f"); }, general("Io")},
        {"system_error", [] { throw std::system_error(std::make_error_code(std::errc::io_error)); },
         "Input/output error\n"},
        {"other std", [] { throw std::runtime_error("weird state"); }, "Software bug: weird state\n"},
        {"not std", [] { throw 42; }, "Software bug: Unknown exception\n"},
    };
    for (const auto& c : cases) {
        // e holds an ExnRef, so reaching the exception takes two dereferences.
        auto e = caught(c.thrower);
        ASSERT_TRUE(e.has_value()) << c.what;
        EXPECT_EQ(exnToText(**e), c.text) << c.what;
    }
}

TEST(CurrentException, KeepsTheProgramsOwnExceptionsWithTheirKindAndFields) {
    // A TextSyntaxError must stay a TextSyntaxError, which is checked by dynamic_cast, with its
    // message and position intact.
    auto text = caught([] { throw TextSyntaxError("Unexpected end of file", 17); });
    ASSERT_TRUE(text.has_value());
    const auto* t = dynamic_cast<const TextSyntaxError*>(text->get());
    ASSERT_NE(t, nullptr);  // not turned into the reader form
    EXPECT_EQ(t->message, "Unexpected end of file");
    EXPECT_EQ(t->position, 17);

    // Error keeps its severity and message through the round trip.
    auto error = caught([] { throw Error(0.5, "m"); });
    const auto* e = dynamic_cast<const Error*>(error->get());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->severity, 0.5);
    EXPECT_EQ(e->message, "m");

    // A held exception raises as its own kind again.
    EXPECT_THROW((*text)->raise(), TextSyntaxError);
    // raise throws the held exception again as its own type, so it can be caught by that type.
    EXPECT_THROW((*error)->raise(), Error);
}

}  // namespace
