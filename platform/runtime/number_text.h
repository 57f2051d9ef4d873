#pragma once
// Numbers as the language turns them into text (CStr, Str without its sign
// space, concatenation): the value rounded to 15 significant digits for a
// Double and 7 for a Single, written in the shortest form of that rounded
// value: "." as the decimal point, no grouping, no trailing zeros.
//
// Scientific notation follows the language: it is used when the decimal
// exponent of the rounded value is at least the digit count (|x| ≥ 1E+15 for
// a Double, ≥ 1E+07 for a Single) or below -4 (|x| < 0.0001), and written with
// an upper-case E, a sign and at least two exponent digits: "1E+15",
// "1.5E-07", "1E-05"; 0.0001 stays "0.0001".
//
// NaN and the infinities, which no value of the language holds, come out as
// "NaN", "Infinity" and "-Infinity" so that a slip is visible, not hidden.
//
// These are exactly the numbers the language would show, which is what a
// cell text or a band heading built from a number must match.
#include <string>

namespace tally::rt {

std::string number_text(double value);
std::string single_text(float value);

}  // namespace tally::rt
