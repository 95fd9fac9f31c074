#include <tramoui/settings/library_item.h>

namespace tramoui {

std::string LibraryItem::path() const {
  const auto parent = std::dynamic_pointer_cast<LibraryItem>(container());
  return parent ? parent->path() + "/" + fileName() : fileName();
}

}  // namespace tramoui
