#pragma once
// The base interfaces of the component layer. Reference counting is the
// runtime's own (rt::Object), so a component object can be held in an
// rt::Variant or an rt::Ref like any other object of the macro language.
//
// As in the component model, query_interface hands out a counted reference:
// the caller owns one count of what it receives and releases it (adopt()
// turns it into an rt::Ref that does so).
#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/runtime/object.h"

namespace tally::com {

// The component model's own identifiers of its base interfaces.
inline constexpr Guid IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr Guid IID_IDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr Guid IID_IClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

class IUnknown : public rt::Object {
 public:
  ~IUnknown() override;
  // On success `*out` points at the requested interface of this object and
  // holds one count for the caller; on E_NOINTERFACE it is null.
  virtual HResult query_interface(const Guid& iid, void** out) = 0;
};

class IClassFactory : public IUnknown {
 public:
  ~IClassFactory() override;
  // `outer` is the aggregating object; these classes refuse aggregation.
  virtual HResult create_instance(IUnknown* outer, const Guid& iid, void** out) = 0;
  virtual HResult lock_server(bool lock) = 0;
};

// Takes over the count that query_interface or a factory gave the caller.
template <class T>
rt::Ref<T> adopt(T* p) {
  rt::Ref<T> r(p);
  if (p) p->release();
  return r;
}

// query_interface into an rt::Ref; empty when the object lacks the interface.
template <class T>
rt::Ref<T> query(IUnknown& obj, const Guid& iid) {
  void* out = nullptr;
  if (failed(obj.query_interface(iid, &out))) return {};
  return adopt(static_cast<T*>(out));
}

}  // namespace tally::com
