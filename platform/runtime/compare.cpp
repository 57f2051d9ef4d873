#include "platform/runtime/compare.h"

#include "platform/runtime/convert.h"
#include "platform/runtime/error.h"
#include "platform/runtime/text.h"

namespace tally::rt {

namespace {
enum class Kind { Empty, Number, Text };

Kind kind_of(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty:
      return Kind::Empty;
    case VarType::String:
      return Kind::Text;
    case VarType::Null:
      throw Error(err::kInvalidNull);
    case VarType::Error:
      throw Error(err::kTypeMismatch);
    case VarType::Object:
      throw Error(v.as_object() ? err::kNoSuchMember : err::kObjectNotSet);
    default:
      return Kind::Number;  // Boolean, Integer … Date
  }
}

int three_way(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }
}  // namespace

bool equals_text(const Variant& cell, std::string_view text) {
  return compare_text(cell, text) == 0;
}

int compare_text(const Variant& cell, std::string_view text) {
  // kind_of raises for the kinds that cannot compare.
  if (kind_of(cell) == Kind::Text) return compare_binary(cell.as_string(), text);
  return compare_binary(to_string(cell), text);
}

bool equals_number(const Variant& cell, double number) { return compare_number(cell, number) == 0; }

int compare_number(const Variant& cell, double number) {
  kind_of(cell);
  // A text that is not a number raises 13 here, as the rule wants.
  return three_way(to_double(cell), number);
}

bool cells_equal(const Variant& a, const Variant& b) {
  Kind ka = kind_of(a), kb = kind_of(b);
  if ((ka == Kind::Number && kb == Kind::Text) || (ka == Kind::Text && kb == Kind::Number))
    return false;
  return compare_cells(a, b) == 0;
}

int compare_cells(const Variant& a, const Variant& b) {
  Kind ka = kind_of(a), kb = kind_of(b);
  if (ka == Kind::Empty && kb == Kind::Empty) return 0;
  if (ka == Kind::Empty) ka = kb;
  if (kb == Kind::Empty) kb = ka;
  if (ka != kb) return ka == Kind::Number ? -1 : 1;
  if (ka == Kind::Number) return three_way(to_double(a), to_double(b));
  // Both texts, or a text and an empty cell standing for "".
  auto text = [](const Variant& v) {
    return v.is_string() ? std::string_view(v.as_string()) : std::string_view();
  };
  return compare_binary(text(a), text(b));
}

}  // namespace tally::rt
