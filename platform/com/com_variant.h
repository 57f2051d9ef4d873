#pragma once
// What crosses a dispatch call: arguments, results and the description of a
// failure, shaped after the component model's VARIANT, DISPPARAMS and
// EXCEPINFO but carrying the runtime's own Variant.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/runtime/variant.h"

namespace tally::com {

using DispId = int32_t;
inline constexpr DispId DISPID_UNKNOWN = -1;
// The named argument that marks the new value of a property put.
inline constexpr DispId DISPID_PROPERTYPUT = -3;

using InvokeFlags = uint16_t;
inline constexpr InvokeFlags DISPATCH_METHOD = 0x1;
inline constexpr InvokeFlags DISPATCH_PROPERTYGET = 0x2;
inline constexpr InvokeFlags DISPATCH_PROPERTYPUT = 0x4;
inline constexpr InvokeFlags DISPATCH_PROPERTYPUTREF = 0x8;

// One argument or result. A by-reference argument points at the caller's
// own variable, which the callee may change (ByRef); otherwise the value
// travels in `value`.
class ComVariant {
 public:
  ComVariant() = default;
  ComVariant(rt::Variant v) : value_(std::move(v)) {}
  static ComVariant by_ref(rt::Variant& target) {
    ComVariant c;
    c.ref_ = &target;
    return c;
  }

  bool is_by_ref() const { return ref_ != nullptr; }
  const rt::Variant& get() const { return ref_ ? *ref_ : value_; }
  // Where a by-reference callee writes back; the own value otherwise.
  rt::Variant& target() { return ref_ ? *ref_ : value_; }

 private:
  rt::Variant value_;
  rt::Variant* ref_ = nullptr;
};

// The arguments of one call, in the component model's order: the last
// positional argument first; named arguments come first in `args`, and
// `named` holds their ids in the same order.
struct DispParams {
  std::vector<ComVariant> args;
  std::vector<DispId> named;
};

// A failure inside a member, as the callee describes it to the caller.
struct ExcepInfo {
  uint16_t code = 0;
  std::string source;
  std::string description;
  HResult scode = S_OK;
};

}  // namespace tally::com
