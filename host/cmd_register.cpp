// `tally register` and `tally unregister`: each deliverable registers and
// unregisters itself, through its own entry points.
#include <ostream>

#include "host/command.h"
#include "host/deliverables.h"
#include "platform/com/registry.h"

namespace tally::host {

namespace {

int run_register(Context& ctx, std::span<const std::string>) {
  for (const Deliverable& d : deliverables()) {
    std::string file = library_file(ctx.lib_dir, d).string();
    com::ServerLibrary lib = com::ServerLibrary::load(file);
    check_entry(lib.register_server(), "registering " + file);
    ctx.out << "registered " << d.prog_id() << " from " << file << '\n';
  }
  ctx.out << "registry: " << com::registry_path().string() << '\n';
  return 0;
}

int run_unregister(Context& ctx, std::span<const std::string>) {
  for (const Deliverable& d : deliverables()) {
    std::string file = library_file(ctx.lib_dir, d).string();
    com::ServerLibrary lib = com::ServerLibrary::load(file);
    check_entry(lib.unregister_server(), "unregistering " + file);
    ctx.out << "unregistered " << d.prog_id() << '\n';
  }
  ctx.out << "registry: " << com::registry_path().string() << '\n';
  return 0;
}

}  // namespace

const Command kRegisterCommand{"register", "",
                               "register the twelve libraries (each runs its DllRegisterServer)",
                               run_register};
const Command kUnregisterCommand{
    "unregister", "", "remove the libraries' registrations (each runs its DllUnregisterServer)",
    run_unregister};

}  // namespace tally::host
