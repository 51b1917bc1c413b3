#include "errors/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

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

// ---------------------------------------------------------------------------
// The T3D form, written in place: a T3D file is mostly these numbers.

namespace {

// a * 1e6 as the rounded product and its exact error (Dekker's product: 1e6
// needs 14 bits, so the halves of a times 1e6 are exact).
void timesMillion(double a, double& product, double& error) {
    constexpr double kMillion = 1e6;
    constexpr double kSplitter = 134217729.0;  // 2^27 + 1
    product = a * kMillion;
    double c = kSplitter * a;
    double high = c - (c - a);
    double low = a - high;
    error = (high * kMillion - product) + low * kMillion;
}

// Below this |value| * 1e6 stays under 2^52, so a unit in the last place of
// the product is at most 0.5 and the product's fraction decides the rounding.
constexpr double kFastLimit = 4.0e9;

constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

char* writePair(char* p, unsigned v) {
    std::memcpy(p, &kDigitPairs[2 * v], 2);
    return p + 2;
}

char* writeText(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

}  // namespace

char* writeT3DNumber(char* p, double value) {
    // Fixed-point printing shows a NaN's sign bit ("-nan"), as it does any sign.
    if (std::isnan(value)) return writeText(p, std::signbit(value) ? "-00nan.000000" : "+00nan.000000");
    if (std::isinf(value)) return writeText(p, value < 0 ? "-00inf.000000" : "+00inf.000000");
    *p++ = std::signbit(value) ? '-' : '+';
    const double a = std::fabs(value);
    if (!(a < kFastLimit)) {
        // The exact conversion of the library; ten integer digits or more.
        return std::to_chars(p, p + kMaxT3DNumberText - 1, a, std::chars_format::fixed, 6).ptr;
    }
    // Round a * 1e6 to the nearest integer as fixed-point printing rounds
    // the exact binary value: ties (only exact ones) to even.
    double product, error;
    timesMillion(a, product, error);
    auto n = static_cast<std::uint64_t>(product);  // the floor: product is not negative
    const double fraction = product - static_cast<double>(n);
    if (fraction > 0.5 || (fraction == 0.5 && (error > 0.0 || (error == 0.0 && (n & 1u) != 0)))) ++n;
    std::uint64_t whole = n / 1000000;
    auto decimals = static_cast<unsigned>(n % 1000000);
    if (whole < 100000) {
        auto w = static_cast<unsigned>(whole);
        *p++ = static_cast<char>('0' + w / 10000);
        w %= 10000;
        p = writePair(p, w / 100);
        p = writePair(p, w % 100);
    } else {
        char digits[24];
        char* start = digits + sizeof digits;
        for (; whole != 0; whole /= 10) *--start = static_cast<char>('0' + whole % 10);
        p = writeText(p, std::string_view(start, static_cast<std::size_t>(digits + sizeof digits - start)));
    }
    *p++ = '.';
    p = writePair(p, decimals / 10000);
    decimals %= 10000;
    p = writePair(p, decimals / 100);
    return writePair(p, decimals % 100);
}

std::string formatT3DNumber(double value) {
    char text[kMaxT3DNumberText];
    return std::string(text, writeT3DNumber(text, value));
}

}  // namespace mekalo
