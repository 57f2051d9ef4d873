#pragma once
// Run-time errors of the macro language: a failing operation raises an Error
// carrying the language's error number, a description and a source. Cell error
// values (#N/A, …) are not errors of this kind: they are values (see variant.h).
#include <stdexcept>
#include <string>
#include <string_view>

namespace tally::rt {

namespace err {
inline constexpr int kInvalidCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kSubscript = 9;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kObjectNotSet = 91;
inline constexpr int kInvalidNull = 94;
inline constexpr int kObjectRequired = 424;
inline constexpr int kCannotCreate = 429;
inline constexpr int kNoSuchMember = 438;
inline constexpr int kNotImplemented = 445;  // "Object doesn't support this action"
inline constexpr int kApplication = 1004;
}  // namespace err

// The language's own description of an error number ("Overflow", …); a
// generic text for numbers without one.
std::string_view error_text(int number);

class Error : public std::runtime_error {
 public:
  // An error with the language's standard description of `number`.
  explicit Error(int number, std::string source = {});
  Error(int number, std::string description, std::string source);

  int number() const noexcept { return number_; }
  const std::string& description() const noexcept { return description_; }
  const std::string& source() const noexcept { return source_; }

 private:
  int number_;
  std::string description_;
  std::string source_;
};

// The application's refusal of a call: error 1004 with its message.
[[noreturn]] void raise_app(std::string description, std::string source = {});

}  // namespace tally::rt
