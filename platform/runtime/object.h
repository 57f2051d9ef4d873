#pragma once
// Reference-counted objects of the runtime: everything a Variant can hold as
// an object (the application, workbooks, ranges, component-layer objects).
#include <atomic>
#include <cstdint>
#include <utility>

namespace tally::rt {

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  uint32_t add_ref() noexcept { return ++refs_; }
  uint32_t release() noexcept {
    uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  uint32_t ref_count() const noexcept { return refs_; }

 private:
  std::atomic<uint32_t> refs_{0};
};

// Intrusive owning pointer to an Object (or a class derived from it).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  explicit Ref(T* p) : p_(p) { if (p_) p_->add_ref(); }
  Ref(const Ref& o) : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
  ~Ref() { if (p_) p_->release(); }
  Ref& operator=(Ref o) noexcept { std::swap(p_, o.p_); return *this; }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const Ref& o) const { return p_ == o.p_; }

 private:
  T* p_ = nullptr;
};

template <class T, class... Args>
Ref<T> make_ref(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...));
}

// Downcast of an object reference; empty when the object is of another class.
template <class T, class U>
Ref<T> ref_cast(const Ref<U>& r) {
  return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace tally::rt
