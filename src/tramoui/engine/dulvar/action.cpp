/*
 * Gives all actions their common stored fields and loads an action from XML, where the kind named
 * in the document must match that of the object.
 */
#include <tramoui/engine/dulvar/action.h>
#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/platform/localization.h>

namespace dulvar {

const ustrel::CFieldTable& CAction::fields() {
  static const ustrel::CFieldTable table = ustrel::fieldsOf<Self>("action")
                                               .label("kind", &Self::kind)
                                               .field("defaultTitle", &Self::defaultTitle)
                                               .field("options", &Self::options);
  return table;
}

std::string CAction::localizedName(std::string_view key) {
  return platform::localizedString(key);
}

std::string_view CAction::kindOf(const ustrel::XMLElement& element) {
  const std::string* kind = element.attribute("kind");
  if (!kind) throw ustrel::CException("an action has no kind", ustrel::CException::Type::BadInput);
  return *kind;
}

void CAction::setXML(std::string_view document) {
  // The kind is compared before any field is read, so a document of another kind, or one without a
  // kind, throws and leaves the object as it was.
  if (kindOf(ustrel::CXMLService(document)) != kind()) {
    throw ustrel::CException("the XML is that of another kind of action",
                             ustrel::CException::Type::BadInput);
  }
  fromXMLString(document);
}

}  // namespace dulvar
