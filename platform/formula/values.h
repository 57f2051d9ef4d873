#pragma once
// The application's rules for turning one kind of value into another and for
// comparing and combining two values, shared by the operators and functions.
#include <string>

#include "platform/formula/ast.h"

namespace tally::formula::detail {

// A number for arithmetic: a Boolean as 1 or 0, an empty cell as 0, a text
// that reads as a number ("3", " 2.5 ", "50%") as that number. False with
// `err` set for any other text (#VALUE!) or an error value (that error).
bool to_number(const Value& v, double& out, CellError& err);

// A text for & and the text functions: a number in its 15-digit form,
// TRUE/FALSE, an empty cell as "". Not for error values.
std::string to_text(const Value& v);

// Reads a text as a number the way arithmetic and criteria do; false when it
// is not one.
bool text_number(std::string_view s, double& out);

// Orders two values that are not errors: numbers by value (equal when they
// agree to 15 significant digits), texts without regard to case, any number
// below any text and any text below any Boolean (FALSE below TRUE). An empty
// cell takes the kind of the other side: 0, "" or FALSE.
int compare(const Value& a, const Value& b);

// Orders two numbers, equal when they agree to 15 significant digits.
int compare_numbers(double a, double b);

// Whether a comparison operator holds for the three-way result `c` of
// compare(): c < 0, 0 or > 0.
bool comparison_holds(BinaryOp op, int c);

// Texts equal without regard to case.
bool text_equal(std::string_view a, std::string_view b);

// How a text folds: Exact, it folds to itself and no other text folds to
// it (Chinese texts, digits, punctuation); Ascii, it folds by lowering
// A-Z; Other, only the full Unicode folding can tell.
enum class TextFold { Exact, Ascii, Other };
TextFold text_fold(std::string_view s);
// text_equal with the fold of `a` known beforehand, for one text compared
// with many.
bool text_equal(std::string_view a, TextFold a_fold, std::string_view b);

// A number result: infinities and NaN become #NUM!.
Value number_result(double d);

// The binary operators + - * / ^ on numbers, with the application's
// corrections: a sum that cancels to within 15 digits of its operands is 0,
// 0^0 and a negative base under a fractional exponent are #NUM!.
Value arithmetic(BinaryOp op, double a, double b);

// Wildcard match of `text` against `pattern` (* any run, ? one character,
// ~ quoting the next), without regard to case.
bool wildcard_match(std::string_view pattern, std::string_view text);
bool has_wildcards(std::string_view pattern);

}  // namespace tally::formula::detail
