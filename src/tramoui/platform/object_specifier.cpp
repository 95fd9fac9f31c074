/*
 * Builds the address of an object step by step, then prints and compares such addresses. Each step
 * keeps the specifier its container reports for itself, so the chain runs outward until a
 * container is null or not Scriptable.
 */
#include <tramoui/platform/format.h>
#include <tramoui/platform/object_specifier.h>

namespace tramoui::platform {

ObjectSpecifier ObjectSpecifier::property(const ObjectRef& container, std::string key) {
  ObjectSpecifier specifier;
  specifier.key = std::move(key);
  specifier.containerClass = container ? container->className() : kApplicationClass;
  // A null container also casts to null, so in both cases the link stays unset and the description
  // ends at this key.
  if (auto* scriptable = dynamic_cast<Scriptable*>(container.get())) {
    specifier.container = std::make_shared<ObjectSpecifier>(scriptable->objectSpecifier());
  }
  return specifier;
}

ObjectSpecifier ObjectSpecifier::indexed(const ObjectRef& container, std::string key,
                                         size_t index) {
  ObjectSpecifier specifier = property(container, std::move(key));
  specifier.form = Form::Index;
  specifier.index = index;
  return specifier;
}

ObjectSpecifier ObjectSpecifier::named(const ObjectRef& container, std::string key,
                                       std::string name) {
  ObjectSpecifier specifier = property(container, std::move(key));
  specifier.form = Form::Name;
  specifier.name = std::move(name);
  return specifier;
}

std::string ObjectSpecifier::description() const {
  std::string text = key;
  if (form == Form::Index) text += formatString("[%d]", index);
  if (form == Form::Name) text += formatString("[\"%@\"]", name);
  return container ? text + " of " + container->description() : text;
}

bool ObjectSpecifier::operator==(const ObjectSpecifier& other) const {
  // The text leaves out containerClass, so without the first test the key `name` on two unlinked
  // containers of different classes would compare equal.
  return containerClass == other.containerClass && description() == other.description();
}

}  // namespace tramoui::platform
