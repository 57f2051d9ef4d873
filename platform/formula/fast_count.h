#pragma once
// Counting with SUMPRODUCT over one range, answered from a sorted summary of
// the range instead of element by element.
#include <optional>

#include "platform/formula/eval.h"

namespace tally::formula::detail {

// The value of SUMPRODUCT(arg) when `arg` is a product of comparisons of
// one range with single values, times constants, such as
// (R2C[-1]:R4999C[-1]>RC[-1])*1 or (X<>"")*(X>=60)*(X<=100); nothing when
// the argument has another shape or the range holds an error value, which
// the general path then handles. A column of 4,998 rank formulas reads one
// summary instead of comparing 4,998 cells each.
std::optional<double> count_products(Evaluator& ev, const Node& arg);

}  // namespace tally::formula::detail
