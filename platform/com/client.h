#pragma once
// The caller's side of a late-bound call, as the macro language makes it:
// by name, arguments in call order, and any failure raised as the runtime's
// Error with the number, source and description the callee gave.
#include <string_view>
#include <vector>

#include "platform/com/dispatch.h"

namespace tally::com {

// The dispatch id of `name`; error 438 when the object has no such member.
DispId id_of(IDispatch& obj, std::string_view name);

// Raises the error a failed invoke stands for (DISP_E_EXCEPTION as the
// callee described it, other codes as the language's own errors).
[[noreturn]] void raise_invoke_failure(HResult h, const ExcepInfo& excep, std::string_view member);

// `args` in call order; a by-reference argument is ComVariant::by_ref.
rt::Variant invoke(IDispatch& obj, DispId id, InvokeFlags flags, std::vector<ComVariant> args,
                   std::string_view member = {});

rt::Variant call_method(IDispatch& obj, std::string_view name, std::vector<ComVariant> args = {});
rt::Variant get_property(IDispatch& obj, std::string_view name);
// Set obj.name = value.
void put_ref(IDispatch& obj, std::string_view name, const rt::Variant& value);

}  // namespace tally::com
