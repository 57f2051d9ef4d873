#include "platform/runtime/error.h"

#include <array>
#include <utility>

namespace tally::rt {

namespace {
struct ErrorText {
  int number;
  std::string_view text;
};
constexpr std::array kErrorTexts{
    ErrorText{3, "Return without GoSub"},
    ErrorText{5, "Invalid procedure call or argument"},
    ErrorText{6, "Overflow"},
    ErrorText{7, "Out of memory"},
    ErrorText{9, "Subscript out of range"},
    ErrorText{11, "Division by zero"},
    ErrorText{13, "Type mismatch"},
    ErrorText{52, "Bad file name or number"},
    ErrorText{53, "File not found"},
    ErrorText{70, "Permission denied"},
    ErrorText{75, "Path/File access error"},
    ErrorText{76, "Path not found"},
    ErrorText{91, "Object variable or With block variable not set"},
    ErrorText{94, "Invalid use of Null"},
    ErrorText{424, "Object required"},
    ErrorText{429, "ActiveX component can't create object"},
    ErrorText{438, "Object doesn't support this property or method"},
    ErrorText{445, "Object doesn't support this action"},
    ErrorText{449, "Argument not optional"},
    ErrorText{1004, "Application-defined or object-defined error"},
};
}  // namespace

std::string_view error_text(int number) {
  for (const auto& e : kErrorTexts)
    if (e.number == number) return e.text;
  return "Application-defined or object-defined error";
}

Error::Error(int number, std::string source)
    : Error(number, std::string(error_text(number)), std::move(source)) {}

Error::Error(int number, std::string description, std::string source)
    : std::runtime_error(description),
      number_(number),
      description_(std::move(description)),
      source_(std::move(source)) {}

void raise_app(std::string description, std::string source) {
  throw Error(err::kApplication, std::move(description), std::move(source));
}

}  // namespace tally::rt
