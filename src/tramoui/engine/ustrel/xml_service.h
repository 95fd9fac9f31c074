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
  /// Also hands the root's children called `itemName` to `visit` rather than keep them.
  CXMLService(std::string_view document, std::string_view rootName, std::string_view itemName,
              const Visitor& visit);

  static const XMLElement& requiredChild(const XMLElement& parent, std::string_view name);

  /// The tree as indented text.
  std::string copyToCString() const { return toString(Layout::Indented); }

 private:
  void adopt(std::optional<XMLElement> root, const platform::Error& error);
  void requireName(std::string_view rootName) const;
};

}  // namespace ustrel
