#pragma once
// Row, column and count arithmetic in the language's 16-bit Integer: every
// operand and every result must lie in -32768 … 32767, or the operation
// raises overflow (error 6), as it does in the macro code these routines
// mirror. Operands are taken as int64_t so that a value that is already out of
// range (a row number from a large sheet) is caught rather than silently
// truncated on the way in.
#include <concepts>
#include <cstdint>

#include "platform/runtime/error.h"

namespace tally::rt {

inline int16_t to_int16(int64_t v) {
  if (v < INT16_MIN || v > INT16_MAX) throw Error(err::kOverflow);
  return static_cast<int16_t>(v);
}

inline int16_t add16(int64_t a, int64_t b) { return to_int16(int64_t{to_int16(a)} + to_int16(b)); }
inline int16_t sub16(int64_t a, int64_t b) { return to_int16(int64_t{to_int16(a)} - to_int16(b)); }
inline int16_t mul16(int64_t a, int64_t b) { return to_int16(int64_t{to_int16(a)} * to_int16(b)); }

// Integer division (the language's "\"): truncates toward zero; a zero
// divisor is error 11. -32768 \ -1 overflows.
inline int16_t div16(int64_t a, int64_t b) {
  int16_t x = to_int16(a), y = to_int16(b);
  if (y == 0) throw Error(err::kDivisionByZero);
  return to_int16(int64_t{x} / y);
}

// A checked 16-bit integer for loop counters and running row numbers:
// `Int16 r = 5; r += 1; ++r;` each raising overflow past the range.
class Int16 {
 public:
  constexpr Int16() = default;
  Int16(int64_t v) : v_(to_int16(v)) {}

  constexpr int16_t value() const { return v_; }
  constexpr operator int() const { return v_; }

  Int16& operator+=(int64_t b) {
    v_ = add16(v_, b);
    return *this;
  }
  Int16& operator-=(int64_t b) {
    v_ = sub16(v_, b);
    return *this;
  }
  Int16& operator*=(int64_t b) {
    v_ = mul16(v_, b);
    return *this;
  }
  Int16& operator++() { return *this += 1; }
  Int16& operator--() { return *this -= 1; }

  // Templates so that `r + 1` and `1 + r` pick these over the unchecked
  // built-in int arithmetic reached through the conversion to int.
  template <std::integral T>
  friend Int16 operator+(Int16 a, T b) {
    return a += b;
  }
  template <std::integral T>
  friend Int16 operator+(T a, Int16 b) {
    return b += a;
  }
  template <std::integral T>
  friend Int16 operator-(Int16 a, T b) {
    return a -= b;
  }
  template <std::integral T>
  friend Int16 operator-(T a, Int16 b) {
    return Int16(a) -= b.v_;
  }
  template <std::integral T>
  friend Int16 operator*(Int16 a, T b) {
    return a *= b;
  }
  template <std::integral T>
  friend Int16 operator*(T a, Int16 b) {
    return b *= a;
  }
  friend Int16 operator+(Int16 a, Int16 b) { return a += b.v_; }
  friend Int16 operator-(Int16 a, Int16 b) { return a -= b.v_; }
  friend Int16 operator*(Int16 a, Int16 b) { return a *= b.v_; }

 private:
  int16_t v_ = 0;
};

}  // namespace tally::rt
