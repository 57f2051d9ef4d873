#pragma once
// An in-process component library seen from inside: its type information,
// its class factory, its registration and whether it may be unloaded. Each
// library holds one InprocServer; its four exported entry points only hand
// over to it.
#include <string>
#include <utility>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/module.h"
#include "platform/com/type_info.h"

namespace tally::com {

// The exported entry points, with C linkage in every library.
extern "C" {
using DllRegisterServerFn = HResult (*)();
using DllUnregisterServerFn = HResult (*)();
using DllGetClassObjectFn = HResult (*)(const Guid* clsid, const Guid* iid, void** out);
using DllCanUnloadNowFn = HResult (*)();
}

// The keys and values that registering `lib`, loaded from `library_path`,
// writes: ProgID → CLSID; CLSID → name, InprocServer32 path, ProgID, type
// library and version; the interface → name and type library; the type
// library → name, locale path and flags.
std::vector<std::pair<std::string, std::string>> registration_entries(
    const TypeLibrary& lib, const std::string& library_path);

class InprocServer {
 public:
  // Makes one new object of the class, holding a lock on `module`.
  using Create = rt::Ref<IUnknown> (*)(const TypeLibrary& lib, Module& module);

  InprocServer(TypeLibrary lib, Create create) : lib_(std::move(lib)), create_(create) {}
  InprocServer(const InprocServer&) = delete;
  InprocServer& operator=(const InprocServer&) = delete;

  const TypeLibrary& type_library() const { return lib_; }
  Module& module() { return module_; }

  // These return a status and, on failure, leave the reason with
  // set_error_info: nothing may throw across the library's C entry points.
  HResult register_server(const std::string& library_path);
  HResult unregister_server();
  HResult get_class_object(const Guid& clsid, const Guid& iid, void** out);
  // S_OK when no object of the library lives and no client holds a lock.
  HResult can_unload_now() const { return module_.can_unload() ? S_OK : S_FALSE; }

 private:
  TypeLibrary lib_;
  Create create_;
  Module module_;
};

// The usual Create for a class bound by a table.
template <class T, const auto& Table>
rt::Ref<IUnknown> create_table_object(const TypeLibrary& lib, Module& module) {
  return rt::Ref<IUnknown>(new TableDispatch<T>(lib, std::span<const Binding<T>>(Table), module));
}

}  // namespace tally::com
