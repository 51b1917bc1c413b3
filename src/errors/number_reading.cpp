/*
 * Reads the two number forms by checking the text by hand before converting it. Whole numbers are
 * summed in 64 bits and compared with 2^31 after each digit. For reals, the longest valid
 * beginning is measured first and only that part goes to from_chars, with strtod used for
 * out-of-range results.
 */
#include "errors/number_reading.h"

#include <charconv>
#include <cstdlib>
#include <string>

#include "errors/exceptions.h"

namespace mekalo {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipDigits(std::string_view t, std::size_t i) {
    while (i < t.size() && isDigit(t[i])) ++i;
    return i;
}

}  // namespace

std::optional<std::int32_t> readWholeNumber(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '~' || text[0] == '-' || text[0] == '+')) {
        negative = text[0] != '+';
        i = 1;
    }
    // Empty text, a sign alone, or any non-digit after the sign gives none.
    if (i == text.size() || skipDigits(text, i) != text.size()) return std::nullopt;
    // Magnitudes up to 2^31 fit; anything beyond overflows either sign.
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Checking after each digit keeps the sum below 2^31 * 10 + 10, so the 64-bit sum never
        // wraps.
        if (magnitude > kLimit) throw Overflow();
    }
    // "~2147483648" reads as the minimum, while "2147483648" overflows.
    if (!negative && magnitude == kLimit) throw Overflow();
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::optional<double> readReal(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t mantissaStart = i;
    i = skipDigits(text, i);
    std::size_t digits = i - mantissaStart;
    if (i < text.size() && text[i] == '.') {
        std::size_t afterPoint = skipDigits(text, i + 1);
        digits += afterPoint - (i + 1);
        // A "." with no digit on either side is not taken, so "." gives none.
        if (digits > 0) i = afterPoint;
    }
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        std::size_t end = skipDigits(text, j);
        if (end > j) i = end;
    }

    // The number is text[0, i); from_chars takes no "+".
    std::string_view number = text.substr(0, i);
    // The slice is never empty here, since at least one digit was counted.
    if (number[0] == '+') number.remove_prefix(1);
    double value = 0.0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // strtod gives the infinity or the zero (with its sign) for these.
        std::string copy(number);
        value = std::strtod(copy.c_str(), nullptr);
    }
    return value;
}

}  // namespace mekalo
