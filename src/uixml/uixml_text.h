#pragma once
// The character level of a UI description file: the character sets, the
// tokens and the escapes inside attribute values.
//
//   whitespace        blank, tab, line feed, carriage return (not vertical
//                     tab, not form feed)
//   name              a letter, then the longest run of letters and digits;
//                     whitespace after it is skipped
//   keyword           "<" ">" "=" "control" "/control" "alias" "!--" "--",
//                     matched literally, case-sensitive, as a prefix;
//                     whitespace after it is skipped
//   value             "'", the longest run of value characters (every
//                     character but "'" and "<"), "'"; whitespace after it is
//                     skipped and the escapes of the run are expanded
//   comment text      the longest run of letters, digits and blanks; nothing
//                     skipped after it
//
// An escape is "&" + decimal digits + ";" or "&x" + hexadecimal digits + ";"
// and stands for the character with that code: 9, 10, 13 and 32 to 255. There
// are no named escapes.
//
// Every token fails with TextSyntaxError at the input it was given, having
// consumed nothing, so the caller may try another token on the same input.

#include <cstdint>
#include <string>
#include <string_view>

#include "importers/text_parsers.h"

namespace mekalo::UIXML {

using TextParsers::Parsed;
using TextParsers::TextInput;

bool isWhiteSpace(unsigned char c);
bool isLetter(unsigned char c);  // 'A'-'Z', 'a'-'z': the start of a name

// The input after its leading whitespace; never fails.
TextInput skipWhiteSpace(const TextInput& in);

// The input after the keyword and the whitespace that follows it; fails with
// keyword + " expected".
TextInput matchKeyword(std::string_view keyword, const TextInput& in);

// Fails with "Unexpected end of file", or with the offending character
// followed by " unexpected" when the first character is not a letter.
Parsed<std::string> scanName(const TextInput& in);

// The value with its escapes expanded. Fails with "' expected" at the opening
// or the closing apostrophe (a "<" inside the value ends the run there), with
// the messages of unescapeUIXMLString, or raises Chr.
Parsed<std::string> scanValue(const TextInput& in);

// Never fails; the text may be empty.
Parsed<std::string> scanCommentText(const TextInput& in);

// Expands the escapes of the characters of one value; position is recorded in
// every TextSyntaxError raised. Messages:
//   "Unexpected end of escaped string"     "&" ends the text
//   "Invalid number in escaped string"     no digit after "&" or "&x"
//   "Invalid character in number " + c     a non-digit before the ";"
//   "Invalid character in hex number " + c
//   "Unexpected end of escaped number"     the text ends before the ";"
//   "Overflow when converting number"      above 2147483647
//   "Illegal character in escaped number"  a code below 32 other than 9, 10, 13
// A code above 255 raises Chr.
std::string unescapeUIXMLString(std::string_view chars, std::int64_t position);

// The inverse: "'", "<" and "&" become escapes, every other character stays
// as it is (codes below 32 have no escape and need none: a value takes them
// raw). unescapeUIXMLString(escapeUIXMLString(v), p) == v for every v.
std::string escapeUIXMLString(std::string_view value);

// True when the text is made of letters, digits and blanks only, so that it
// reads back as a comment.
bool isCommentText(std::string_view text);

// True when the text reads back as a name: a letter, then letters and digits.
bool isUIXMLName(std::string_view text);

}  // namespace mekalo::UIXML
