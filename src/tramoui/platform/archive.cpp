#include <algorithm>
#include <utility>

#include <tramoui/platform/archive.h>
#include <tramoui/platform/log.h>
#include <tramoui/platform/property_list.h>

namespace tramoui::platform {
namespace {

// An archive is {version, objects}. The objects, the root first, are {classes, values, references};
// a reference is a place in that list, and an empty record is an object that was only referred to.
constexpr int kVersion = 1;
constexpr size_t kMaxDepth = 128;

struct NotEncodable {
  std::string_view className;
};

const Class& chooseClass(const Value& ancestry, const AllowedClasses& allowed) {
  for (const Value& name : ancestry.as<Array>()) {
    const auto found = std::ranges::find(allowed, name.as<std::string_view>(), &Class::name);
    if (found != allowed.end()) return **found;
  }
  throw DecodingFailure("an object of the unexpected class " + ancestry.description());
}

[[noreturn]] void wrongType(std::string_view key) {
  throw DecodingFailure(formatString("the value of \"%@\" is of the wrong type", key));
}

}  // namespace

std::optional<Data> Archiver::archive(const ObjectRef& root, Error* error) {
  requireParameter(root != nullptr, "root != nil");
  Archiver archiver;
  try {
    archiver.add(root);
  } catch (const NotEncodable& failure) {
    fail(error, Error(kPlatformErrorDomain, PlatformError::NotEncodable,
                      formatString("A %@ cannot be archived.", failure.className)));
    return std::nullopt;
  }
  const auto document = serializePropertyList(
      Dictionary{{"version", kVersion}, {"objects", std::move(archiver.records_)}}, error);
  return document ? std::optional(toData(*document)) : std::nullopt;
}

void Archiver::encode(const Value& value, std::string_view key) {
  if (!value.isNull()) values_[std::string(key)] = value;
}

void Archiver::encodeObject(const ObjectRef& object, std::string_view key) {
  if (!object) return;
  const size_t number = add(object);
  references_[std::string(key)] = number;
}

void Archiver::encodeObjects(const std::vector<ObjectRef>& objects, std::string_view key) {
  Array numbers;
  for (const ObjectRef& object : objects) {
    if (object) numbers.emplace_back(add(object));
  }
  references_[std::string(key)] = std::move(numbers);
}

void Archiver::encodeConditionalObject(const ObjectRef& object, std::string_view key) {
  if (object) references_[std::string(key)] = numberOf(object);
}

size_t Archiver::numberOf(const ObjectRef& object) {
  const auto [entry, isNew] = numbers_.try_emplace(object, records_.size());
  if (isNew) records_.emplace_back(Dictionary());
  return entry->second;
}

size_t Archiver::add(const ObjectRef& object) {
  const size_t number = numberOf(object);
  if (!records_[number].dictionary()->empty()) return number;
  const auto* coding = dynamic_cast<const Coding*>(object.get());
  if (!coding) throw NotEncodable{object->className()};

  Array classes;
  for (const Class* each = &object->objectClass(); each; each = each->superclass()) {
    classes.emplace_back(each->name());
  }
  Dictionary record{{"classes", std::move(classes)}};
  records_[number] = record;  // From here on the object counts as written, also for its children.

  Dictionary outerValues = std::exchange(values_, {});
  Dictionary outerReferences = std::exchange(references_, {});
  coding->encodeWithCoder(*this);
  record["values"] = std::exchange(values_, std::move(outerValues));
  record["references"] = std::exchange(references_, std::move(outerReferences));
  records_[number] = std::move(record);
  return number;
}

ObjectRef Unarchiver::unarchive(const Data& data, const AllowedClasses& allowed, Error* error) {
  const auto archive = parsePropertyList(asBytes(data), error);
  if (!archive) return nullptr;
  try {
    if ((*archive)["version"] != kVersion) throw DecodingFailure("its version is unknown");
    if (ObjectRef root = Unarchiver((*archive)["objects"].as<Array>()).objectAt(0, allowed))
      return root;
    throw DecodingFailure("it holds no object");
  } catch (const DecodingFailure& failure) {
    fail(error, malformedData(formatString("The archive cannot be read: %s.", failure.what())));
    return nullptr;
  }
}

std::optional<std::string> Unarchiver::decodeString(std::string_view key) const {
  const Value& value = record_["values"][key];
  if (!value.isNull() && !value.string()) wrongType(key);
  return value.as<std::optional<std::string>>();
}

int64_t Unarchiver::decodeInteger(std::string_view key) const {
  const Value& value = record_["values"][key];
  if (!value.isNull() && !value.isNumber()) wrongType(key);
  return value.as<int64_t>();
}

ObjectRef Unarchiver::decodeObject(const AllowedClasses& allowed, std::string_view key) {
  const Value reference = record_["references"][key];
  return reference.isNull() ? nullptr : objectAt(reference, allowed);
}

std::vector<ObjectRef> Unarchiver::decodeObjects(const AllowedClasses& allowed,
                                                 std::string_view key) {
  const Value references = record_["references"][key];
  if (!references.isNull() && !references.array()) wrongType(key);
  std::vector<ObjectRef> objects;
  for (const Value& reference : references.as<Array>()) {
    if (std::ranges::count(unfinished_, reference.as<size_t>()) > 0) {
      throw DecodingFailure("an object holds itself");
    }
    if (ObjectRef object = objectAt(reference, allowed)) objects.push_back(std::move(object));
  }
  return objects;
}

ObjectRef Unarchiver::objectAt(const Value& reference, const AllowedClasses& allowed) {
  const auto number = reference.as<size_t>();
  if (reference.type() != Value::Type::Integer || reference != number ||
      number >= records_.size()) {
    throw DecodingFailure("a reference leads nowhere");
  }
  const Value record = records_[number];
  if (record["classes"].isNull()) return nullptr;
  const Class& chosen = chooseClass(record["classes"], allowed);
  if (objects_[number]) {
    if (!objects_[number]->isKindOf(chosen)) throw DecodingFailure("an object has two classes");
    return objects_[number];
  }
  if (unfinished_.size() == kMaxDepth) throw DecodingFailure("its objects are nested too deeply");

  const ObjectRef object = objects_[number] = chosen.construct();
  auto* coding = dynamic_cast<Coding*>(object.get());
  const Value outer = std::exchange(record_, record);
  unfinished_.push_back(number);
  bool isDecoded = false;
  try {
    isDecoded = coding && coding->initWithCoder(*this);
  } catch (const DecodingFailure& failure) {
    logFormat("exception caught in -[%@ %@]: %@", chosen.name(), "initWithCoder", failure.what());
    throw;
  }
  if (!isDecoded) throw DecodingFailure(formatString("a %@ is damaged", chosen.name()));
  unfinished_.pop_back();
  record_ = outer;
  if (ObjectRef replacement = coding->awakeAfterUsingCoder()) {
    objects_[number] = std::move(replacement);
  }
  return objects_[number];
}

}  // namespace tramoui::platform
