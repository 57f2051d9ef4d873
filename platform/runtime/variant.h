#pragma once
// The macro language's Variant: the value type of every property, argument
// and cell value that crosses the runtime.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/runtime/object.h"

namespace tally::rt {

enum class VarType : uint8_t {
  Empty, Null, Boolean, Integer, Long, Single, Double, Date, String, Error, Object
};

// A cell error value. Order and codes follow the file formats' error codes.
enum class CellError : uint8_t {
  Null = 0x00,   // #NULL!
  Div0 = 0x07,   // #DIV/0!
  Value = 0x0F,  // #VALUE!
  Ref = 0x17,    // #REF!
  Name = 0x1D,   // #NAME?
  Num = 0x24,    // #NUM!
  NA = 0x2A,     // #N/A
};
std::string_view cell_error_text(CellError e);
// Parses "#N/A", "#div/0!" … (case-insensitive); false when `text` is none.
bool parse_cell_error(std::string_view text, CellError& out);

struct Empty { bool operator==(const Empty&) const = default; };
struct Null { bool operator==(const Null&) const = default; };
// A date as the serial day number of the 1900 date system (day 1 = 1900-01-01,
// with the application's fictitious 1900-02-29 as day 60).
struct Date {
  double serial = 0;
  bool operator==(const Date&) const = default;
};

class Variant {
 public:
  using Storage = std::variant<Empty, Null, bool, int16_t, int32_t, float, double, Date,
                               std::string, CellError, Ref<Object>>;

  Variant() = default;
  Variant(Empty) {}
  Variant(Null n) : v_(n) {}
  Variant(bool b) : v_(b) {}
  Variant(int16_t i) : v_(i) {}
  Variant(int32_t l) : v_(l) {}
  Variant(float f) : v_(f) {}
  Variant(double d) : v_(d) {}
  Variant(Date d) : v_(d) {}
  Variant(std::string s) : v_(std::move(s)) {}
  Variant(std::string_view s) : v_(std::string(s)) {}
  Variant(const char* s) : v_(std::string(s)) {}
  Variant(CellError e) : v_(e) {}
  template <class T>
  Variant(Ref<T> o) : v_(Ref<Object>(std::move(o))) {}

  VarType type() const { return static_cast<VarType>(v_.index()); }
  bool is_empty() const { return type() == VarType::Empty; }
  bool is_null() const { return type() == VarType::Null; }
  bool is_number() const;  // Integer, Long, Single, Double or Date
  bool is_string() const { return type() == VarType::String; }
  bool is_error() const { return type() == VarType::Error; }
  bool is_object() const { return type() == VarType::Object; }

  // Direct access to the stored alternative; the caller checked type().
  bool as_bool() const { return std::get<bool>(v_); }
  const std::string& as_string() const { return std::get<std::string>(v_); }
  CellError as_error() const { return std::get<CellError>(v_); }
  Date as_date() const { return std::get<Date>(v_); }
  const Ref<Object>& as_object() const { return std::get<Ref<Object>>(v_); }
  // The numeric value of a number alternative (a Date as its serial).
  double number() const;

  const Storage& storage() const { return v_; }
  bool operator==(const Variant& o) const = default;

 private:
  Storage v_;
};

}  // namespace tally::rt
