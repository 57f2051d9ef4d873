#include "platform/xls/functions.h"

namespace tally::xls::detail {

namespace {

// Parameter classes: R takes a reference as it is, V a single value, A an
// array. They decide the class of the operand tokens the compiler emits.
constexpr FunctionInfo kFunctions[] = {
    {"COUNT", 0, 0, 30, 'V', "R", false},
    {"IF", 1, 2, 3, 'V', "VRR", false},
    {"ISNA", 2, 1, 1, 'V', "V", false},
    {"ISERROR", 3, 1, 1, 'V', "V", false},
    {"SUM", 4, 0, 30, 'V', "R", false},
    {"AVERAGE", 5, 1, 30, 'V', "R", false},
    {"MIN", 6, 1, 30, 'V', "R", false},
    {"MAX", 7, 1, 30, 'V', "R", false},
    {"ROW", 8, 0, 1, 'V', "R", false},
    {"COLUMN", 9, 0, 1, 'V', "R", false},
    {"NA", 10, 0, 0, 'V', "", false},
    {"STDEV", 12, 1, 30, 'V', "R", false},
    {"ABS", 24, 1, 1, 'V', "V", false},
    {"INT", 25, 1, 1, 'V', "V", false},
    {"ROUND", 27, 2, 2, 'V', "V", false},
    {"INDEX", 29, 2, 4, 'R', "RV", false},
    {"MID", 31, 3, 3, 'V', "V", false},
    {"LEN", 32, 1, 1, 'V', "V", false},
    {"VALUE", 33, 1, 1, 'V', "V", false},
    {"TRUE", 34, 0, 0, 'V', "", false},
    {"FALSE", 35, 0, 0, 'V', "", false},
    {"AND", 36, 1, 30, 'V', "R", false},
    {"OR", 37, 1, 30, 'V', "R", false},
    {"NOT", 38, 1, 1, 'V', "V", false},
    {"MOD", 39, 2, 2, 'V', "V", false},
    {"TEXT", 48, 2, 2, 'V', "V", false},
    {"MATCH", 64, 2, 3, 'V', "VRR", false},
    {"DATE", 65, 3, 3, 'V', "V", false},
    {"DAY", 67, 1, 1, 'V', "V", false},
    {"MONTH", 68, 1, 1, 'V', "V", false},
    {"YEAR", 69, 1, 1, 'V', "V", false},
    {"NOW", 74, 0, 0, 'V', "", true},
    {"ROWS", 76, 1, 1, 'V', "R", false},
    {"COLUMNS", 77, 1, 1, 'V', "R", false},
    {"OFFSET", 78, 3, 5, 'R', "RV", true},
    {"SEARCH", 82, 2, 3, 'V', "V", false},
    {"HLOOKUP", 101, 3, 4, 'V', "VRRV", false},
    {"VLOOKUP", 102, 3, 4, 'V', "VRRV", false},
    {"CHAR", 111, 1, 1, 'V', "V", false},
    {"LOWER", 112, 1, 1, 'V', "V", false},
    {"UPPER", 113, 1, 1, 'V', "V", false},
    {"LEFT", 115, 1, 2, 'V', "V", false},
    {"RIGHT", 116, 1, 2, 'V', "V", false},
    {"EXACT", 117, 2, 2, 'V', "V", false},
    {"TRIM", 118, 1, 1, 'V', "V", false},
    {"REPLACE", 119, 4, 4, 'V', "V", false},
    {"SUBSTITUTE", 120, 3, 4, 'V', "V", false},
    {"FIND", 124, 2, 3, 'V', "V", false},
    {"CELL", 125, 1, 2, 'V', "VR", true},
    {"ISERR", 126, 1, 1, 'V', "V", false},
    {"ISTEXT", 127, 1, 1, 'V', "V", false},
    {"ISNUMBER", 128, 1, 1, 'V', "V", false},
    {"ISBLANK", 129, 1, 1, 'V', "V", false},
    {"N", 131, 1, 1, 'V', "R", false},
    {"INDIRECT", 148, 1, 2, 'R', "V", true},
    {"COUNTA", 169, 0, 30, 'V', "R", false},
    {"PRODUCT", 183, 0, 30, 'V', "R", false},
    {"TRUNC", 197, 1, 2, 'V', "V", false},
    {"ISLOGICAL", 198, 1, 1, 'V', "V", false},
    {"ROUNDUP", 212, 2, 2, 'V', "V", false},
    {"ROUNDDOWN", 213, 2, 2, 'V', "V", false},
    {"RANK", 216, 2, 3, 'V', "VRV", false},
    {"TODAY", 221, 0, 0, 'V', "", true},
    {"MEDIAN", 227, 1, 30, 'V', "R", false},
    {"SUMPRODUCT", 228, 1, 30, 'V', "A", false},
    {"LARGE", 325, 2, 2, 'V', "RV", false},
    {"SMALL", 326, 2, 2, 'V', "RV", false},
    {"CONCATENATE", 336, 1, 30, 'V', "V", false},
    {"POWER", 337, 2, 2, 'V', "V", false},
    {"SUBTOTAL", 344, 2, 30, 'V', "VR", false},
    {"SUMIF", 345, 2, 3, 'V', "RVR", false},
    {"COUNTIF", 346, 2, 2, 'V', "RV", false},
    {"COUNTBLANK", 347, 1, 1, 'V', "R", false},
};

}  // namespace

const FunctionInfo* function_by_name(std::string_view name) {
  for (const FunctionInfo& f : kFunctions)
    if (f.name == name) return &f;
  return nullptr;
}

const FunctionInfo* function_by_index(uint16_t index) {
  for (const FunctionInfo& f : kFunctions)
    if (f.index == index) return &f;
  return nullptr;
}

}  // namespace tally::xls::detail
