#include "platform/com/activation.h"

#include <dlfcn.h>

#include <mutex>
#include <vector>

#include "platform/com/registry.h"
#include "platform/runtime/error.h"

namespace tally::com {

namespace {

constexpr int kFileOrClassNotFound = 432;

[[noreturn]] void cannot_create(const std::string& why) {
  throw rt::Error(rt::err::kCannotCreate,
                  std::string(rt::error_text(rt::err::kCannotCreate)) + ": " + why, {});
}

bool same_class(std::string_view a, std::string_view b) {
  return !KeyLess{}(a, b) && !KeyLess{}(b, a);
}

struct RunningEntry {
  uint32_t cookie;
  std::string class_name;
  rt::Ref<rt::Object> object;
};

std::mutex g_running_mutex;
std::vector<RunningEntry> g_running;
uint32_t g_next_cookie = 1;

}  // namespace

ServerLibrary ServerLibrary::load(const std::string& path) {
  // RTLD_LOCAL: each library keeps its own hidden symbols; never closed.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    cannot_create("cannot load " + path + (why ? std::string(" (") + why + ")" : std::string()));
  }
  ServerLibrary lib;
  lib.path_ = path;
  auto entry = [&](const char* name) {
    void* sym = ::dlsym(handle, name);
    if (!sym) cannot_create(path + " has no entry point " + name);
    return sym;
  };
  lib.register_ = reinterpret_cast<DllRegisterServerFn>(entry("DllRegisterServer"));
  lib.unregister_ = reinterpret_cast<DllUnregisterServerFn>(entry("DllUnregisterServer"));
  lib.get_class_object_ = reinterpret_cast<DllGetClassObjectFn>(entry("DllGetClassObject"));
  lib.can_unload_ = reinterpret_cast<DllCanUnloadNowFn>(entry("DllCanUnloadNow"));
  return lib;
}

rt::Ref<IDispatch> create_object(std::string_view prog_id) {
  const std::string prog(prog_id);
  Registry reg = Registry::current();
  RegistryEntries all = reg.read();
  auto find = [&](const std::string& key) -> std::string {
    auto it = all.find(key);
    return it == all.end() ? std::string() : it->second;
  };
  std::string clsid_text = find(prog + "\\CLSID");
  if (clsid_text.empty()) cannot_create(prog + " is not registered");
  auto clsid = parse_guid(clsid_text);
  if (!clsid) cannot_create(prog + " has a malformed class id " + clsid_text);
  std::string path = find("CLSID\\" + format_guid(*clsid) + "\\InprocServer32");
  if (path.empty()) cannot_create(prog + " names no library");

  ServerLibrary lib = ServerLibrary::load(path);
  void* out = nullptr;
  HResult h = lib.get_class_object(*clsid, IID_IClassFactory, &out);
  if (failed(h) || !out)
    cannot_create(path + " gives no factory for " + prog + " (" + describe_hresult(h) + ")");
  rt::Ref<IClassFactory> factory = adopt(static_cast<IClassFactory*>(out));
  out = nullptr;
  h = factory->create_instance(nullptr, IID_IDispatch, &out);
  if (failed(h) || !out) cannot_create(prog + " could not be made (" + describe_hresult(h) + ")");
  return adopt(static_cast<IDispatch*>(out));
}

uint32_t register_running(std::string_view class_name, rt::Ref<rt::Object> object) {
  std::lock_guard lock(g_running_mutex);
  uint32_t cookie = g_next_cookie++;
  g_running.push_back({cookie, std::string(class_name), std::move(object)});
  return cookie;
}

void revoke_running(uint32_t cookie) {
  rt::Ref<rt::Object> last;  // released outside the lock
  std::lock_guard lock(g_running_mutex);
  for (auto it = g_running.begin(); it != g_running.end(); ++it)
    if (it->cookie == cookie) {
      last = std::move(it->object);
      g_running.erase(it);
      break;
    }
}

rt::Ref<rt::Object> get_object(std::string_view path, std::string_view class_name) {
  if (!path.empty())
    throw rt::Error(kFileOrClassNotFound,
                    "File name or class name not found during Automation operation", {});
  std::lock_guard lock(g_running_mutex);
  // The most recent registration wins, as with a running-object table.
  for (auto it = g_running.rbegin(); it != g_running.rend(); ++it)
    if (same_class(it->class_name, class_name)) return it->object;
  throw rt::Error(rt::err::kCannotCreate, std::string(rt::error_text(rt::err::kCannotCreate)), {});
}

}  // namespace tally::com
