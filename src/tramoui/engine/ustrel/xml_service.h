#pragma once

#include <tramoui/engine/ustrel/exception.h>
#include <tramoui/platform/xml.h>

namespace ustrel {

using platform::XMLElement;

/// An element tree with the engine's manners: what goes wrong throws `CException`.
class CXMLService : public XMLElement {
 public:
  explicit CXMLService(std::string_view document, WhiteSpace whiteSpace = WhiteSpace::Drop);
  /// Also refuses a document whose root has another name.
  CXMLService(std::string_view document, std::string_view rootName);

  static const XMLElement& requiredChild(const XMLElement& parent, std::string_view name);

  /// The tree as indented text.
  std::string copyToCString() const { return toString(Layout::Indented); }
};

}  // namespace ustrel
