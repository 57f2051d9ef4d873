#pragma once
// A fresh temporary folder for one test, removed afterwards, and the
// process's registry pointed into it meanwhile.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/com/registry.h"

namespace tally::com::testing {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tally-com-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    dir_ = pattern;
    set_registry_path(registry());
  }
  ~ScratchDir() {
    set_registry_path(std::nullopt);
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path registry() const { return dir_ / "store" / "registry"; }

 private:
  std::filesystem::path dir_;
};

}  // namespace tally::com::testing
