#pragma once
// The text form of every attribute type: what a UI file holds as an
// attribute's value. The UI file writer stores each saved attribute as
// attributeValueToText gives it; the builder feeds the text back through
// readAttributeText. Every written text reads back to the same content.
//
// Written:
//   NString        the string between double quotes, unchanged:  "main"
//   NStrings       [|"a.lwo", "b.lwo"|], the empty array [||]; inside an item
//                  a double quote and a backslash are preceded by a backslash
//   NInt           decimal, "~" for a minus sign:  42   ~1
//   NBool          true  false
//   NBools         [|true, false|], the empty array [||]
//   NIRect2D       {x = 10, y = ~2, w = 300, h = 20}
//   NUIControlID   "" (nothing: a handle has no text form)
//   ControlNotify  ""
//
// Read:
//   NString   the text without its first and last character, whatever they
//             are; shorter than two characters: rejected.
//   NInt      white space, an optional sign ("~" or "-" negative, "+"), one
//             or more digits; the rest is ignored ("12px" is 12); no digits
//             or outside 32 bits: rejected.
//   NBool     exactly "true" or "false".
//   NIRect2D  "{", "x", "=", number, ",", "y", "=", number, ",", "w", "=",
//             number, ",", "h", "=", number, "}", spaces (code 32) allowed
//             before every token; a number is digits with an optional "~" or
//             "-" before them; text after "}" is ignored. An accepted
//             rectangle goes through the rectangle setter.
//   NStrings, NBools
//             the first two and last two characters are dropped (shorter
//             than four: rejected, the array unchanged); the array is
//             emptied; then item by item, separated by commas: leading
//             spaces are skipped; an empty item ends the reading; a string
//             item in double quotes runs to its closing quote, "\"" and "\\"
//             standing for a quote and a backslash (a missing closing quote
//             ends the reading), and whatever follows it up to the next comma
//             is ignored; any other item runs to the next comma and is read
//             as a single value; an item the single-value reader rejects is
//             skipped; each accepted item is appended.
//   NUIControlID, ControlNotify
//             no reader: the text is ignored and the attribute unchanged.
//
// A rejected text raises Fail and leaves the attribute as it was (an array
// as it was when the text was too short, else emptied and partly refilled).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/irect2d.h"
#include "toolkit/ui_value.h"

namespace mekalo {

std::string attributeValueToText(const UIValue& v);

// Parses the text and stores it into the value's cell through its setter.
void readAttributeText(const UIValue& v, std::string_view text);

// False for the types whose texts are ignored.
bool hasTextReader(const UIValue& v);

// The single-value parse steps, for callers that parse without a cell (the
// UI file builder reads "boundingbox" and "visible" itself).
std::optional<std::string> stripQuotes(std::string_view text);
std::optional<bool> attributeBoolFromText(std::string_view text);
std::optional<std::int32_t> attributeIntFromText(std::string_view text);
std::optional<IRect2D> attributeRectFromText(std::string_view text);

std::string rectToText(const IRect2D& r);

}  // namespace mekalo
