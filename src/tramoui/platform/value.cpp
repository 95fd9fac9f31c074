/*
 * Implements the tagged value behind properties and property lists. Text, data, arrays,
 * dictionaries and objects sit in a shared payload that is read back through the type tag, while
 * numbers and dates lie in the value itself. The numeric readers convert between number types and
 * from text, and equality uses the same conversions. A lookup that finds nothing answers one
 * shared null value, so lookups can return references.
 */
#include <chrono>

#include <tramoui/platform/object.h>
#include <tramoui/platform/value.h>

namespace tramoui::platform {
namespace {

using WeakObject = std::weak_ptr<Object>;

// Made with `new` and never deleted, so a reference to it stays valid even while static objects
// are being destroyed.
const Value& nullValue() {
  static const Value& null = *new Value;
  return null;
}

}  // namespace

Date Date::now() {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  return {std::chrono::duration<double>(sinceEpoch).count()};
}

Value::Value(const char* text) : Value(text ? Value(std::string(text)) : Value()) {}

Value::Value(std::string_view text) : Value(std::string(text)) {}

Value::Value(std::string text)
    : type_(Type::String), payload_(std::make_shared<std::string>(std::move(text))) {}

Value::Value(Data data) : type_(Type::Data), payload_(std::make_shared<Data>(std::move(data))) {}

Value::Value(Array items)
    : type_(Type::Array), payload_(std::make_shared<Array>(std::move(items))) {}

Value::Value(Dictionary entries)
    : type_(Type::Dictionary), payload_(std::make_shared<Dictionary>(std::move(entries))) {}

Value Value::weak(WeakObject object) {
  Value value;
  value.type_ = Type::WeakObject;
  value.payload_ = std::make_shared<WeakObject>(std::move(object));
  return value;
}

// A weak reference is locked here, so the answer is null once its object is gone. A strong one can
// be cast back from `void` because the constructor stored it as an `Object` pointer.
ObjectRef Value::object() const {
  if (const auto* weak = payload<WeakObject>(Type::WeakObject)) return weak->lock();
  if (type_ != Type::Object) return nullptr;
  return std::static_pointer_cast<Object>(std::const_pointer_cast<void>(payload_));
}

// Lookups can be chained: if "a" is missing, value["a"]["b"] asks the null value for "b" and gets
// null again.
const Value& Value::operator[](std::string_view key) const {
  return dictionary() ? lookUp(*dictionary(), key) : nullValue();
}

Wide Value::toInteger() const {
  switch (type_) {
    case Type::Bool:
    case Type::Integer: return integer_;
    case Type::LargeInteger: return static_cast<uint64_t>(integer_);
    // Values from zero up use the unsigned range, so 1e19 survives although it exceeds the signed
    // one; only negative values use the signed range.
    case Type::Real: return real_ < 0 ? Wide{saturate<int64_t>(real_)} : saturate<uint64_t>(real_);
    case Type::String: return leadingInteger(*string());
    default: return 0;
  }
}

double Value::toReal() const {
  if (type_ == Type::Real) return real_;
  return string() ? leadingReal(*string()) : static_cast<double>(toInteger());
}

bool Value::toBool() const {
  if (const std::string* text = string()) {
    if (equalsIgnoringASCIICase(*text, "yes") || equalsIgnoringASCIICase(*text, "true"))
      return true;
  }
  // Goes through the real value, so 0.5 is true although its integer part is 0. Null, dates and
  // containers count as 0 and are false.
  return toReal() != 0;
}

std::string Value::description() const {
  Strings pieces;
  switch (type_) {
    case Type::Null: break;
    case Type::Bool:
    case Type::Integer: return std::to_string(integer_);
    case Type::LargeInteger: return std::to_string(static_cast<uint64_t>(integer_));
    case Type::Real:
    case Type::Date: return realToString(real_);
    case Type::String: return *string();
    case Type::Data: return "<" + std::to_string(data()->size()) + " bytes>";
    case Type::Array:
      for (const Value& item : *array()) pieces.push_back(item.description());
      return "(" + join(pieces, ", ") + ")";
    case Type::Dictionary:
      for (const auto& [key, item] : *dictionary()) {
        pieces.push_back(key + " = " + item.description());
      }
      return "{" + join(pieces, "; ") + "}";
    case Type::Object:
    case Type::WeakObject:
      if (const ObjectRef content = object()) return content->description();
      break;
    case Type::Boxed: return payload<detail::Box>(type_)->description();
  }
  return "(null)";
}

bool Value::operator==(const Value& other) const {
  if (isNumber() && other.isNumber()) {
    if (type_ == Type::Real || other.type_ == Type::Real) return toReal() == other.toReal();
    // Compared in the wider type: 2^64 - 1 is stored with the same bits as -1 but does not equal
    // it.
    return toInteger() == other.toInteger();
  }
  if (type_ != other.type_) return false;
  // Must precede the payload test: dates have no payload, so two different dates would pass for
  // equal there.
  if (type_ == Type::Date) return real_ == other.real_;
  if (payload_ == other.payload_) return true;
  switch (type_) {
    case Type::String: return *string() == *other.string();
    case Type::Data: return *data() == *other.data();
    case Type::Array: return *array() == *other.array();
    case Type::Dictionary: return *dictionary() == *other.dictionary();
    case Type::Object: return object()->isEqual(*other.object());
    case Type::WeakObject: {
      const WeakObject& a = *payload<WeakObject>(type_);
      const WeakObject& b = *other.payload<WeakObject>(type_);
      // Neither orders before the other when both have the same owner. This needs no lock and
      // still holds after the object is gone.
      return !a.owner_before(b) && !b.owner_before(a);
    }
    case Type::Boxed:
      return payload<detail::Box>(type_)->equals(*other.payload<detail::Box>(type_));
    default: return true;
  }
}

const Value& lookUp(const Dictionary& dictionary, std::string_view key) {
  // The transparent `std::less<>` of `Dictionary` lets the search use the view without building a
  // string. The reference returned points into the dictionary and lasts no longer than the entry.
  const auto found = dictionary.find(key);
  return found == dictionary.end() ? nullValue() : found->second;
}

}  // namespace tramoui::platform
