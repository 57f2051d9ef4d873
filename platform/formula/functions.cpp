#include "platform/formula/functions.h"

#include <algorithm>

namespace tally::formula::detail {

namespace {

using P = Param;
constexpr int8_t kMany = 30;  // the application's limit of arguments per call

// Sorted by name for the look-up below.
constexpr std::array kFunctions{
    FunctionSpec{"AVERAGE", 1, kMany, {P::Any, P::Any, P::Any, P::Any}, 0, fn_average},
    FunctionSpec{"CELL", 1, 2, {P::Value, P::Ref, P::Ref, P::Ref}, kVolatile, fn_cell},
    FunctionSpec{"COLUMN", 0, 1, {P::Ref, P::Ref, P::Ref, P::Ref}, 0, fn_column},
    FunctionSpec{"COUNTIF", 2, 2, {P::Ref, P::Value, P::Value, P::Value}, 0, fn_countif},
    FunctionSpec{"HLOOKUP", 3, 4, {P::Value, P::Array, P::Value, P::Value}, 0, fn_hlookup},
    FunctionSpec{"INDEX", 2, 3, {P::Array, P::Value, P::Value, P::Value}, 0, fn_index},
    FunctionSpec{"LEFT", 1, 2, {P::Value, P::Value, P::Value, P::Value}, 0, fn_left},
    FunctionSpec{"MATCH", 2, 3, {P::Value, P::Array, P::Value, P::Value}, 0, fn_match},
    FunctionSpec{"MAX", 1, kMany, {P::Any, P::Any, P::Any, P::Any}, 0, fn_max},
    FunctionSpec{"MIN", 1, kMany, {P::Any, P::Any, P::Any, P::Any}, 0, fn_min},
    FunctionSpec{"ROW", 0, 1, {P::Ref, P::Ref, P::Ref, P::Ref}, 0, fn_row},
    FunctionSpec{"SUM", 1, kMany, {P::Any, P::Any, P::Any, P::Any}, 0, fn_sum},
    FunctionSpec{"SUMIF", 2, 3, {P::Ref, P::Value, P::Ref, P::Ref}, 0, fn_sumif},
    FunctionSpec{
        "SUMPRODUCT", 1, kMany, {P::Array, P::Array, P::Array, P::Array}, 0, fn_sumproduct},
    FunctionSpec{
        "TODAY", 0, 0, {P::Value, P::Value, P::Value, P::Value}, kVolatile | kDate, fn_today},
};

static_assert(std::is_sorted(kFunctions.begin(), kFunctions.end(),
                             [](const FunctionSpec& a, const FunctionSpec& b) {
                               return a.name < b.name;
                             }));

}  // namespace

std::span<const FunctionSpec> all_functions() { return kFunctions; }

const FunctionSpec* find_function(std::string_view name) {
  auto it = std::lower_bound(kFunctions.begin(), kFunctions.end(), name,
                             [](const FunctionSpec& f, std::string_view n) { return f.name < n; });
  return it != kFunctions.end() && it->name == name ? &*it : nullptr;
}

}  // namespace tally::formula::detail

namespace tally::formula {
bool is_known_function(std::string_view name) { return detail::find_function(name) != nullptr; }
}  // namespace tally::formula
