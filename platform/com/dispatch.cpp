#include "platform/com/dispatch.h"

#include <new>

#include "platform/com/names.h"
#include "platform/runtime/text.h"

namespace tally::com {

namespace {

bool fits(TypeKind t, const rt::Variant& v) {
  switch (t) {
    case TypeKind::Boolean:
      return v.type() == rt::VarType::Boolean;
    case TypeKind::String:
      return v.is_string();
    case TypeKind::Object:
      return v.is_object();
    case TypeKind::Variant:
      return true;
    case TypeKind::Void:
      return false;
  }
  return false;
}

// Fills `excep` the way the language's runtime does for an error raised in a
// class: the error number as a control-facility code, the source defaulting
// to the class's ProgID.
void describe(ExcepInfo* excep, HResult scode, std::string description, std::string source,
              const TypeLibrary& lib) {
  if (!excep) return;
  excep->code = 0;
  excep->scode = scode;
  excep->description = std::move(description);
  excep->source = source.empty() ? lib.prog_id() : std::move(source);
}

}  // namespace

IDispatch::~IDispatch() = default;

DispatchBase::DispatchBase(const TypeLibrary& lib, Module& module) : lib_(lib), lock_(module) {}
DispatchBase::~DispatchBase() = default;

HResult DispatchBase::query_interface(const Guid& iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == lib_.iid()) {
    add_ref();
    *out = static_cast<IDispatch*>(this);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HResult DispatchBase::get_type_info(const TypeLibrary** out) {
  if (!out) return E_POINTER;
  *out = &lib_;
  return S_OK;
}

HResult DispatchBase::get_ids_of_names(std::span<const std::u16string> names, uint32_t,
                                       std::span<DispId> ids) {
  if (names.empty() || ids.size() < names.size()) return E_INVALIDARG;
  for (DispId& id : ids) id = DISPID_UNKNOWN;
  DispId member = lib_.find_id(names[0]);
  if (member == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
  ids[0] = member;
  // Parameter names take their position as their id, from the member that
  // declares them (every member of one id shares its parameters' names).
  const MemberInfo* declaring = nullptr;
  for (const MemberInfo& m : lib_.members())
    if (m.id == member && (!declaring || m.params.size() > declaring->params.size()))
      declaring = &m;
  bool all_known = true;
  for (size_t i = 1; i < names.size(); ++i) {
    for (size_t p = 0; p < declaring->params.size(); ++p)
      if (names_equal(rt::to_utf16(lib_.decode(declaring->params[p].name)), names[i]))
        ids[i] = static_cast<DispId>(p);
    if (ids[i] == DISPID_UNKNOWN) all_known = false;
  }
  return all_known ? S_OK : DISP_E_UNKNOWNNAME;
}

HResult DispatchBase::invoke(DispId id, uint32_t, InvokeFlags flags, DispParams& params,
                             ComVariant* result, ExcepInfo* excep, uint32_t* arg_err) {
  const MemberInfo* m = lib_.find(id, flags);
  if (!m) return DISP_E_MEMBERNOTFOUND;
  const size_t n = m->params.size();
  const size_t named = params.named.size();
  if (named > params.args.size()) return E_INVALIDARG;
  const size_t positional = params.args.size() - named;

  // Arguments into declaration order: positional ones come last-first after
  // the named ones; a property put carries its value as the named argument
  // DISPID_PROPERTYPUT, which is its member's one parameter.
  std::vector<const ComVariant*> slot(n, nullptr);
  std::vector<uint32_t> index(n, 0);
  if (positional > n) return DISP_E_BADPARAMCOUNT;
  for (size_t i = 0; i < positional; ++i) {
    slot[i] = &params.args[params.args.size() - 1 - i];
    index[i] = static_cast<uint32_t>(params.args.size() - 1 - i);
  }
  bool put = m->kind == MemberKind::PropertyPutRef;
  bool has_value = false;
  for (size_t k = 0; k < named; ++k) {
    DispId which = params.named[k];
    if (put && which == DISPID_PROPERTYPUT) {
      which = 0;
      has_value = true;
    }
    if (which < 0 || static_cast<size_t>(which) >= n || slot[which]) {
      if (arg_err) *arg_err = static_cast<uint32_t>(k);
      return DISP_E_PARAMNOTFOUND;
    }
    slot[which] = &params.args[k];
    index[which] = static_cast<uint32_t>(k);
  }
  if (put && !has_value) return DISP_E_PARAMNOTFOUND;

  std::vector<ComVariant> args;
  args.reserve(n);
  for (size_t p = 0; p < n; ++p) {
    if (!slot[p]) return DISP_E_BADPARAMCOUNT;
    if (!fits(m->params[p].type, slot[p]->get())) {
      if (arg_err) *arg_err = index[p];
      return DISP_E_TYPEMISMATCH;
    }
    args.push_back(*slot[p]);
  }

  try {
    rt::Variant r = call(*m, args);
    if (result) *result = m->result == TypeKind::Void ? ComVariant() : ComVariant(std::move(r));
    return S_OK;
  } catch (const rt::Error& e) {
    describe(excep, error_scode(e.number()), e.description(), e.source(), lib_);
  } catch (const std::bad_alloc&) {
    describe(excep, error_scode(rt::err::kOutOfMemory),
             std::string(rt::error_text(rt::err::kOutOfMemory)), {}, lib_);
  } catch (const std::exception& e) {
    describe(excep, E_UNEXPECTED, e.what(), {}, lib_);
  }
  return DISP_E_EXCEPTION;
}

}  // namespace tally::com
