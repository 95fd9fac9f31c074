/*
 * Turns the optional results of the platform's XML parser into exceptions, so that an object of
 * this class always holds a parsed tree. The constructors parse into a separate root, move it into
 * their own base part and, where a root name was given, check that last.
 */
#include <tramoui/engine/ustrel/xml_service.h>
#include <tramoui/platform/format.h>

namespace ustrel {

CXMLService::CXMLService(std::string_view document, WhiteSpace whiteSpace) {
  platform::Error error;
  adopt(parse(document, &error, whiteSpace), error);
}

CXMLService::CXMLService(std::string_view document, std::string_view rootName)
    : CXMLService(document) {
  requireName(rootName);
}

CXMLService::CXMLService(std::string_view document, std::string_view rootName,
                         std::string_view itemName, const Visitor& visit) {
  platform::Error error;
  adopt(parseList(document, itemName, visit, &error), error);
  // By now `visit` has had the items, even those of a document that is refused here, so a caller
  // must discard what it gathered when this throws.
  requireName(rootName);
}

void CXMLService::adopt(std::optional<XMLElement> root, const platform::Error& error) {
  if (!root) throw CException(error, CException::Type::BadInput);
  static_cast<XMLElement&>(*this) = std::move(*root);
}

void CXMLService::requireName(std::string_view rootName) const {
  if (name() == rootName) return;
  throw CException(
      platform::formatString("The XML holds <%@> where <%@> belongs.", name(), rootName),
      CException::Type::BadInput);
}

const XMLElement& CXMLService::requiredChild(const XMLElement& parent, std::string_view name) {
  if (const XMLElement* child = parent.child(name)) return *child;
  throw CException(platform::formatString("The XML has no <%@> in <%@>.", name, parent.name()),
                   CException::Type::BadInput);
}

}  // namespace ustrel
