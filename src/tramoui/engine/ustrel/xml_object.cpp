#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/engine/ustrel/xml_object.h>

namespace ustrel {
namespace {

// A class that must know which version wrote it lists a field of this name.
constexpr char kVersionAttribute[] = "version";

CSharedObjectRef<IXMLObject> newLike(const IXMLObject& object, const XMLElement& element) {
  const auto construct = object.fieldTable().description().construct;
  if (!construct) throw CException("this engine class cannot be made from XML");
  auto twin = construct();
  twin->readXML(element);
  return twin;
}

}  // namespace

IXMLObject::IXMLObject() = default;

IXMLObject::~IXMLObject() = default;

XMLElement IXMLObject::toXML(XMLForm form) const {
  size_t position = 0;
  return toXMLWithout({}, form, position);
}

// What it does not know follows what it does.
XMLElement IXMLObject::toXMLWithout(std::string_view omitted, XMLForm form,
                                    size_t& position) const {
  XMLElement element(entityName(fieldTable()));
  fieldTable().write(this, element, form, omitted);
  position = element.children().size();
  if (unknown_) {
    for (const auto& [name, value] : unknown_->attributes()) element.setAttribute(name, value);
    for (const XMLElement& child : unknown_->children()) element.addChild(child);
  }
  return element;
}

void IXMLObject::markVersion(XMLElement& element) {
  if (!element.attribute(kVersionAttribute)) element.setAttribute(kVersionAttribute, "1");
}

std::string IXMLObject::toXMLString(XMLForm form) const {
  XMLElement element = toXML(form);
  markVersion(element);
  return element.toString();
}

void IXMLObject::fromXMLString(std::string_view document) {
  const CXMLService element(document, entityName(fieldTable()));
  newLike(*this, element);  // A trial run, which throws before this object is touched.
  readXML(element);
}

void IXMLObject::readXML(const XMLElement& element) {
  const CFieldTable& table = fieldTable();
  table.read(this, element);

  XMLElement unknown;
  for (const auto& [name, value] : element.attributes()) {
    if (name != kVersionAttribute && !table.has(name, true)) unknown.setAttribute(name, value);
  }
  for (const XMLElement& child : element.children()) {
    if (!child.isText() && !table.has(child.name(), false)) unknown.addChild(child);
  }
  unknown_ = unknown == XMLElement() ? nullptr : std::make_unique<XMLElement>(std::move(unknown));
  didReadXML();
}

CSharedObjectRef<IXMLObject> IXMLObject::copyObject() const {
  return newLike(*this, toXML(XMLForm::WithSecrets));
}

}  // namespace ustrel
