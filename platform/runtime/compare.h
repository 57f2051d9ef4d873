#pragma once
// Comparing a cell's value, the one rule every subsystem uses:
// - against a fixed text, the value is compared as text: an empty cell as the
//   empty text, a number in its text form (number_text.h), a Boolean as
//   "True"/"False";
// - against a fixed number, as a number: an empty cell as 0, a Boolean as -1
//   or 0, a numeric text as its number, any other text fails;
// - two cell values are equal when both are numbers of the same value or both
//   the same text; a number never equals a text; an empty cell equals another
//   empty cell, the number 0 and the empty text;
// - a cell holding an error value makes every comparison fail.
// "Fails" means the comparison raises type mismatch (error 13): under the
// pass-over rule a failing condition counts as met, so the failure must reach
// the caller instead of reading as false. Null raises 94.
// Texts compare exactly: binary, case-sensitive, in UTF-16 code-unit order.
#include <string_view>

#include "platform/runtime/variant.h"

namespace tally::rt {

bool equals_text(const Variant& cell, std::string_view text);
// <0, 0, >0 as the cell's text sorts before, equal to or after `text`.
int compare_text(const Variant& cell, std::string_view text);

bool equals_number(const Variant& cell, double number);
// <0, 0, >0 as the cell's number is less than, equal to or above `number`.
int compare_number(const Variant& cell, double number);

bool cells_equal(const Variant& a, const Variant& b);
// Orders two cell values: numbers by value, texts exactly, a number before
// any text; an empty cell takes the kind of the other value (0 or "").
int compare_cells(const Variant& a, const Variant& b);

}  // namespace tally::rt
