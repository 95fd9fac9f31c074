#include <tramoui/engine/ustrel/xml_service.h>
#include <tramoui/platform/format.h>

namespace ustrel {

CXMLService::CXMLService(std::string_view document, WhiteSpace whiteSpace) {
  platform::Error error;
  auto root = parse(document, &error, whiteSpace);
  if (!root) throw CException(error, CException::Type::BadInput);
  static_cast<XMLElement&>(*this) = std::move(*root);
}

CXMLService::CXMLService(std::string_view document, std::string_view rootName)
    : CXMLService(document) {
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
