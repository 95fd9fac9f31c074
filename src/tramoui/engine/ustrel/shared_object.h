#pragma once

#include <memory>

#include <tramoui/engine/ustrel/exception.h>

namespace ustrel {

/// The base of every engine object that is held through a handle.
class CSharedObject {
 public:
  virtual ~CSharedObject() = default;

  /// While set, every use of the object through a handle fails: the way to see what its users do
  /// with a broken engine.
  void setFailing(bool isFailing) { isFailing_ = isFailing; }

  /// Throws unless `object` can be used.
  static void check(const CSharedObject* object);

 private:
  bool isFailing_ = false;
};

/// A counted handle. Using an empty one logs and throws `CException`.
template <class T>
class CSharedObjectRef {
 public:
  CSharedObjectRef() = default;
  CSharedObjectRef(std::nullptr_t) {}
  explicit CSharedObjectRef(std::shared_ptr<T> object) : object_(std::move(object)) {}

  template <class Derived>
  requires std::is_convertible_v<Derived*, T*> CSharedObjectRef(
      const CSharedObjectRef<Derived>& other)
      : object_(other.shared()) {}

  explicit operator bool() const { return object_ != nullptr; }
  T& operator*() const { return *operator->(); }
  T* operator->() const {
    CSharedObject::check(object_.get());
    return object_.get();
  }

  /// Unchecked, and null for an empty handle.
  T* get() const { return object_.get(); }
  const std::shared_ptr<T>& shared() const { return object_; }

  /// Empty unless the object is an `Other`.
  template <class Other>
  CSharedObjectRef<Other> as() const {
    return CSharedObjectRef<Other>(std::dynamic_pointer_cast<Other>(object_));
  }

  bool operator==(const CSharedObjectRef&) const = default;

 private:
  std::shared_ptr<T> object_;
};

template <class T, class... Arguments>
CSharedObjectRef<T> makeRef(Arguments&&... arguments) {
  return CSharedObjectRef<T>(std::make_shared<T>(std::forward<Arguments>(arguments)...));
}

}  // namespace ustrel
