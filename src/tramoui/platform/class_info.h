#pragma once

#include <cstring>
#include <initializer_list>

#include <tramoui/platform/error.h>
#include <tramoui/platform/index_set.h>
#include <tramoui/platform/value.h>

namespace tramoui::platform {

class Class;

namespace detail {

/// A member function behind a signature made of `Value`s. It is kept as a member of `Object`, so
/// that the adapting code exists once per signature rather than once per class or property.
template <class Result, class... Arguments>
class Accessor {
 public:
  Accessor() = default;

  template <class Member, class Adapter>
  Accessor(Member member, Adapter) {
    static_assert(sizeof member == sizeof member_);
    std::memcpy(member_, &member, sizeof member);
    call_ = [](const void* stored, Object& object, Arguments... arguments) -> Result {
      Member restored;
      std::memcpy(&restored, stored, sizeof restored);
      return Adapter()(object, restored, arguments...);
    };
  }

  explicit operator bool() const { return call_ != nullptr; }
  Result operator()(Object& object, Arguments... arguments) const {
    return call_(member_, object, arguments...);
  }

 private:
  Result (*call_)(const void*, Object&, Arguments...) = nullptr;
  unsigned char member_[sizeof(void(Object::*)())] = {};
};

}  // namespace detail

/// How the key of one property reaches its typed operations. Any of them may be absent.
struct Property {
  std::string_view name;
  detail::Accessor<Value> get;
  detail::Accessor<void, const Value&> set;
  detail::Accessor<bool, Value&, Error*> validate;
  /// Whether the setter has no way of saying "nothing".
  bool isScalar = false;

  detail::Accessor<Array, const IndexSet&> itemsAt;
  detail::Accessor<void, const Value&, size_t> insertItem;
  detail::Accessor<void, size_t> removeItem;
  detail::Accessor<void, size_t, const Value&> replaceItem;
};

/// What a class declares about itself; see `describe`.
class ClassDescription {
 protected:
  using Keys = std::initializer_list<std::string_view>;

  struct Dependency {
    std::string_view key;
    std::vector<std::string_view> paths;
    bool replacesInherited;
  };

  ClassDescription(std::string_view name, const Class* superclass, ObjectRef (*construct)());
  ~ClassDescription();

  Property& declare(std::string_view name);
  void depend(std::string_view key, std::vector<std::string_view> paths, bool replacesInherited);
  void addMutableKeys(Keys keys) { mutableKeys_.insert(mutableKeys_.end(), keys); }

 private:
  friend class Class;

  std::string_view name_;
  const Class* superclass_;
  ObjectRef (*construct_)();
  std::vector<Property> properties_;
  std::vector<Dependency> dependencies_;
  std::vector<std::string_view> mutableKeys_;
};

/// A class at run time: its name, its ancestry, its properties and which keys follow which.
class Class {
 public:
  /// A key, or a key path, so many dependencies away from another key.
  struct Relative {
    std::string_view path;
    int distance;
  };

  /// Everything that the class knows about one key.
  struct Key {
    /// The one spelling under which the key is announced: "editable" may be "isEditable".
    std::string_view name;
    Property property;
    /// The keys that change with this one, sorted by name.
    std::vector<Relative> dependents;
    /// The paths into other objects that this key changes with.
    std::vector<Relative> outsideCauses;
  };

  Class(const ClassDescription& description);
  Class(const Class&) = delete;

  std::string_view name() const;
  const Class* superclass() const;
  bool isSubclassOf(const Class& other) const;
  bool operator==(const Class& other) const { return this == &other; }

  /// Null for a key that no table mentions.
  const Key* findKey(std::string_view key) const;
  /// The readable properties, inherited ones included, in the order of their declaration.
  const std::vector<const Property*>& properties() const;
  /// The keys that the host edits, those of the superclass first.
  const std::vector<std::string_view>& mutableKeys() const;

  /// A constructed object that still awaits its initializer; null for an abstract class.
  template <class T = Object>
  std::shared_ptr<T> construct() const {
    return std::dynamic_pointer_cast<T>(constructObject());
  }

 private:
  struct Table;

  ObjectRef constructObject() const;

  // Never freed: objects that outlive main() still announce their changes.
  const Table* table_;
};

/// Lets factories and class tables reach the constructors that classes keep to themselves.
struct Constructor {
  /// Places the object and its counts in one block. The block stays until the last weak pointer
  /// goes, as the counts alone would.
  template <class T, class... Arguments>
  static std::shared_ptr<T> make(Arguments&&... arguments) {
    return std::allocate_shared<T>(Allocator<T>(), std::forward<Arguments>(arguments)...);
  }

  /// The standard allocator, but for constructors that only `Constructor` may call.
  template <class T>
  struct Allocator : std::allocator<T> {
    template <class Other>
    struct rebind {
      using other = Allocator<Other>;
    };

    Allocator() = default;
    template <class Other>
    Allocator(const Allocator<Other>&) {}

    template <class Object, class... Arguments>
    void construct(Object* place, Arguments&&... arguments) {
      ::new (static_cast<void*>(place)) Object(std::forward<Arguments>(arguments)...);
    }
  };

  template <class T>
  static ObjectRef makeIfConcrete() {
    if constexpr (requires { new T; }) return make<T>();
    return nullptr;
  }
};

namespace detail {

template <class T>
using Plain = std::remove_cvref_t<T>;

template <class T>
constexpr bool kIsScalar = !(std::is_same_v<T, Value> || std::is_same_v<T, std::string> ||
                             std::is_same_v<T, std::string_view> || kIsA<T, std::optional> ||
                             kIsA<T, std::shared_ptr> || kIsA<T, std::vector> || List<T> || Map<T>);

/// `object` as the class whose member this is: `Object`, or an interface beside it.
template <class Function, class Owner>
Owner& ownerOf(Function Owner::*, Object& object) {
  return dynamic_cast<Owner&>(object);
}

struct Get {
  Value operator()(Object& object, auto member) const {
    return Value::from((ownerOf(member, object).*member)());
  }
};

struct ItemsAt {
  Array operator()(Object& object, auto member, const IndexSet& indexes) const {
    const auto& list = (ownerOf(member, object).*member)();
    Array items;
    for (const size_t index : indexes) {
      if (index < list.size()) items.push_back(Value::from(list[index]));
    }
    return items;
  }
};

struct Call {
  template <class Parameter, class Argument>
  static Parameter convert(const Argument& argument) {
    if constexpr (std::is_same_v<Argument, Value>) {
      return argument.template as<Parameter>();
    } else {
      return argument;
    }
  }

  template <class Result, class Owner, class... Parameters, class... Arguments>
  void operator()(Object& object, Result (Owner::*member)(Parameters...),
                  const Arguments&... arguments) const {
    (ownerOf(member, object).*member)(convert<Plain<Parameters>>(arguments)...);
  }
};

template <class Proposal>
struct Validate {
  bool operator()(Object& object, auto member, Value& value, Error* error) const {
    auto proposal = value.as<Proposal>();
    const bool accepted = (ownerOf(member, object).*member)(proposal, error);
    value = Value::from(proposal);
    return accepted;
  }
};

}  // namespace detail

/// Builds the table of the class `T`. Keys and paths must be literals or otherwise outlive it.
template <class T>
class ClassBuilder : public ClassDescription {
 public:
  ClassBuilder(std::string_view name, const Class* superclass)
      : ClassDescription(name, superclass, &Constructor::makeIfConcrete<T>) {}

  /// A read-only property. A flag named "isEditable" also answers to "editable", and the reverse.
  template <class Getter>
  ClassBuilder& property(std::string_view name, Getter getter) {
    using Result = detail::Plain<decltype((std::declval<T&>().*getter)())>;
    Property& declared = declare(name);
    declared.get = {widen(getter), detail::Get()};
    if constexpr (detail::kIsA<Result, std::vector>) {
      declared.itemsAt = {widen(getter), detail::ItemsAt()};
    }
    return *this;
  }

  template <class Getter, class Owner, class Result, class Parameter>
  ClassBuilder& property(std::string_view name, Getter getter, Result (Owner::*setter)(Parameter)) {
    return property(name, getter).setter(name, setter);
  }

  /// Makes a key writable that is inherited or has no getter.
  template <class Owner, class Result, class Parameter>
  ClassBuilder& setter(std::string_view name, Result (Owner::*setter)(Parameter)) {
    Property& declared = declare(name);
    declared.set = {widen(setter), detail::Call()};
    declared.isScalar = detail::kIsScalar<detail::Plain<Parameter>>;
    return *this;
  }

  /// The check of proposed values: `bool validateName(Proposal& name, Error* error)`.
  template <class Owner, class Proposal>
  ClassBuilder& validator(std::string_view name, bool (Owner::*check)(Proposal&, Error*) const) {
    declare(name).validate = {widen(check), detail::Validate<Proposal>()};
    return *this;
  }

  template <class Owner, class Proposal>
  ClassBuilder& validator(std::string_view name, bool (Owner::*check)(Proposal&, Error*)) {
    declare(name).validate = {widen(check), detail::Validate<Proposal>()};
    return *this;
  }

  /// The indexed operations of a list, for `ListProxy`: `insert(item, index)`, `remove(index)` and
  /// perhaps `replace(index, item)`.
  template <class Insert, class Remove, class... Replace>
  ClassBuilder& listAccessors(std::string_view name, Insert insert, Remove remove,
                              Replace... replace) {
    Property& declared = declare(name);
    declared.insertItem = {widen(insert), detail::Call()};
    declared.removeItem = {widen(remove), detail::Call()};
    ((declared.replaceItem = {widen(replace), detail::Call()}), ...);
    return *this;
  }

  /// `key` changes whenever one of `paths` does, besides what the superclass lists.
  ClassBuilder& affectedBy(std::string_view key, Keys paths) {
    depend(key, paths, false);
    return *this;
  }

  /// The same list for several keys.
  ClassBuilder& affectedBy(Keys keys, Keys paths) {
    for (const std::string_view key : keys) depend(key, paths, false);
    return *this;
  }

  /// Keys that the host edits, after those of the superclass: a list of its own, in its order,
  /// which may name inherited keys and keys that are announced but not read here.
  ClassBuilder& mutableKeys(Keys keys) {
    addMutableKeys(keys);
    return *this;
  }

  /// As `affectedBy`, in place of what the superclass lists.
  ClassBuilder& affectedOnlyBy(std::string_view key, Keys paths) {
    depend(key, paths, true);
    return *this;
  }

 private:
  template <class Function, class Owner>
  static auto widen(Function Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>);
    if constexpr (std::is_base_of_v<Object, Owner>) {
      return static_cast<Function Object::*>(member);
    } else {
      return member;
    }
  }
};

/// Starts the table of a class, which its `classInfo()` keeps in a static `Class`.
template <class T, class Base>
ClassBuilder<T> describe(std::string_view name) {
  static_assert(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>);
  return {name, &Base::classInfo()};
}

}  // namespace tramoui::platform
