#pragma once
// A command's arguments: the positional ones in order, and the options
// (--name VALUE, --name=VALUE, or a switch --name alone) wherever they stand.
// "--" ends the options, for a file whose name begins with "-".
#include <map>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tally::host {

// A command line that does not fit the command's usage: main prints it with
// the usage line and exits with status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Options {
 public:
  // `valued`: options that take a value; `switches`: options that stand alone.
  Options(std::span<const std::string> args, const std::vector<std::string_view>& valued,
          const std::vector<std::string_view>& switches = {});

  const std::vector<std::string>& positional() const { return positional_; }
  bool has(std::string_view name) const { return switches_.contains(name); }
  std::optional<std::string> value(std::string_view name) const;

  // Exactly `min`..`max` positional arguments, else a UsageError.
  void expect_positional(size_t min, size_t max) const;

 private:
  std::vector<std::string> positional_;
  std::map<std::string, std::string, std::less<>> values_;
  std::set<std::string, std::less<>> switches_;
};

}  // namespace tally::host
