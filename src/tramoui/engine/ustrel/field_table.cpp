/*
 * Runs a class's field table over an object and its XML element, calling the typed functions
 * stored in each field. Property-list values pass through the helpers at the end, which turn
 * conversion errors into BadInput exceptions.
 */
#include <algorithm>

#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/platform/format.h>
#include <tramoui/platform/property_list.h>

namespace ustrel {

bool CFieldTable::has(std::string_view name, bool asAttribute) const {
  return std::ranges::any_of(description_.fields, [&](const Field& field) {
    return field.isAttribute == asAttribute && field.name == name;
  });
}

void CFieldTable::write(const void* object, XMLElement& element, XMLForm form,
                        std::string_view omitted) const {
  element.reserveAttributes(description_.fields.size());
  for (const Field& field : description_.fields) {
    // The omitted name is compared without regard to kind, so it drops an attribute or a child
    // element alike.
    if (field.name == omitted) continue;
    // Secrets are left out silently unless the form asks for them.
    if (!field.isSecret || form == XMLForm::WithSecrets) field.write(field, object, element, form);
  }
}

void CFieldTable::read(void* object, const XMLElement& element) const {
  for (const Field& field : description_.fields) {
    // Labels have no read function, as they are only written. A refused value throws out of this
    // loop, and the fields before it keep what they have just read.
    if (field.read) field.read(field, object, element);
  }
}

std::string_view entityName(const CFieldTable& table) {
  return table.description().entityName;
}

void detail::refuseValue(const XMLElement& element, std::string_view name) {
  throw CException(platform::formatString("The XML has no usable value for \"%@\" in <%@>.", name,
                                          element.name()),
                   CException::Type::BadInput);
}

void detail::writeValue(const platform::Value& value, XMLElement& element) {
  platform::Error error;
  auto content = platform::propertyListToElement(value, &error);
  if (!content) throw CException(error, CException::Type::BadInput);
  element.addChild(std::move(*content));
}

platform::Value detail::readValue(const XMLElement& element) {
  // Exactly one child is required; refuseValue never returns, so front() below has an element to
  // give.
  if (element.children().size() != 1) refuseValue(element, "content");
  platform::Error error;
  auto value = platform::propertyListFromElement(element.children().front(), &error);
  if (!value) throw CException(error, CException::Type::BadInput);
  return std::move(*value);
}

}  // namespace ustrel
