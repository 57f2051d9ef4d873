#pragma once
// The function table: each function once, with its argument count, the kind
// of each parameter and its flags. One dispatcher (Evaluator::call) checks
// nothing the parser already checked, reads each argument as its parameter
// asks, passes the first error of a value parameter through and applies the
// function element by element when a value parameter receives an array.
// A function body is only its arithmetic.
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "platform/formula/eval.h"

namespace tally::formula::detail {

enum class Param : uint8_t {
  Value,  // one value; an array here makes the call an array of calls
  Ref,    // a reference, as written (a non-reference gives #VALUE!)
  Array,  // a reference or an array, read in array mode
  Any,    // whatever the argument is (SUM: values, references, arrays)
};

inline constexpr uint8_t kVolatile = 1;  // evaluated again on every read
inline constexpr uint8_t kDate = 2;      // its result takes a date format

struct Call {
  Evaluator& ev;
  std::vector<Operand>& args;
  size_t size() const { return args.size(); }
  // The argument of a Value parameter (the dispatcher made it one value).
  const Value& value(size_t i) const { return std::get<Value>(args[i]); }
};

using Impl = Operand (*)(Call&);

struct FunctionSpec {
  std::string_view name;
  int8_t min_args = 0;
  int8_t max_args = 0;
  // Kinds of parameters 1 to 4; later parameters repeat the fourth.
  std::array<Param, 4> params{};
  uint8_t flags = 0;
  Impl impl = nullptr;

  Param param(size_t i) const { return params[i < 3 ? i : 3]; }
};

std::span<const FunctionSpec> all_functions();
// The function of that upper-case name; nullptr for a name this engine does
// not know.
const FunctionSpec* find_function(std::string_view name);

// ---- function bodies, by family ---------------------------------------------
// fn_math.cpp
Operand fn_sum(Call& c);
Operand fn_average(Call& c);
Operand fn_max(Call& c);
Operand fn_min(Call& c);
Operand fn_sumproduct(Call& c);
// fn_criteria.cpp
Operand fn_sumif(Call& c);
Operand fn_countif(Call& c);
// fn_lookup.cpp
Operand fn_index(Call& c);
Operand fn_match(Call& c);
Operand fn_hlookup(Call& c);
// fn_info.cpp
Operand fn_left(Call& c);
Operand fn_today(Call& c);
Operand fn_row(Call& c);
Operand fn_column(Call& c);
Operand fn_cell(Call& c);

}  // namespace tally::formula::detail
