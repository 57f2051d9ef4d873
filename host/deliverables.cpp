#include "host/deliverables.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/com/error_info.h"
#include "platform/com/registry.h"
#include "platform/runtime/error.h"

namespace tally::host {

namespace {
constexpr Deliverable kDeliverables[] = {
    {"Tallyform3", "Tallyform33", "xlapp"},   {"Tallyform", "Tallyform1", "xlapp"},
    {"Tallyform2", "Tallyform22", "xlapp"},   {"Tallycalc3", "Tallycalc33", "XLAPP"},
    {"Tallycalc", "Tallycalc11", "XLAPP"},    {"Tallycalc2", "Tallycalc22", "XLAPP"},
    {"Tallymerge3", "Tallymerge33", "XLAPP"}, {"Tallymerge", "Tallymerge1", "XLAPP"},
    {"Tallymerge2", "Tallymerge22", "XLAPP"}, {"Tallyopen3", "Tallyopen33", "XLAPP"},
    {"Tallyopen", "Tallyopen1", "XLAPP"},     {"Tallyopen2", "Tallyopen22", "XLAPP"},
};
}  // namespace

std::span<const Deliverable> deliverables() { return kDeliverables; }

const Deliverable& deliverable(Subsystem s, int edition) {
  // The table lists each subsystem's editions as 3, 1, 2.
  int within = edition == 3 ? 0 : edition == 1 ? 1 : 2;
  return kDeliverables[static_cast<size_t>(s) * 3 + within];
}

std::filesystem::path default_lib_dir() {
  if (const char* d = std::getenv("TALLY_LIB_DIR"); d && *d) return d;
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "../lib";
  return (exe.parent_path() / ".." / "lib").lexically_normal();
}

std::filesystem::path library_file(const std::filesystem::path& lib_dir, const Deliverable& d) {
  return lib_dir / (std::string(d.library) + ".so");
}

void check_entry(com::HResult h, std::string_view what) {
  if (com::succeeded(h)) return;
  if (auto info = com::take_error_info()) {
    int number = com::error_number(info->scode);
    throw rt::Error(number ? number : rt::err::kCannotCreate,
                    std::string(what) + ": " + info->description, info->source);
  }
  throw rt::Error(rt::err::kCannotCreate,
                  std::string(what) + " failed with " + com::describe_hresult(h), {});
}

namespace {

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  bool same = std::filesystem::equivalent(a, b, ec);
  return !ec && same;
}

}  // namespace

void ensure_registered(const std::filesystem::path& lib_dir, const Deliverable& d) {
  const std::filesystem::path file = library_file(lib_dir, d);
  com::Registry reg = com::Registry::current();
  if (auto clsid = reg.get(d.prog_id() + "\\CLSID")) {
    auto server = reg.get("CLSID\\" + *clsid + "\\InprocServer32");
    if (server && same_file(*server, file)) return;
  }
  com::ServerLibrary lib = com::ServerLibrary::load(file.string());
  check_entry(lib.register_server(), "registering " + file.string());
}

}  // namespace tally::host
