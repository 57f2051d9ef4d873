#pragma once
// The registry store of the component layer: one text file of keys and
// values, shaped after the class registry ("CLSID\{…}\InprocServer32" and
// so on), in which libraries register their classes and where object
// creation looks them up. Keys compare without regard to ASCII case.
//
// The file lives at $TALLY_REGISTRY when that is set, else at
// $XDG_DATA_HOME/tally/registry, else at ~/.local/share/tally/registry;
// set_registry_path overrides all three for the process. Every change
// rewrites the file through a temporary file and a rename, so a reader sees
// either the old or the new store, never half of one.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tally::com {

struct KeyLess {
  bool operator()(std::string_view a, std::string_view b) const;
  using is_transparent = void;
};
using RegistryEntries = std::map<std::string, std::string, KeyLess>;

// The store the process uses now.
std::filesystem::path registry_path();
// Points the process at another store (tests, a self-check); nullopt goes
// back to the environment's choice.
void set_registry_path(std::optional<std::filesystem::path> path);

class Registry {
 public:
  explicit Registry(std::filesystem::path file) : file_(std::move(file)) {}
  // The store at registry_path().
  static Registry current() { return Registry(registry_path()); }

  const std::filesystem::path& path() const { return file_; }

  // All entries; a store that does not exist yet is empty. A file that is
  // not a store raises error 75 naming the file and the line.
  RegistryEntries read() const;
  std::optional<std::string> get(std::string_view key) const;
  // Sets every pair in one rewrite. A key with a tab or a line break, or a
  // value with a line break, raises error 5; an unwritable store error 75.
  void set(const std::vector<std::pair<std::string, std::string>>& entries) const;
  // Removes exactly these keys (absent ones are no error), in one rewrite.
  void remove(const std::vector<std::string>& keys) const;

 private:
  void write(const RegistryEntries& all) const;
  std::filesystem::path file_;
};

}  // namespace tally::com
