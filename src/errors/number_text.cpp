#include "errors/number_text.h"

#include <charconv>
#include <cmath>

namespace mekalo {

std::string realToG12(double r) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::general, 12);
    return std::string(buf, res.ptr);
}

std::string realToString(double r) {
    if (std::isnan(r)) return "nan";
    if (std::isinf(r)) return r > 0 ? "inf" : "~inf";
    if (r == 0.0) return "0.0";
    std::string s = realToG12(r);
    for (char& c : s)
        if (c == '-') c = '~';
    return s;
}

std::string realToRibText(double r) {
    if (std::isnan(r)) return "nan";
    if (std::isinf(r)) return r > 0 ? "inf" : "-inf";
    if (r == 0.0) return "0.0";
    return realToG12(r);
}

std::string intToString(std::int64_t n) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, n);
    std::string s(buf, res.ptr);
    if (!s.empty() && s[0] == '-') s[0] = '~';
    return s;
}

}  // namespace mekalo
