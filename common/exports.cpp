// The four entry points of a deliverable. Compiled into each library (with
// everything else hidden), they hand over to the library's own server; no
// exception may cross them, since their callers see only C.
#include <dlfcn.h>

#include <filesystem>
#include <new>
#include <string>

#include "common/server.h"
#include "platform/com/error_info.h"

#define TALLY_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using tally::com::HResult;

// The file this library was loaded from, as registration records it.
std::string own_path() {
  Dl_info info{};
  if (!::dladdr(reinterpret_cast<void*>(&own_path), &info) || !info.dli_fname) return {};
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(info.dli_fname, ec);
  return ec ? std::string(info.dli_fname) : p.string();
}

template <class F>
HResult guarded(F&& f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return tally::com::E_OUTOFMEMORY;
  } catch (const std::exception& e) {
    tally::com::set_error_info({0, {}, e.what(), tally::com::E_UNEXPECTED});
    return tally::com::E_UNEXPECTED;
  }
}

}  // namespace

TALLY_EXPORT HResult DllRegisterServer() {
  return guarded([] {
    std::string path = own_path();
    if (path.empty()) return tally::com::SELFREG_E_CLASS;
    return tally::common::this_server().register_server(path);
  });
}

TALLY_EXPORT HResult DllUnregisterServer() {
  return guarded([] { return tally::common::this_server().unregister_server(); });
}

TALLY_EXPORT HResult DllGetClassObject(const tally::com::Guid* clsid, const tally::com::Guid* iid,
                                       void** out) {
  if (!clsid || !iid || !out) return tally::com::E_POINTER;
  return guarded([&] { return tally::common::this_server().get_class_object(*clsid, *iid, out); });
}

TALLY_EXPORT HResult DllCanUnloadNow() {
  return guarded([] { return tally::common::this_server().can_unload_now(); });
}
