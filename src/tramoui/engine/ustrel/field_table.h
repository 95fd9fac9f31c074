#pragma once

#include <cstring>
#include <utility>

#include <tramoui/engine/ustrel/xml_object.h>

/// The one list of a class's fields, which drives its XML both ways:
///
///     const CFieldTable& CMarker::fields() {
///       static const CFieldTable table = fieldsOf<Self>("marker")
///           .field("name", &Self::name)
///           .field("time", &Self::time);
///       return table;
///     }
///
/// | a field of this type | becomes |
/// |---|---|
/// | flag, number, enumeration, string, `Data`, or anything with `toArchiveString` and
/// `fromArchiveString` | an attribute | | handle of an `IXMLObject`, or a struct with a static
/// `fields()` of its own | a child element | | `Value` | a child element around a property-list
/// value | | `std::optional` of one of these, or a `std::shared_ptr` to a struct (which lets
/// objects share one that none of them changes) | the same, or nothing | | `std::vector`, or
/// `std::map` with string keys | one child element per item |
///
/// What the XML lacks is emptied where it can be, and otherwise keeps its value.
namespace ustrel {

class CFieldTable {
 public:
  struct Field {
    std::string_view name;
    bool isAttribute = true;
    bool isSecret = false;
    void (*write)(const Field&, const void* object, XMLElement&, XMLForm) = nullptr;
    void (*read)(const Field&, void* object, const XMLElement&) = nullptr;
    unsigned char member[sizeof(void(IXMLObject::*)())] = {};
  };

  struct Description {
    std::string_view entityName;
    CSharedObjectRef<IXMLObject> (*construct)() = nullptr;
    std::vector<Field> fields;
  };

  CFieldTable(const Description& description) : description_(*new Description(description)) {}
  CFieldTable(const CFieldTable&) = delete;

  const Description& description() const { return description_; }
  bool has(std::string_view name, bool asAttribute) const;

  // `object` is the struct, or the `IXMLObject`, that the table describes.
  void write(const void* object, XMLElement& element, XMLForm form,
             std::string_view omitted = {}) const;
  void read(void* object, const XMLElement& element) const;

 private:
  const Description& description_;  // Never freed, so that XML works until the process ends.
};

namespace detail {

using platform::detail::kIsA;
using platform::detail::Map;

template <class T>
concept Scalar = platform::detail::Number<T> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, platform::Data> || requires(T value) {
  value.toArchiveString();
};

template <class T>
inline constexpr bool kIsAttribute = Scalar<T>;
template <class T>
inline constexpr bool kIsAttribute<std::optional<T>> = Scalar<T>;

[[noreturn]] void refuseValue(const XMLElement& element, std::string_view name);
void writeValue(const platform::Value& value, XMLElement& element);
platform::Value readValue(const XMLElement& element);

template <Scalar T>
std::string toText(const T& value) {
  if constexpr (std::is_same_v<T, bool>)
    return value ? "yes" : "no";
  else if constexpr (std::is_enum_v<T>)
    return std::to_string(platform::underlying(value));
  else if constexpr (std::is_integral_v<T>)
    return std::to_string(value);
  else if constexpr (std::is_floating_point_v<T>)
    return platform::realToString(value);
  else if constexpr (std::is_same_v<T, std::string>)
    return value;
  else if constexpr (std::is_same_v<T, platform::Data>)
    return platform::base64Encode(value);
  else
    return value.toArchiveString();
}

template <Scalar T>
std::optional<T> fromText(const std::string& text) {
  if constexpr (std::is_same_v<T, bool>) {
    if (text == "yes" || text == "no") return text == "yes";
  } else if constexpr (std::is_enum_v<T>) {
    if (const auto number = fromText<std::underlying_type_t<T>>(text)) {
      return static_cast<T>(*number);
    }
  } else if constexpr (std::is_integral_v<T>) {
    const auto number = [&] {
      if constexpr (std::is_signed_v<T>)
        return platform::parseInteger(text);
      else
        return platform::parseUnsigned(text);
    }();
    if (number && std::in_range<T>(*number)) return static_cast<T>(*number);
  } else if constexpr (std::is_floating_point_v<T>) {
    return platform::parseReal(text);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return text;
  } else if constexpr (std::is_same_v<T, platform::Data>) {
    return platform::base64Decode(text);
  } else {
    return T::fromArchiveString(text);
  }
  return std::nullopt;
}

template <Scalar T>
std::optional<T> findAttribute(const XMLElement& element, std::string_view name) {
  const std::string* text = element.attribute(name);
  if (!text) return std::nullopt;
  auto value = fromText<T>(*text);
  if (!value) refuseValue(element, name);
  return value;
}

template <Scalar T>
T readAttribute(const XMLElement& element, std::string_view name) {
  auto value = findAttribute<T>(element, name);
  if (!value) refuseValue(element, name);
  return std::move(*value);
}

// One thing as one element.

template <class T>
XMLElement toElement(const T& item, std::string_view name, XMLForm form) {
  XMLElement element;
  if constexpr (Scalar<T>)
    element.setAttribute("value", toText(item));
  else if constexpr (kIsA<T, CSharedObjectRef>)
    element = item->toXML(form);
  else if constexpr (std::is_same_v<T, platform::Value>)
    writeValue(item, element);
  else
    T::fields().write(&item, element, form);
  element.setName(name);
  return element;
}

template <class T>
void fromElement(T& item, const XMLElement& element) {
  if constexpr (Scalar<T>)
    item = readAttribute<T>(element, "value");
  else if constexpr (kIsA<T, CSharedObjectRef>)
    item = newFromXML<std::remove_pointer_t<decltype(item.get())>>(element);
  else if constexpr (std::is_same_v<T, platform::Value>)
    item = readValue(element);
  else
    T::fields().read(&item, element);
}

// A field in its owner's element.

template <class T>
void writeField(const T& value, std::string_view name, XMLElement& owner, XMLForm form) {
  if constexpr (Scalar<T>) {
    owner.setAttribute(name, toText(value));
  } else if constexpr (kIsA<T, std::optional> || kIsA<T, std::shared_ptr>) {
    if (value) writeField(*value, name, owner, form);
  } else if constexpr (kIsA<T, std::vector>) {
    for (const auto& item : value) owner.addChild(toElement(item, name, form));
  } else if constexpr (Map<T>) {
    for (const auto& [key, item] : value) {
      owner.addChild(toElement(item, name, form)).setAttribute("key", key);
    }
  } else {
    if constexpr (kIsA<T, CSharedObjectRef>) {
      if (!value) return;
    } else if constexpr (std::is_same_v<T, platform::Value>) {
      if (value.isNull()) return;
    }
    owner.addChild(toElement(value, name, form));
  }
}

template <class T>
void readField(T& value, std::string_view name, const XMLElement& owner) {
  if constexpr (Scalar<T>) {
    if (auto found = findAttribute<T>(owner, name)) value = std::move(*found);
  } else if constexpr (kIsA<T, std::optional>) {
    value.reset();
    const bool isThere = kIsAttribute<T> ? !!owner.attribute(name) : !!owner.child(name);
    if (isThere) readField(value.emplace(typename T::value_type()), name, owner);
  } else if constexpr (kIsA<T, std::shared_ptr>) {
    using Item = std::remove_const_t<typename T::element_type>;
    static_assert(!Scalar<Item>);
    value.reset();
    if (const XMLElement* child = owner.child(name)) {
      auto item = std::make_shared<Item>();
      fromElement(*item, *child);
      value = std::move(item);
    }
  } else if constexpr (kIsA<T, std::vector>) {
    value.clear();
    for (const XMLElement* child : owner.childrenNamed(name)) {
      fromElement(value.emplace_back(), *child);
      // An object of a kind that this version cannot make.
      if constexpr (kIsA<typename T::value_type, CSharedObjectRef>) {
        if (!value.back()) value.pop_back();
      }
    }
  } else if constexpr (Map<T>) {
    value.clear();
    for (const XMLElement* child : owner.childrenNamed(name)) {
      fromElement(value[readAttribute<std::string>(*child, "key")], *child);
    }
  } else if (const XMLElement* child = owner.child(name)) {
    fromElement(value, *child);
  } else if constexpr (kIsA<T, CSharedObjectRef> || std::is_same_v<T, platform::Value>) {
    value = {};
  }
}

}  // namespace detail

template <class T>
class CFieldTableBuilder : public CFieldTable::Description {
 public:
  CFieldTableBuilder(std::string_view name, std::vector<CFieldTable::Field> inherited)
      : Description{name, nullptr, std::move(inherited)} {
    if constexpr (std::is_base_of_v<IXMLObject, T> && std::is_default_constructible_v<T>) {
      construct = []() -> CSharedObjectRef<IXMLObject> { return makeRef<T>(); };
    }
  }

  template <class Type, class Owner>
  CFieldTableBuilder& field(std::string_view name, Type Owner::*member) {
    written(name, member).read = [](const Field& field, void* object, const XMLElement& element) {
      detail::readField(of(object).*stored<Type Owner::*>(field), field.name, element);
    };
    return *this;
  }

  /// A field that only `XMLForm::WithSecrets` writes.
  template <class Type, class Owner>
  CFieldTableBuilder& secret(std::string_view name, Type Owner::*member) {
    field(name, member).fields.back().isSecret = true;
    return *this;
  }

  /// A handle whose object, if any, the constructor makes. It is filled in place, never replaced.
  template <class Part, class Owner>
  CFieldTableBuilder& part(std::string_view name, CSharedObjectRef<Part> Owner::*member) {
    written(name, member).read = [](const Field& field, void* object, const XMLElement& element) {
      const auto& part = of(object).*stored<CSharedObjectRef<Part> Owner::*>(field);
      if (part) part->readXML(CXMLService::requiredChild(element, field.name));
    };
    return *this;
  }

  /// An attribute that is written from a getter and never read, such as the kind by which
  /// `NewFromXML` chooses a class.
  template <class Type, class Owner>
  CFieldTableBuilder& label(std::string_view name, Type (Owner::*getter)() const) {
    add(name, true, getter).write = [](const Field& field, const void* object, XMLElement& element,
                                       XMLForm) {
      element.setAttribute(field.name,
                           std::string((of(object).*stored<Type (Owner::*)() const>(field))()));
    };
    return *this;
  }

 private:
  using Field = CFieldTable::Field;
  using Root = std::conditional_t<std::is_base_of_v<IXMLObject, T>, IXMLObject, T>;

  static T& of(void* object) { return *static_cast<T*>(static_cast<Root*>(object)); }
  static const T& of(const void* object) { return of(const_cast<void*>(object)); }

  template <class Member>
  static Member stored(const Field& field) {
    Member member;
    std::memcpy(&member, field.member, sizeof member);
    return member;
  }

  template <class Type, class Owner>
  Field& written(std::string_view name, Type Owner::*member) {
    Field& field = add(name, detail::kIsAttribute<Type>, member);
    field.write = [](const Field& field, const void* object, XMLElement& element, XMLForm form) {
      detail::writeField(of(object).*stored<Type Owner::*>(field), field.name, element, form);
    };
    return field;
  }

  template <class Member>
  Field& add(std::string_view name, bool isAttribute, Member member) {
    Field& field = fields.emplace_back(Field{name, isAttribute});
    std::memcpy(field.member, &member, sizeof member);
    return field;
  }
};

/// Starts the table of a class or struct whose element is called `entityName`.
template <class T>
CFieldTableBuilder<T> fieldsOf(std::string_view entityName) {
  return {entityName, {}};
}

/// Starts the table of a subclass with the fields of `Base`, and its element name unless given.
template <class T, class Base>
CFieldTableBuilder<T> fieldsOf(std::string_view entityName = {}) {
  static_assert(std::is_base_of_v<Base, T> && std::is_base_of_v<IXMLObject, Base>);
  const CFieldTable::Description& inherited = Base::fields().description();
  return {entityName.empty() ? inherited.entityName : entityName, inherited.fields};
}

}  // namespace ustrel
