// `tally selfcheck`: the component layer end to end, in a registry store of
// its own: every library registers, every class is created by its ProgID,
// takes the running application by reference and gives it back, and every
// registration is removed again without a trace.
#include <stdlib.h>

#include <ostream>

#include "host/application.h"
#include "host/command.h"
#include "host/deliverables.h"
#include "platform/com/activation.h"
#include "platform/com/client.h"
#include "platform/com/registry.h"
#include "platform/runtime/error.h"

namespace tally::host {

namespace {

[[noreturn]] void check_failed(const std::string& what) {
  throw rt::Error(rt::err::kApplication, "selfcheck: " + what, "tally");
}

// A temporary registry store for the run, the process's own restored after.
class ScratchRegistry {
 public:
  ScratchRegistry() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tally-selfcheck-XXXXXX");
    if (!::mkdtemp(pattern.data())) check_failed("no temporary folder");
    dir_ = pattern;
    com::set_registry_path(dir_ / "registry");
  }
  ~ScratchRegistry() {
    com::set_registry_path(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path file() const { return dir_ / "registry"; }

 private:
  std::filesystem::path dir_;
};

void check_binding(const Deliverable& d, const com::ServerLibrary& lib,
                   const rt::Ref<rt::Object>& app) {
  const std::string prog = d.prog_id();
  {
    rt::Ref<com::IDispatch> obj = com::create_object(prog);
    if (lib.can_unload_now() != com::S_FALSE) check_failed(prog + " may unload while in use");
    rt::Variant before = com::get_property(*obj, d.app_member);
    if (!before.is_object() || before.as_object())
      check_failed(prog + "." + std::string(d.app_member) + " is not Nothing at first");
    com::put_ref(*obj, d.app_member, rt::Variant(app));
    rt::Variant after = com::get_property(*obj, d.app_member);
    if (!after.is_object() || after.as_object() != app)
      check_failed(prog + "." + std::string(d.app_member) + " does not give back its object");
  }
  if (lib.can_unload_now() != com::S_OK) check_failed(prog + " cannot unload after release");
}

int run_selfcheck(Context& ctx, std::span<const std::string>) {
  ScratchRegistry scratch;
  RunningApplication running(make_application());
  if (com::get_object("", "Excel.Application") != running.app())
    check_failed("the running application is not found");

  std::vector<com::ServerLibrary> libs;
  for (const Deliverable& d : deliverables()) {
    libs.push_back(com::ServerLibrary::load(library_file(ctx.lib_dir, d).string()));
    check_entry(libs.back().register_server(), "registering " + libs.back().path());
  }
  for (size_t i = 0; i < libs.size(); ++i) check_binding(deliverables()[i], libs[i], running.app());
  for (const com::ServerLibrary& lib : libs)
    check_entry(lib.unregister_server(), "unregistering " + lib.path());
  if (!com::Registry(scratch.file()).read().empty()) check_failed("unregistering left keys behind");

  ctx.out << "selfcheck: " << libs.size() << " libraries registered, " << libs.size()
          << " classes created by ProgID, application bound and read back, all unregistered: ok\n";
  return 0;
}

}  // namespace

const Command kSelfcheckCommand{
    "selfcheck", "",
    "register into a temporary store, create all twelve classes by ProgID, "
    "bind the application to each and read it back",
    run_selfcheck};

}  // namespace tally::host
