/*
 * Defines one value type that can carry numbers, text, data, dates, containers, objects or any
 * comparable content. A type tag says whether the content lies in the small union or behind a
 * shared, constant pointer, so copies share their payload. `from` picks a representation at
 * compile time from the C++ type, and `as` and `holds` make the matching choice on the way out.
 * Containers are converted item by item in both directions, and content that fits no other case
 * goes into a type-erased box.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <tramoui/platform/numeric.h>
#include <tramoui/platform/text.h>

namespace tramoui::platform {

class Object;
class Value;

using ObjectRef = std::shared_ptr<Object>;
using Array = std::vector<Value>;
using Dictionary = std::map<std::string, Value, std::less<>>;

struct Date {
  double secondsSince1970 = 0;

  static Date now();
  auto operator<=>(const Date&) const = default;
};

namespace detail {

// Tells whether `T` is an instance of a class template, whatever its arguments: true for
// std::vector<int> with std::vector, false for int. It covers only templates whose parameters are
// all types.
template <class T, template <class...> class Template>
inline constexpr bool kIsA = false;
template <template <class...> class Template, class... Arguments>
inline constexpr bool kIsA<Template<Arguments...>, Template> = true;

template <class T>
concept Number = std::is_arithmetic_v<T> || std::is_enum_v<T>;
// Only maps keyed by strings can become a `Dictionary`; a map with other keys is boxed.
template <class T>
concept Map = kIsA<T, std::map> && std::is_same_v<typename T::key_type, std::string>;
// The second test finds sets, whose key and value types are the same; a map's value type is a
// pair, so it fails. `Data` is kept out because it has a type of its own.
template <class T>
concept List = (kIsA<T, std::vector> && !std::is_same_v<T, Data>) ||
               std::is_same_v<typename T::key_type, typename T::value_type>;

// Hides the content's type from `Value`, which can then compare and describe it through virtual
// calls alone.
struct Box {
  virtual ~Box() = default;
  virtual bool equals(const Box& other) const = 0;
  virtual std::string description() const = 0;
};

template <class T>
struct BoxOf final : Box {
  explicit BoxOf(T content) : content(std::move(content)) {}

  bool equals(const Box& other) const override {
    // The cast gives null for a box of another content type, so such boxes are unequal and the
    // `==` of unrelated types is never needed.
    const auto* box = dynamic_cast<const BoxOf*>(&other);
    return box && box->content == content;
  }

  std::string description() const override {
    // Without a `description` of its own the content is shown by its type name, whose spelling
    // depends on the compiler.
    if constexpr (requires { content.description(); }) return content.description();
    return typeid(T).name();
  }

  T content;
};

}  // namespace detail

/// Anything that is reached by key: a property's value, an entry of a property list or of an
/// error's user information. Values are immutable and cheap to copy.
class Value {
 public:
  // The order matters: `isNumber` tests the range from `Bool` to `Real`, so a new numeric type
  // belongs between them and any other type outside.
  enum class Type : uint8_t {
    Null,
    Bool,
    Integer,
    LargeInteger,  ///< Above the signed 64-bit range.
    Real,
    String,
    Data,
    Date,
    Array,
    Dictionary,
    Object,
    WeakObject,
    Boxed,
  };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(const char* text);
  Value(std::string_view text);
  Value(std::string text);
  Value(Data data);
  Value(Date date) : type_(Type::Date), real_(date.secondsSince1970) {}
  Value(Array items);
  Value(Dictionary entries);

  template <detail::Number T>
  Value(T number) {
    if constexpr (std::is_enum_v<T>) {
      *this = underlying(number);
    } else if constexpr (std::is_floating_point_v<T>) {
      type_ = Type::Real;
      real_ = number;
    } else {
      // Above the signed range the cast wraps to a negative number, which is how `LargeInteger` is
      // recognised: 2^63 becomes -2^63 and gets that type. `bool` is tested first because it also
      // counts as unsigned.
      integer_ = static_cast<int64_t>(number);
      type_ = std::is_same_v<T, bool>                 ? Type::Bool
              : std::is_unsigned_v<T> && integer_ < 0 ? Type::LargeInteger
                                                      : Type::Integer;
    }
  }

  // A null pointer gives a null value, so `Type::Object` always has an object. `type_` is declared
  // before `payload_` and is therefore set before `object` is moved from. The conversion to
  // `ObjectRef` fixes the address that `object()` later casts back.
  template <std::derived_from<Object> T>
  Value(std::shared_ptr<T> object)
      : type_(object ? Type::Object : Type::Null), payload_(ObjectRef(std::move(object))) {}

  template <class T>
  Value(const std::optional<T>& content) : Value(content ? from(*content) : Value()) {}

  /// Refers to `object` without keeping it alive, and compares by identity.
  static Value weak(std::weak_ptr<Object> object);

  /// Any content. Lists and sets become arrays, maps dictionaries; other types, which need an
  /// `operator==`, are boxed.
  template <class T>
  static Value from(const T& content);

  /// The content as a `T`, or an empty `T` when it is something else. Numbers convert among each
  /// other, saturating, and are read from the start of a string.
  template <class T>
  T as() const;

  /// Whether `as<T>()` has something to convert.
  template <class T>
  bool holds() const;

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }
  bool isNumber() const { return type_ >= Type::Bool && type_ <= Type::Real; }

  /// The content in place; null for a value of another type.
  const std::string* string() const { return payload<std::string>(Type::String); }
  const Data* data() const { return payload<Data>(Type::Data); }
  const Array* array() const { return payload<Array>(Type::Array); }
  const Dictionary* dictionary() const { return payload<Dictionary>(Type::Dictionary); }
  ObjectRef object() const;
  template <class T>
  const T* boxed() const {
    const auto* box = dynamic_cast<const detail::BoxOf<T>*>(payload<detail::Box>(Type::Boxed));
    return box ? &box->content : nullptr;
  }

  /// A dictionary's entry; null when there is none or this is no dictionary.
  const Value& operator[](std::string_view key) const;

  std::string description() const;

  /// Numbers compare across their types, objects through `Object::isEqual`.
  bool operator==(const Value& other) const;

 private:
  // The cast from `void` is unchecked, so `T` must be exactly the type that was stored under this
  // tag; a box is stored as `detail::Box`, not as its derived class.
  template <class T>
  const T* payload(Type type) const {
    return type_ == type ? static_cast<const T*>(payload_.get()) : nullptr;
  }

  Wide toInteger() const;
  double toReal() const;
  bool toBool() const;

  Type type_ = Type::Null;
  // `type_` tells which member is in use: `real_` for `Real` and `Date`, `integer_` for the other
  // numbers.
  union {
    int64_t integer_ = 0;
    double real_;
  };
  std::shared_ptr<const void> payload_;
};

/// The entry of `key`; null when there is none.
const Value& lookUp(const Dictionary& dictionary, std::string_view key);

template <class T>
Value Value::from(const T& content) {
  // Comes first, so whatever a constructor accepts is not taken for a list, a map or a boxed
  // content.
  if constexpr (std::is_constructible_v<Value, const T&>) {
    return Value(content);
  } else if constexpr (detail::Map<T>) {
    Dictionary entries;
    for (const auto& [key, item] : content) entries.emplace(key, from(item));
    return entries;
  } else if constexpr (detail::List<T>) {
    Array items;
    for (const auto& item : content) items.push_back(from(item));
    return items;
  } else {
    static_assert(!detail::kIsA<T, std::shared_ptr>, "include the header of this object's class");
    Value value;
    value.type_ = Type::Boxed;
    // Held as a pointer to the base, as `payload` expects for a box.
    value.payload_ = std::shared_ptr<const detail::Box>(new detail::BoxOf<T>(content));
    return value;
  }
}

template <class T>
bool Value::holds() const {
  if constexpr (std::is_same_v<T, Value>) {
    return !isNull();
  } else if constexpr (detail::Number<T>) {
    // Any string counts, even one without digits: an optional number read from "abc" is present,
    // not empty.
    return isNumber() || string();
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
    return string();
  } else if constexpr (std::is_same_v<T, Data>) {
    return data();
  } else if constexpr (std::is_same_v<T, Date>) {
    return type_ == Type::Date;
  } else if constexpr (detail::kIsA<T, std::shared_ptr>) {
    // Needs the object to be alive and of the wanted class, so the answer for a weak reference can
    // change over time.
    return as<T>() != nullptr;
  } else if constexpr (detail::Map<T>) {
    return dictionary();
  } else if constexpr (detail::List<T>) {
    return array();
  } else {
    return boxed<T>();
  }
}

template <class T>
T Value::as() const {
  if constexpr (std::is_same_v<T, Value>) {
    return *this;
  } else if constexpr (std::is_same_v<T, bool>) {
    return toBool();
  } else if constexpr (std::is_enum_v<T>) {
    // Only the range of the underlying type is enforced; the result may be a number that no
    // enumerator has.
    return static_cast<T>(as<std::underlying_type_t<T>>());
  } else if constexpr (std::is_integral_v<T>) {
    // A number outside the range ends at its nearest limit: 300 read as uint8_t gives 255.
    return saturate<T>(toInteger());
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(toReal());
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
    // A `std::string_view` points into the shared payload, so it is valid only while some value
    // still holds that payload.
    return string() ? T(*string()) : T();
  } else if constexpr (std::is_same_v<T, Data>) {
    return data() ? *data() : T();
  } else if constexpr (std::is_same_v<T, Date>) {
    return type_ == Type::Date ? Date{real_} : Date();
  } else if constexpr (detail::kIsA<T, std::optional>) {
    using Content = typename T::value_type;
    // Keeps a missing value apart from an empty one: null gives an empty optional, whereas a plain
    // `as<int>` would give 0.
    return holds<Content>() ? T(as<Content>()) : T();
  } else if constexpr (detail::kIsA<T, std::shared_ptr>) {
    return std::dynamic_pointer_cast<typename T::element_type>(object());
  } else if constexpr (detail::Map<T>) {
    T entries;
    if (!dictionary()) return entries;
    for (const auto& [key, item] : *dictionary()) {
      // An item that does not convert is not left out but becomes an empty value of the mapped
      // type.
      entries.emplace(key, item.template as<typename T::mapped_type>());
    }
    return entries;
  } else if constexpr (detail::List<T>) {
    T items;
    if (!array()) return items;
    // Inserting at the end works for vectors and sets alike; a set drops items that become equal
    // once converted.
    for (const Value& item : *array()) items.insert(items.end(), item.as<typename T::value_type>());
    return items;
  } else {
    return boxed<T>() ? *boxed<T>() : T();
  }
}

}  // namespace tramoui::platform
