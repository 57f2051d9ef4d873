#pragma once
// Getting hold of objects: CreateObject by ProgID through the registry and
// the library it names, and GetObject of a running application. Nothing
// here ever starts an application: one that is not running is an error.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com/dispatch.h"
#include "platform/com/server.h"

namespace tally::com {

// A component library loaded into the process, by its file. Libraries stay
// loaded until the process ends, so no object can outlive its code.
class ServerLibrary {
 public:
  // Error 429 naming the file and the loader's reason when it cannot be
  // loaded or lacks one of the four entry points.
  static ServerLibrary load(const std::string& path);

  const std::string& path() const { return path_; }
  HResult register_server() const { return register_(); }
  HResult unregister_server() const { return unregister_(); }
  HResult get_class_object(const Guid& clsid, const Guid& iid, void** out) const {
    return get_class_object_(&clsid, &iid, out);
  }
  HResult can_unload_now() const { return can_unload_(); }

 private:
  ServerLibrary() = default;
  std::string path_;
  DllRegisterServerFn register_ = nullptr;
  DllUnregisterServerFn unregister_ = nullptr;
  DllGetClassObjectFn get_class_object_ = nullptr;
  DllCanUnloadNowFn can_unload_ = nullptr;
};

// CreateObject(prog_id): the registry gives the class and its library, the
// library's factory the object. Error 429 "ActiveX component can't create
// object" whenever any step fails, with the failing step in the source-free
// description.
rt::Ref<IDispatch> create_object(std::string_view prog_id);

// The running-object table: the host enters the application it runs under
// its class name ("excel.application"); names compare without regard to case.
// register_running returns the cookie that revoke_running takes.
uint32_t register_running(std::string_view class_name, rt::Ref<rt::Object> object);
void revoke_running(uint32_t cookie);

// GetObject(path, class_name). With an empty path, the running object of
// that class, or error 429 when none runs; binding to a file (a non-empty
// path) is not offered and raises error 432.
rt::Ref<rt::Object> get_object(std::string_view path, std::string_view class_name);

}  // namespace tally::com
