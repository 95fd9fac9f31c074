#pragma once

#include <tramoui/engine/ustrel/exception.h>
#include <tramoui/platform/xml.h>

/// Reading the XML files of a package. Elements go by their local names, since every writer chooses
/// its own prefixes and every edition of the standards its own namespaces.
namespace wefton::document {

namespace platform = tramoui::platform;
using platform::XMLElement;
using Elements = std::vector<const XMLElement*>;

/// Throws the text of `messageKey`, which may name one `subject`.
[[noreturn]] void refuse(std::string_view messageKey, std::string_view subject = {});

/// Throws for a file that does not read, is too large or is no XML.
XMLElement read(const std::string& path);

/// Null when there is none.
const XMLElement* child(const XMLElement& parent, std::string_view name);
/// The elements inside the child `listName`; none without it.
Elements items(const XMLElement& parent, std::string_view listName);
/// Trimmed; empty without such a child.
std::string text(const XMLElement& parent, std::string_view name);
/// The same for the first element of that name at any depth.
std::string deepText(const XMLElement& parent, std::string_view name);
/// In lower case, in which identifiers compare.
std::string identifier(const XMLElement& parent, std::string_view name);

}  // namespace wefton::document
