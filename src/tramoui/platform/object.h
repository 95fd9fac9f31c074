#pragma once

#include <tramoui/platform/class_info.h>
#include <tramoui/platform/observation.h>

/// Opens the body of every `Object` subclass. The class then defines `classInfo()`.
#define TRAMO_OBJECT(Name)                                         \
  friend struct ::tramoui::platform::Constructor;                  \
                                                                   \
 public:                                                           \
  using Self = Name;                                               \
  static const ::tramoui::platform::Class& classInfo();            \
  const ::tramoui::platform::Class& objectClass() const override { \
    return classInfo();                                            \
  }                                                                \
                                                                   \
 private:

namespace tramoui::platform {

class ScopedChange;

namespace detail {
struct Audience;
std::string_view withoutSelf(std::string_view keyPath);
}  // namespace detail

/// The root of everything that has properties to reach by key and to observe.
///
/// Objects are owned through `std::shared_ptr` and are not locked: one thread uses an object, and
/// whatever observes it, at a time.
class Object : public std::enable_shared_from_this<Object> {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  static const Class& classInfo();
  virtual const Class& objectClass() const { return classInfo(); }
  std::string_view className() const { return objectClass().name(); }
  bool isKindOf(const Class& other) const { return objectClass().isSubclassOf(other); }

  /// Identity, unless a class compares by value.
  virtual bool isEqual(const Object& other) const { return this == &other; }
  virtual size_t hash() const;
  virtual std::string description() const { return debugDescription(); }
  /// Class name and address.
  std::string debugDescription() const;

  // Access by key. A key that names no suitable property is a programming error.

  Value valueForKey(std::string_view key);
  void setValueForKey(const Value& value, std::string_view key);
  /// Paths run through objects and dictionaries. Past a null link they read null and write nothing.
  Value valueForKeyPath(std::string_view keyPath);
  virtual void setValueForKeyPath(const Value& value, std::string_view keyPath);
  /// Lets the property check a proposed value, and perhaps replace it. Stores nothing.
  bool validateValue(Value& value, std::string_view keyPath, Error* error = nullptr);
  /// Called when null is set for a scalar key. Unless overridden, that is a programming error.
  virtual void setNilValueForKey(std::string_view key);

  // Observation; docs/architecture.md gives the rules.

  Observation observe(std::string_view keyPath, ObservingOptions options, ChangeCallback callback);
  Observation observe(std::string_view keyPath, std::function<void()> callback);
  // The same for a callback that is copied byte for byte, which then lives inside its observer.
  template <detail::InlineCallable<const Change&> Callback>
  Observation observe(std::string_view keyPath, ObservingOptions options, Callback callback) {
    return observeInline(keyPath, options,
                         detail::inlineCallback<Callback, const Change&>(callback));
  }
  template <detail::InlineCallable Callback>
  Observation observe(std::string_view keyPath, Callback callback) {
    return observeInline(keyPath, ObservingOptions::None,
                         detail::inlineCallback<Callback>(callback));
  }

  /// Announces a change by hand. Pairs may nest, and may close in any order.
  void willChangeValueForKey(std::string_view key);
  void willChange(ChangeKind kind, const IndexSet& indexes, std::string_view key);
  void didChangeValueForKey(std::string_view key);

 protected:
  Object();

  /// Constructs an object for a factory to initialize.
  template <class T, class... Arguments>
  static std::shared_ptr<T> construct(Arguments&&... arguments) {
    return Constructor::make<T>(std::forward<Arguments>(arguments)...);
  }

  /// Announces a change of `key` that lasts until the answer goes.
  ScopedChange changing(std::string_view key);
  ScopedChange changing(std::string_view key, ChangeKind kind, const IndexSet& indexes);

  /// The whole of a plain setter.
  template <class Field, class New>
  void assign(std::string_view key, Field& field, New&& value);

  /// Sets `key` to the value it has: what a class does for a cleared field that cannot be empty.
  void reassignValueForKey(std::string_view key) { setValueForKey(valueForKey(key), key); }

 private:
  friend struct detail::Audience;

  Observation observeInline(std::string_view keyPath, ObservingOptions options,
                            const detail::InlineCallback& callback);

  // Exists only once somebody has observed this object.
  std::unique_ptr<detail::Audience> audience_;
  bool isSettingNil_ = false;
};

/// An open change of one key. It keeps the object alive, so that a setter survives an observer that
/// drops the last reference. `key` must outlive it.
class [[nodiscard]] ScopedChange {
 public:
  ScopedChange(Object& object, std::string_view key, ChangeKind kind = ChangeKind::Setting,
               const IndexSet& indexes = {});
  ScopedChange(const ScopedChange&) = delete;
  ~ScopedChange();

 private:
  Object& object_;
  ObjectRef owner_;
  std::string_view key_;
};

template <class Field, class New>
void Object::assign(std::string_view key, Field& field, New&& value) {
  const ScopedChange change(*this, key);
  field = std::forward<New>(value);
}

/// An owning pointer to `object`; null once its destruction has begun.
template <std::derived_from<Object> T>
std::shared_ptr<T> retain(T* object) {
  const auto owner = object ? object->weak_from_this().lock() : nullptr;
  return owner ? std::shared_ptr<T>(owner, object) : nullptr;
}

/// What a back pointer or a queued call keeps of `object`.
template <std::derived_from<Object> T>
std::weak_ptr<T> weakly(T* object) {
  return retain(object);
}

}  // namespace tramoui::platform
