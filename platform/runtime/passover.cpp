#include "platform/runtime/passover.h"

namespace tally::rt {

namespace {
std::string describe(const Failure& f) {
  std::string out = "error " + std::to_string(f.number) + " (" + f.description + ")";
  if (!f.source.empty()) out += " in " + f.source;
  return out;
}
}  // namespace

void PassOver::record(const Error& e) {
  Failure f{e.number(), e.description(), e.source()};
  ++count_;
  if (!first_) first_ = f;
  last_ = std::move(f);
}

std::string PassOver::summary() const {
  if (count_ == 0) return {};
  std::string out = std::to_string(count_) + (count_ == 1 ? " failure: " : " failures; first: ");
  out += describe(*first_);
  if (count_ > 1) out += "; last: " + describe(*last_);
  return out;
}

}  // namespace tally::rt
