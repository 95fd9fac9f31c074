/*
 * Reads, writes and validates properties by key or dotted path, using the accessors that each
 * class registers. firstStep takes one key off a path; read and write then walk the rest, passing
 * it to the next object they meet and stepping through dictionaries themselves. A write into
 * nested dictionaries comes back up as a replacement, which the object that holds the outermost
 * one sets through its own property. ScopedChange brackets a change with the two announcements
 * that observers rely on.
 */
#include <stdexcept>

#include <tramoui/platform/format.h>
#include <tramoui/platform/object.h>

namespace tramoui::platform {
namespace {

[[noreturn]] void reject(const Object& object, std::string_view problem, std::string_view key) {
  throw std::logic_error(formatString("%@ %@ \"%@\"", object.className(), problem, key));
}

const Property* findProperty(const Object& object, std::string_view key) {
  const Class::Key* found = object.objectClass().findKey(key);
  return found ? &found->property : nullptr;
}

struct Step {
  std::string_view key;
  std::string_view rest;
};

Step firstStep(std::string_view keyPath) {
  keyPath = detail::withoutSelf(keyPath);
  const size_t dot = keyPath.find('.');
  return {keyPath.substr(0, dot), dot == keyPath.npos ? "" : keyPath.substr(dot + 1)};
}

Value read(const Value& from, std::string_view keyPath) {
  if (keyPath.empty()) return from;
  if (const ObjectRef object = from.object()) return object->valueForKeyPath(keyPath);
  const auto [key, rest] = firstStep(keyPath);
  return read(from[key], rest);
}

// A dictionary is a value, so writing into one answers its replacement.
std::optional<Dictionary> write(const Value& into, const Value& value, std::string_view keyPath) {
  // The object stores the value itself, so the caller gets nothing to put back.
  if (const ObjectRef object = into.object()) object->setValueForKeyPath(value, keyPath);
  if (!into.dictionary()) return std::nullopt;

  const auto [key, rest] = firstStep(keyPath);
  // Writing 2 at "a.b" into {a: {b: 1}} first gets {b: 2} from the inner call, then puts that
  // under "a" in a copy of the outer dictionary.
  const Value entry = rest.empty() ? value : Value(write(into[key], value, rest));
  // Null with path left over means that an object took the value or the path broke off. The entry
  // must stay then; only a null for the last key removes it.
  if (entry.isNull() && !rest.empty()) return std::nullopt;
  Dictionary entries = *into.dictionary();
  // emplace leaves an existing entry alone, so the old one has to go first.
  entries.erase(std::string(key));
  if (!entry.isNull()) entries.emplace(key, entry);
  return entries;
}

}  // namespace

std::string_view detail::withoutSelf(std::string_view keyPath) {
  constexpr std::string_view kSelf = "self.";
  while (keyPath.starts_with(kSelf)) keyPath.remove_prefix(kSelf.size());
  return keyPath;
}

const Class& Object::classInfo() {
  static const Class info =
      ClassBuilder<Object>("Object", nullptr).property("description", &Object::description);
  return info;
}

size_t Object::hash() const {
  return std::hash<const Object*>()(this);
}

std::string Object::debugDescription() const {
  return formatString("<%@: 0x%x>", className(), reinterpret_cast<uintptr_t>(this));
}

Value Object::valueForKey(std::string_view key) {
  const Property* property = findProperty(*this, key);
  if (!property || !property->get) reject(*this, "has no property", key);
  return property->get(*this);
}

void Object::setValueForKey(const Value& value, std::string_view key) {
  const Property* property = findProperty(*this, key);
  if (!property || !property->set) reject(*this, "has no writable property", key);
  if (!value.isNull() || !property->isScalar) return property->set(*this, value);
  // An override of setNilValueForKey may set null again, which would recurse without end. The flag
  // belongs to the object, not the key, so null for any of its scalar keys is dropped meanwhile.
  if (isSettingNil_) return;

  // Keeps the object alive if the override drops the last other reference, since the flag is
  // written afterwards.
  const ObjectRef owner = retain(this);
  isSettingNil_ = true;
  try {
    setNilValueForKey(key);
  } catch (...) {
    isSettingNil_ = false;
    throw;
  }
  isSettingNil_ = false;
}

Value Object::valueForKeyPath(std::string_view keyPath) {
  const auto [key, rest] = firstStep(keyPath);
  return read(valueForKey(key), rest);
}

void Object::setValueForKeyPath(const Value& value, std::string_view keyPath) {
  const auto [key, rest] = firstStep(keyPath);
  if (rest.empty()) return setValueForKey(value, key);
  // The setter runs only when a dictionary was replaced; a value stored in a further object leaves
  // this property untouched.
  if (auto entries = write(valueForKey(key), value, rest)) setValueForKey(std::move(*entries), key);
}

bool Object::validateValue(Value& value, std::string_view keyPath, Error* error) {
  const auto [key, rest] = firstStep(keyPath);
  if (!rest.empty()) {
    const ObjectRef next = valueForKey(key).object();
    // A path that does not lead to an object here counts as valid, as does a last key without a
    // validator.
    return !next || next->validateValue(value, rest, error);
  }
  const Property* property = findProperty(*this, key);
  return !property || !property->validate || property->validate(*this, value, error);
}

void Object::setNilValueForKey(std::string_view key) {
  reject(*this, "cannot take null for", key);
}

ScopedChange Object::changing(std::string_view key) {
  return {*this, key};
}

ScopedChange Object::changing(std::string_view key, ChangeKind kind, const IndexSet& indexes) {
  return {*this, key, kind, indexes};
}

ScopedChange::ScopedChange(Object& object, std::string_view key, ChangeKind kind,
                           const IndexSet& indexes)
    : object_(object), owner_(object.weak_from_this().lock()), key_(key) {
  // owner_ is already set here, so an observer told of the change cannot destroy the object by
  // letting go of it.
  object.willChange(kind, indexes, key);
}

ScopedChange::~ScopedChange() {
  // Members are destroyed after this body, so owner_ still holds the object while observers are
  // told.
  object_.didChangeValueForKey(key_);
}

}  // namespace tramoui::platform
