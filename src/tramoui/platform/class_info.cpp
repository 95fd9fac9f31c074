#include <algorithm>
#include <unordered_map>

#include <tramoui/platform/class_info.h>
#include <tramoui/platform/object.h>

namespace tramoui::platform {
namespace {

using Paths = std::vector<std::string_view>;

bool isUppercase(char c) {
  return c >= 'A' && c <= 'Z';
}

// "editable" for "isEditable", and the reverse.
std::string otherSpelling(std::string_view key) {
  if (key.size() > 2 && key.starts_with("is") && isUppercase(key[2])) {
    const bool acronym = key.size() > 3 && isUppercase(key[3]);
    return acronym ? std::string(key.substr(2))
                   : asciiLowercase(key.substr(2, 1)).append(key.substr(3));
  }
  return "is" + asciiUppercase(key.substr(0, 1)).append(key.substr(1));
}

template <class Accessor>
void override(Accessor& inherited, const Accessor& declared) {
  if (declared) inherited = declared;
}

}  // namespace

ClassDescription::ClassDescription(std::string_view name, const Class* superclass,
                                   ObjectRef (*construct)())
    : name_(name), superclass_(superclass), construct_(construct) {}

ClassDescription::~ClassDescription() = default;

Property& ClassDescription::declare(std::string_view name) {
  return properties_.emplace_back(Property{name});
}

void ClassDescription::depend(std::string_view key, Paths paths, bool replacesInherited) {
  for (std::string_view& path : paths) path = detail::withoutSelf(path);
  dependencies_.push_back({key, std::move(paths), replacesInherited});
}

struct Class::Table {
  explicit Table(const ClassDescription& description)
      : name(description.name_),
        superclass(description.superclass_),
        construct(description.construct_) {
    if (superclass) {
      declaredProperties = superclass->table_->declaredProperties;
      declaredDependencies = superclass->table_->declaredDependencies;
      mutableKeys = superclass->table_->mutableKeys;
    }
    mutableKeys.insert(mutableKeys.end(), description.mutableKeys_.begin(),
                       description.mutableKeys_.end());
    for (const Property& property : description.properties_) addProperty(property);
    for (const auto& dependency : description.dependencies_) {
      declaredDependencies.push_back(dependency);
    }
    indexProperties();
    closeDependencies();
  }

  void addProperty(const Property& declared) {
    const auto known = std::ranges::find(declaredProperties, declared.name, &Property::name);
    if (known == declaredProperties.end()) return declaredProperties.push_back(declared);
    override(known->get, declared.get);
    override(known->set, declared.set);
    override(known->validate, declared.validate);
    override(known->itemsAt, declared.itemsAt);
    override(known->insertItem, declared.insertItem);
    override(known->removeItem, declared.removeItem);
    override(known->replaceItem, declared.replaceItem);
    if (declared.set) known->isScalar = declared.isScalar;
  }

  Key& keyNamed(std::string_view spelling) {
    Key*& key = keys[spelling];
    if (!key) key = storage.emplace_back(new Key{spelling}).get();
    return *key;
  }

  void indexProperties() {
    for (const Property& declared : declaredProperties) {
      const Property& property = keyNamed(declared.name).property = declared;
      if (property.get) readable.push_back(&property);
    }
    for (const Property* property : readable) {
      keys.try_emplace(intern(otherSpelling(property->name)), keys[property->name]);
    }
  }

  void closeDependencies() {
    std::unordered_map<Key*, Paths> causes;
    for (const auto& [key, paths, replacesInherited] : declaredDependencies) {
      Paths& known = causes[&keyNamed(key)];
      if (replacesInherited) known.clear();
      known.insert(known.end(), paths.begin(), paths.end());
    }
    for (const auto& entry : causes) followCauses(*entry.first, causes);
    for (const auto& key : storage) std::ranges::sort(key->dependents, {}, &Relative::path);
  }

  // Breadth first, so that each cause is met once, at its shortest distance, also in a ring.
  void followCauses(Key& dependent, const std::unordered_map<Key*, Paths>& causes) {
    std::vector<Relative> found{{dependent.name, 0}};
    for (size_t next = 0; next < found.size(); ++next) {
      const Relative cause = found[next];
      if (cause.path.find('.') != std::string_view::npos) {
        dependent.outsideCauses.push_back(cause);
        continue;
      }
      Key& key = keyNamed(cause.path);
      if (next > 0) key.dependents.push_back({dependent.name, cause.distance});
      const auto further = causes.find(&key);
      if (further == causes.end()) continue;
      for (std::string_view path : further->second) {
        if (const auto known = keys.find(path); known != keys.end()) path = known->second->name;
        if (std::ranges::find(found, path, &Relative::path) == found.end()) {
          found.push_back({path, cause.distance + 1});
        }
      }
    }
  }

  std::string_view name;
  const Class* superclass;
  ObjectRef (*construct)();
  std::vector<Property> declaredProperties;
  std::vector<ClassDescription::Dependency> declaredDependencies;
  std::vector<std::string_view> mutableKeys;

  std::vector<std::unique_ptr<Key>> storage;
  std::unordered_map<std::string_view, Key*> keys;
  std::vector<const Property*> readable;
};

Class::Class(const ClassDescription& description) : table_(new Table(description)) {}

std::string_view Class::name() const {
  return table_->name;
}

const Class* Class::superclass() const {
  return table_->superclass;
}

bool Class::isSubclassOf(const Class& other) const {
  return this == &other || (superclass() && superclass()->isSubclassOf(other));
}

const Class::Key* Class::findKey(std::string_view key) const {
  const auto found = table_->keys.find(key);
  return found == table_->keys.end() ? nullptr : found->second;
}

const std::vector<const Property*>& Class::properties() const {
  return table_->readable;
}

const std::vector<std::string_view>& Class::mutableKeys() const {
  return table_->mutableKeys;
}

ObjectRef Class::constructObject() const {
  return table_->construct();
}

}  // namespace tramoui::platform
