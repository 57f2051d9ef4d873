#include "platform/com/client.h"

#include <string>

#include "platform/runtime/error.h"
#include "platform/runtime/text.h"

namespace tally::com {

namespace {}  // namespace

DispId id_of(IDispatch& obj, std::string_view name) {
  std::u16string u = rt::to_utf16(name);
  DispId id = DISPID_UNKNOWN;
  HResult h =
      obj.get_ids_of_names(std::span<const std::u16string>(&u, 1), 1033, std::span<DispId>(&id, 1));
  if (failed(h))
    throw rt::Error(rt::err::kNoSuchMember,
                    std::string(name) + ": " + std::string(rt::error_text(rt::err::kNoSuchMember)),
                    {});
  return id;
}

void raise_invoke_failure(HResult h, const ExcepInfo& excep, std::string_view member) {
  std::string what(member);
  if (h == DISP_E_EXCEPTION) {
    int number = error_number(excep.scode);
    // A failure that carries no language error number is an automation
    // error (440) and keeps its own code in the description.
    if (number == 0)
      throw rt::Error(440, excep.description + " (" + describe_hresult(excep.scode) + ")",
                      excep.source);
    throw rt::Error(number, excep.description, excep.source);
  }
  if (h == DISP_E_MEMBERNOTFOUND || h == DISP_E_UNKNOWNNAME)
    throw rt::Error(rt::err::kNoSuchMember,
                    what + ": " + std::string(rt::error_text(rt::err::kNoSuchMember)), {});
  if (h == DISP_E_TYPEMISMATCH)
    throw rt::Error(rt::err::kTypeMismatch, what + ": Type mismatch", {});
  if (h == DISP_E_BADPARAMCOUNT || h == DISP_E_PARAMNOTFOUND)
    throw rt::Error(450, what + ": Wrong number of arguments or invalid property assignment", {});
  throw rt::Error(440, what + ": Automation error " + describe_hresult(h), {});
}

rt::Variant invoke(IDispatch& obj, DispId id, InvokeFlags flags, std::vector<ComVariant> args,
                   std::string_view member) {
  DispParams params;
  params.args.assign(args.rbegin(), args.rend());
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) params.named = {DISPID_PROPERTYPUT};
  ComVariant result;
  ExcepInfo excep;
  uint32_t arg_err = 0;
  HResult h = obj.invoke(id, 1033, flags, params, &result, &excep, &arg_err);
  if (failed(h)) raise_invoke_failure(h, excep, member);
  return result.get();
}

rt::Variant call_method(IDispatch& obj, std::string_view name, std::vector<ComVariant> args) {
  return invoke(obj, id_of(obj, name), DISPATCH_METHOD, std::move(args), name);
}

rt::Variant get_property(IDispatch& obj, std::string_view name) {
  return invoke(obj, id_of(obj, name), DISPATCH_PROPERTYGET, {}, name);
}

void put_ref(IDispatch& obj, std::string_view name, const rt::Variant& value) {
  invoke(obj, id_of(obj, name), DISPATCH_PROPERTYPUTREF, {ComVariant(value)}, name);
}

}  // namespace tally::com
