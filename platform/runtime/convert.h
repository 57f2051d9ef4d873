#pragma once
// The language's conversion functions (CInt, CLng, CDbl, CSng, CBool, CStr)
// over a Variant, with the language's errors: 6 when the result does not fit,
// 13 for a value of the wrong kind (a text that is not a number, a cell error
// value), 94 for Null, 91 for an unset object and 438 for an object, which
// has no default value to convert here (the object model reads a cell's
// Value before converting it).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/variant.h"

namespace tally::rt {

enum class NumberRead { Ok, NotNumber, Overflow };

// Reads `text` as the language reads a number in a text: optional spaces or
// tabs around it, an optional sign, decimal digits with "." as the decimal
// point and an optional exponent ("1e3", "-2.5E-2", ".5", "7."). No grouping
// separators, currency signs or hexadecimal forms. A magnitude beyond the
// range of a Double is Overflow; one too small to represent reads as 0.
NumberRead read_number(std::string_view text, double& out);

// IsNumeric: true for a number other than a Date, a Boolean, Empty and a
// text that read_number accepts; false for a Date, Null, a cell error value,
// an object and any other text.
bool is_numeric(const Variant& v);

// Rounds half to even, as every conversion to a whole number does:
// 2.5 → 2, 3.5 → 4, -2.5 → -2.
double round_half_even(double value);

int16_t to_integer(const Variant& v);  // CInt
int32_t to_long(const Variant& v);     // CLng
double to_double(const Variant& v);    // CDbl
float to_single(const Variant& v);     // CSng
bool to_bool(const Variant& v);        // CBool
// CStr: Empty → "", Boolean → "True"/"False", numbers by number_text.h,
// a Date by date_text (date.h); Null → 94, a cell error value → 13.
std::string to_string(const Variant& v);

}  // namespace tally::rt
