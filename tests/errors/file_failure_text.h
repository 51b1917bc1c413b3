#pragma once
// What a failure of the file layer says, for the stream and opener tests:
// its kind and the system's reason ("Io: No such file or directory"), the
// message of an Error, or "" when nothing is raised.

#include <string>

#include "errors/exceptions.h"

namespace mekalo::test {

template <class F>
std::string fileFailureOf(F&& f) {
    try {
        f();
    } catch (const Io& e) {
        return "Io: " + e.reason;
    } catch (const SysErr& e) {
        return "SysErr: " + e.reason;
    } catch (const Error& e) {
        return "Error: " + e.message;
    }
    return "";
}

}  // namespace mekalo::test
