#pragma once
// The life of a component library: how many of its objects live and how many
// locks its clients hold. A library may be unloaded only when both are zero,
// since every live object runs the library's code.
#include <atomic>

namespace tally::com {

class Module {
 public:
  void add_object() noexcept { ++objects_; }
  void remove_object() noexcept { --objects_; }
  void lock(bool on) noexcept { on ? ++locks_ : --locks_; }
  long objects() const noexcept { return objects_; }
  bool can_unload() const noexcept { return objects_ == 0 && locks_ == 0; }

 private:
  std::atomic<long> objects_{0};
  std::atomic<long> locks_{0};
};

// Held by every object of a library for its whole life.
class ModuleLock {
 public:
  explicit ModuleLock(Module& m) noexcept : m_(m) { m_.add_object(); }
  ModuleLock(const ModuleLock&) = delete;
  ModuleLock& operator=(const ModuleLock&) = delete;
  ~ModuleLock() { m_.remove_object(); }

 private:
  Module& m_;
};

}  // namespace tally::com
