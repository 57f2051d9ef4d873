#pragma once
// The worksheet functions the file format knows, by its function numbers.
#include <cstdint>
#include <string_view>

namespace tally::xls::detail {

struct FunctionInfo {
  std::string_view name;
  uint16_t index;
  uint8_t min_args, max_args;
  char result;              // 'V' value, 'R' reference
  std::string_view params;  // class of each parameter, the last repeating
  bool is_volatile;
};

const FunctionInfo* function_by_name(std::string_view upper_name);
const FunctionInfo* function_by_index(uint16_t index);

}  // namespace tally::xls::detail
