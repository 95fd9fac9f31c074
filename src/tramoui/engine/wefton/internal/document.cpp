/*
 * Loads a package's XML files and looks up elements by local name. `child` does the matching,
 * `text` and `items` build on it, and `deepText` and `identifier` build on `text`. A missing
 * element gives null or nothing instead of an error, which leaves it to the caller to refuse. The
 * pointers handed out lead into the tree and last only as long as it does.
 */
#include <tramoui/engine/wefton/internal/document.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/localization.h>
#include <tramoui/platform/path.h>

namespace wefton::document {
namespace {

using ustrel::CException;

// A playlist that cuts a feature film at every shot is a few megabytes.
constexpr uint64_t kMaxFileSize = 64 << 20;

}  // namespace

void refuse(std::string_view messageKey, std::string_view subject) {
  throw CException(platform::localizedFormat(messageKey, subject), CException::Type::BadInput);
}

XMLElement read(const std::string& path) {
  const auto status = platform::fileStatus(path);
  // Checked before the file is loaded into memory. Without a status the read below goes ahead and
  // reports the error itself.
  if (status && status->size > kMaxFileSize) {
    refuse("IMFFileTooLargeMsg", platform::lastPathComponent(path));
  }
  platform::Error error;
  const auto content = platform::readTextFile(path, &error);
  auto root = content ? XMLElement::parse(*content, &error) : std::nullopt;
  if (!root) throw CException(error, CException::Type::BadInput);
  return std::move(*root);
}

const XMLElement* child(const XMLElement& parent, std::string_view name) {
  for (const XMLElement& element : parent.children()) {
    if (element.localName() == name) return &element;
  }
  return nullptr;
}

Elements items(const XMLElement& parent, std::string_view listName) {
  Elements elements;
  const XMLElement* list = child(parent, listName);
  if (!list) return elements;
  for (const XMLElement& element : list->children()) {
    // Text between the elements, such as indentation, is a node as well.
    if (!element.isText()) elements.push_back(&element);
  }
  return elements;
}

std::string text(const XMLElement& parent, std::string_view name) {
  const XMLElement* element = child(parent, name);
  return element ? std::string(platform::trimmed(element->text())) : "";
}

std::string deepText(const XMLElement& parent, std::string_view name) {
  std::string found = text(parent, name);
  // Direct children come first, then the subtree of each in order. An element of that name without
  // text does not end the search.
  for (auto next = parent.children().begin(); found.empty() && next != parent.children().end();
       ++next) {
    found = deepText(*next, name);
  }
  return found;
}

std::string identifier(const XMLElement& parent, std::string_view name) {
  return platform::asciiLowercase(text(parent, name));
}

}  // namespace wefton::document
