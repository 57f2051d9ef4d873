#include "platform/com/server.h"

#include <cstdio>
#include <new>

#include "platform/com/error_info.h"
#include "platform/com/registry.h"
#include "platform/runtime/error.h"

namespace tally::com {

namespace {

class ClassFactory final : public IClassFactory {
 public:
  ClassFactory(const TypeLibrary& lib, InprocServer::Create create, Module& module)
      : lib_(lib), create_(create), module_(module), lock_(module) {}

  HResult query_interface(const Guid& iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      add_ref();
      *out = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }

  HResult create_instance(IUnknown* outer, const Guid& iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    try {
      rt::Ref<IUnknown> obj = create_(lib_, module_);
      return obj->query_interface(iid, out);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (const std::exception& e) {
      set_error_info({0, lib_.prog_id(), e.what(), E_UNEXPECTED});
      return E_UNEXPECTED;
    }
  }

  HResult lock_server(bool lock) override {
    module_.lock(lock);
    return S_OK;
  }

 private:
  const TypeLibrary& lib_;
  InprocServer::Create create_;
  Module& module_;
  ModuleLock lock_;
};

std::string key_of_clsid(const TypeLibrary& lib) { return "CLSID\\" + format_guid(lib.clsid()); }
std::string key_of_typelib(const TypeLibrary& lib) {
  return "TypeLib\\" + format_guid(lib.libid()) + "\\" + lib.version();
}

}  // namespace

std::vector<std::pair<std::string, std::string>> registration_entries(
    const TypeLibrary& lib, const std::string& library_path) {
  const std::string prog = lib.prog_id();
  const std::string clsid = key_of_clsid(lib);
  const std::string libid = format_guid(lib.libid());
  const std::string iface = "Interface\\" + format_guid(lib.iid());
  const std::string tlb = key_of_typelib(lib);
  // The type library's locale key is hex without leading zeros (1033 → 409).
  char lcid[16];
  std::snprintf(lcid, sizeof lcid, "%x", static_cast<unsigned>(lib.locale()));
  return {
      {prog, prog},
      {prog + "\\CLSID", format_guid(lib.clsid())},
      {clsid, prog},
      {clsid + "\\InprocServer32", library_path},
      {clsid + "\\ProgID", prog},
      {clsid + "\\TypeLib", libid},
      {clsid + "\\Version", lib.version()},
      {iface, lib.interface_name()},
      {iface + "\\TypeLib", libid},
      {iface + "\\TypeLib\\Version", lib.version()},
      {tlb, lib.name()},
      {tlb + "\\" + lcid + "\\linux", library_path},
      {tlb + "\\FLAGS", "0"},
  };
}

HResult InprocServer::register_server(const std::string& library_path) {
  try {
    Registry::current().set(registration_entries(lib_, library_path));
    return S_OK;
  } catch (const rt::Error& e) {
    set_error_info({0, lib_.prog_id(), e.description(), error_scode(e.number())});
  } catch (const std::exception& e) {
    set_error_info({0, lib_.prog_id(), e.what(), E_UNEXPECTED});
  }
  return SELFREG_E_CLASS;
}

HResult InprocServer::unregister_server() {
  try {
    std::vector<std::string> keys;
    for (auto& [k, v] : registration_entries(lib_, {})) keys.push_back(std::move(k));
    Registry::current().remove(keys);
    return S_OK;
  } catch (const rt::Error& e) {
    set_error_info({0, lib_.prog_id(), e.description(), error_scode(e.number())});
  } catch (const std::exception& e) {
    set_error_info({0, lib_.prog_id(), e.what(), E_UNEXPECTED});
  }
  return SELFREG_E_CLASS;
}

HResult InprocServer::get_class_object(const Guid& clsid, const Guid& iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (clsid != lib_.clsid()) return CLASS_E_CLASSNOTAVAILABLE;
  try {
    rt::Ref<ClassFactory> f(new ClassFactory(lib_, create_, module_));
    return f->query_interface(iid, out);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace tally::com
