#pragma once
// The two bitmap fonts the program knows: which sheet file holds each, which
// characters stand on it in which order, and how wide each glyph cell is.
//
// A sheet is one row of glyph cells starting at x = 0, each cell as wide as
// its entry in `widths` and as high as `glyphHeight`. The same table lays
// the sheets out when tools/resources renders them and cuts them apart when
// the program draws text, so the two can never disagree.
//
// Header only and free of SDL, so the resource generator can use it without
// linking the program.

#include <array>
#include <numeric>
#include <span>
#include <string>
#include <string_view>

namespace mekalo {

// One item of a font's character list: a single character (first == last)
// or the range first..last.
struct CharacterSpec {
    char first;
    char last;
};

struct FontDefinition {
    std::string_view name;
    std::string_view sheetFile;
    std::span<const CharacterSpec> characters;
    std::span<const int> widths;  // one per character, in sheet order
    int glyphHeight;
    int spacing;
    char defaultCharacter;
};

namespace fontdata {

inline constexpr auto kLucidaCharacters = [] {
    std::array<CharacterSpec, 96> items{};
    for (int i = 0; i < 96; ++i) {
        const char c = static_cast<char>(32 + i);
        items[static_cast<std::size_t>(i)] = {c, c};
    }
    return items;
}();

// Codes 32 to 127, in rows of sixteen.
inline constexpr std::array<int, 96> kLucidaWidths{
    8,  4,  8,  10, 9,  13, 11, 4,  6,  5,  7,  9,  5,  10, 4,  9,  10, 9,  10, 9,  11, 9,  10, 10,
    9,  10, 5,  5,  9,  10, 9,  9,  12, 11, 9,  11, 12, 9,  8,  11, 12, 4,  9,  10, 9,  13, 11, 14,
    8,  13, 10, 8,  12, 10, 11, 14, 9,  11, 10, 5,  9,  6,  8,  8,  4,  9,  10, 7,  10, 9,  7,  11,
    10, 4,  7,  10, 5,  14, 9,  11, 9,  11, 7,  8,  7,  9,  10, 13, 8,  10, 8,  6,  3,  6,  10, 6,
};

inline constexpr std::array<CharacterSpec, 3> kCleanCharacters{{
    {'0', '9'},
    {'A', 'Z'},
    {'a', 'z'},
}};

// The digits, then the capitals, then the small letters.
inline constexpr std::array<int, 62> kCleanWidths{
    8, 6, 6, 6, 8, 7, 6, 7, 6, 7, 7, 7, 6, 7, 6, 7, 7, 7, 6, 7, 7, 6, 6, 7, 7, 7, 7, 7, 6, 7, 6,
    7, 6, 7, 7, 7, 6, 7, 6, 7, 7, 7, 6, 7, 7, 6, 7, 7, 6, 7, 7, 6, 7, 6, 8, 6, 7, 7, 6, 6, 7, 6,
};

}  // namespace fontdata

inline constexpr FontDefinition kLucida14{
    "lucida-14", "FontLucida14ASCII.bmp", fontdata::kLucidaCharacters, fontdata::kLucidaWidths, 15, 2, '?'};

inline constexpr FontDefinition kClean14{
    "clean-14", "FontClean14.bmp", fontdata::kCleanCharacters, fontdata::kCleanWidths, 12, 2, '/'};

inline constexpr std::array<FontDefinition, 2> kFontDefinitions{kLucida14, kClean14};

// The characters of a list in sheet order, every range expanded.
inline std::string expandCharacters(std::span<const CharacterSpec> items) {
    std::string out;
    for (const CharacterSpec& item : items)
        for (int c = static_cast<unsigned char>(item.first); c <= static_cast<unsigned char>(item.last); ++c)
            out.push_back(static_cast<char>(c));
    return out;
}

// The width of a font's sheet: all its cells side by side.
constexpr int sheetWidth(const FontDefinition& font) {
    return std::accumulate(font.widths.begin(), font.widths.end(), 0);
}

static_assert(sheetWidth(kLucida14) == 851);
static_assert(sheetWidth(kClean14) == 413);

}  // namespace mekalo
