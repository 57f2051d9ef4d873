#pragma once
// Late-bound calls: IDispatch, and the one implementation of it that every
// class of the component libraries uses, driven by the class's type
// information and a table that binds each member to a C++ function.
#include <span>
#include <string>
#include <vector>

#include "platform/com/com_variant.h"
#include "platform/com/module.h"
#include "platform/com/type_info.h"
#include "platform/com/unknown.h"
#include "platform/runtime/error.h"

namespace tally::com {

class IDispatch : public IUnknown {
 public:
  ~IDispatch() override;
  // The type information of this object's default interface. It lives as
  // long as the library that made the object stays loaded.
  virtual HResult get_type_info(const TypeLibrary** out) = 0;
  // `names[0]` is a member, any further names are its parameters; each id
  // is DISPID_UNKNOWN where the name is unknown (DISP_E_UNKNOWNNAME).
  virtual HResult get_ids_of_names(std::span<const std::u16string> names, uint32_t locale,
                                   std::span<DispId> ids) = 0;
  // A failure inside the member gives DISP_E_EXCEPTION and fills `excep`;
  // a wrong argument gives DISP_E_TYPEMISMATCH or DISP_E_PARAMNOTFOUND with
  // its index in `params.args` in `arg_err`.
  virtual HResult invoke(DispId id, uint32_t locale, InvokeFlags flags, DispParams& params,
                         ComVariant* result, ExcepInfo* excep, uint32_t* arg_err) = 0;
};

// The part of the table-driven implementation that does not depend on the
// class: interface queries, name look-up, argument checks, error transport.
class DispatchBase : public IDispatch {
 public:
  DispatchBase(const TypeLibrary& lib, Module& module);
  ~DispatchBase() override;

  HResult query_interface(const Guid& iid, void** out) override;
  HResult get_type_info(const TypeLibrary** out) override;
  HResult get_ids_of_names(std::span<const std::u16string> names, uint32_t locale,
                           std::span<DispId> ids) override;
  HResult invoke(DispId id, uint32_t locale, InvokeFlags flags, DispParams& params,
                 ComVariant* result, ExcepInfo* excep, uint32_t* arg_err) override;

 protected:
  // Runs member `m` with its arguments in declaration order, already checked
  // against its parameter types; a by-reference argument writes through.
  virtual rt::Variant call(const MemberInfo& m, std::span<ComVariant> args) = 0;
  const TypeLibrary& library() const { return lib_; }

 private:
  const TypeLibrary& lib_;
  ModuleLock lock_;
};

// One row of a class's binding table: the member with `id` and `kind` runs
// `call` on the class's C++ object.
template <class T>
struct Binding {
  DispId id;
  MemberKind kind;
  rt::Variant (*call)(T& self, std::span<ComVariant> args);
};

// Bindings for the usual shapes of member.
template <class T, void (T::*M)()>
rt::Variant bind_sub(T& self, std::span<ComVariant>) {
  (self.*M)();
  return {};
}
template <class T, const rt::Variant& (T::*M)() const>
rt::Variant bind_get(T& self, std::span<ComVariant>) {
  return (self.*M)();
}
template <class T, void (T::*M)(const rt::Variant&)>
rt::Variant bind_put(T& self, std::span<ComVariant> args) {
  (self.*M)(args[0].get());
  return {};
}

template <class T>
class TableDispatch final : public DispatchBase {
 public:
  TableDispatch(const TypeLibrary& lib, std::span<const Binding<T>> table, Module& module)
      : DispatchBase(lib, module), table_(table) {}

  T& object() { return object_; }

 protected:
  rt::Variant call(const MemberInfo& m, std::span<ComVariant> args) override {
    for (const Binding<T>& b : table_)
      if (b.id == m.id && b.kind == m.kind) return b.call(object_, args);
    // A member of the type information without a binding is a fault of the
    // library itself; it must not look like success.
    throw rt::Error(rt::err::kNoSuchMember, "member without a binding: " + library().decode(m.name),
                    {});
  }

 private:
  T object_;
  std::span<const Binding<T>> table_;
};

}  // namespace tally::com
