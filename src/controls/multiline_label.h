#pragma once
// QorMultilineTextLabel: "text" in lines, wrapped to the label's width, drawn
// from the top in the label blue (0.5, 0.63, 0.75), one font height (17
// pixels) apart, with no background. The OK dialog shows its message with
// one, the main window's message area scrolls one.
//
// Wrapping: a line feed ends a line (and is not drawn); any other character
// joins the line while the line, measured character by character, stays
// within the width. A character that does not fit ends the line: a space,
// tab or carriage return there is dropped, any other character starts the
// next line. Words are not kept whole, so a line never overflows the width;
// a character wider than the width stands alone on its line.
//
// The label's height follows its text: every change of "text" lays the text
// out with the current width and gives the label the height of its lines
// (x, y and width unchanged), then redraws it. Text that grows at its end
// (a message area taking one more line) is laid out again from its last line
// only, and only the lines inside the area being drawn are drawn.
//
// Attributes: "text" NString "", state.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "controls/control_services.h"
#include "toolkit/control_builder.h"

namespace mekalo {

UIControlID createMultilineTextLabel(ControlServices& services, const ControlArgs& args);

// One laid-out line: `length` characters of the text from `start`.
struct TextLine {
    std::int32_t start = 0;
    std::int32_t length = 0;

    friend bool operator==(const TextLine&, const TextLine&) = default;
};

// The width of every character taken alone, by its byte.
using CharacterWidths = std::array<std::int32_t, 256>;

// Lays out text[from..] into `lines` (appended) by the wrapping rule above,
// the first line starting empty at `from`.
void wrapText(const CharacterWidths& widths, std::string_view text, std::int32_t from, std::int32_t width,
              std::vector<TextLine>& lines);

}  // namespace mekalo
