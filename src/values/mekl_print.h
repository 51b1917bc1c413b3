#pragma once
// Texts of Mekl values: the field-name list of failure messages and the one
// value printer (scene dumps in messages and in tests).
//
// Usage:
//   printFieldNames(fields)   -> "{x, z}\n"
//   printMeklValue(scene)     -> the multi-line text below, ending with "\n"
//
// printFieldNames: "{" + the names in field order separated by ", " + "}\n";
// "{}\n" for no fields; only names, repeated names as often as they occur.
//
// printMeklValue format (deterministic; two spaces of indentation per level):
//   RECORD     "{" newline, one line per field, then "}" at the record's
//              indentation; a field line is  name: value . A record without
//              fields is "{}".
//   LIST       "[" newline, one line per element, "]"; empty: "[]".
//   ARRAY      "#[" newline, one line per element, "]"; empty: "#[]".
//   SUMVALUE   constructor name + "(" + argument + ")", e.g. RotateX(1.5)
//              or TranslateXYZ(POINT(1.0, 0.0, ~2.5)).
//   INT        intToString: decimal, "~" for a minus (-3 gives ~3).
//   REAL       realToString ("~" for a minus, %.12g), with ".0" appended when
//              that text is all digits (and "~"), so a REAL never reads as an
//              INT: 1.0 gives 1.0, -30.0 gives ~30.0, 0.5 gives 0.5, 1e-05
//              gives 1e~05, NaN gives nan.
//   STRING     in double quotes; \" \\ \n \t \r escaped, any other byte below
//              32 or above 126 as \xHH (two upper-case hex digits).
//   BOOL       true / false.
//   POINT      POINT(x, y, z); COLOR, REALARRAY, INTARRAY, BYTEARRAY likewise
//              with their form name and their elements, e.g. COLOR(1.0, 0.5, 0.5),
//              BYTEARRAY(0, 255); BLANKARRAY(n) and EMPTYARRAY(n) give the
//              length; POINTLIST(POINT(...), ...), REALARRAYLIST(REALARRAY(...), ...)
//              and REALARRAYARRAY(...) nest; REFARRAY, SHAREDARRAY and REFLIST
//              print like a LIST with the form name in front: REFLIST [ ... ].
//   Field names are printed bare when they are non-empty and only letters,
//   digits and "_"; otherwise quoted like a STRING.
//
// Example: RECORD {"point": RECORD {"x": 1.0, "y": 2.0, "z": -3.0}} prints as
//   {
//     point: {
//       x: 1.0
//       y: 2.0
//       z: ~3.0
//     }
//   }

#include <string>

#include "values/mekl_value.h"

namespace mekalo {

std::string printFieldNames(const MeklFields& fields);

std::string printMeklValue(const MeklValue& value);
std::string printRecord(const MeklFields& fields);  // printMeklValue(RECORD(fields))

}  // namespace mekalo
