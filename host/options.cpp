#include "host/options.h"

#include <algorithm>

namespace tally::host {

namespace {

bool listed(const std::vector<std::string_view>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

Options::Options(std::span<const std::string> args, const std::vector<std::string_view>& valued,
                 const std::vector<std::string_view>& switches) {
  bool options_end = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (options_end || a.size() < 2 || a[0] != '-') {
      positional_.push_back(a);
      continue;
    }
    if (a == "--") {
      options_end = true;
      continue;
    }
    std::string name = a, inline_value;
    bool has_inline = false;
    if (size_t eq = a.find('='); eq != std::string::npos) {
      name = a.substr(0, eq);
      inline_value = a.substr(eq + 1);
      has_inline = true;
    }
    if (listed(valued, name)) {
      if (has_inline) {
        values_[name] = inline_value;
      } else if (i + 1 < args.size()) {
        values_[name] = args[++i];
      } else {
        throw UsageError(name + " needs a value");
      }
    } else if (listed(switches, name) && !has_inline) {
      switches_.insert(name);
    } else {
      throw UsageError("unknown option " + a);
    }
  }
}

std::optional<std::string> Options::value(std::string_view name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void Options::expect_positional(size_t min, size_t max) const {
  if (positional_.size() < min) throw UsageError("too few arguments");
  if (positional_.size() > max) throw UsageError("unexpected argument " + positional_[max]);
}

}  // namespace tally::host
