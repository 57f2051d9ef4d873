#include "platform/runtime/variant.h"

#include <array>

#include "platform/runtime/error.h"

namespace tally::rt {

namespace {
struct ErrorName {
  CellError code;
  std::string_view text;
};
constexpr std::array kErrorNames{
    ErrorName{CellError::Null, "#NULL!"},   ErrorName{CellError::Div0, "#DIV/0!"},
    ErrorName{CellError::Value, "#VALUE!"}, ErrorName{CellError::Ref, "#REF!"},
    ErrorName{CellError::Name, "#NAME?"},   ErrorName{CellError::Num, "#NUM!"},
    ErrorName{CellError::NA, "#N/A"},
};

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equals_ascii_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  return true;
}
}  // namespace

std::string_view cell_error_text(CellError e) {
  for (const auto& n : kErrorNames)
    if (n.code == e) return n.text;
  // Only a code read from a damaged file gets here; an empty text lets the
  // caller see that it has no name rather than showing a wrong one.
  return {};
}

bool parse_cell_error(std::string_view text, CellError& out) {
  for (const auto& n : kErrorNames) {
    if (equals_ascii_nocase(text, n.text)) {
      out = n.code;
      return true;
    }
  }
  return false;
}

bool Variant::is_number() const {
  switch (type()) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
      return true;
    default:
      return false;
  }
}

double Variant::number() const {
  switch (type()) {
    case VarType::Integer:
      return std::get<int16_t>(v_);
    case VarType::Long:
      return std::get<int32_t>(v_);
    case VarType::Single:
      return std::get<float>(v_);
    case VarType::Double:
      return std::get<double>(v_);
    case VarType::Date:
      return std::get<Date>(v_).serial;
    default:
      // Callers check is_number() first; a slip is a type mismatch, not UB.
      throw Error(err::kTypeMismatch);
  }
}

}  // namespace tally::rt
