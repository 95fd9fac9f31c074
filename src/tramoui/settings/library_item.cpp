/*
 * Builds an item's path by recursing up through its containers, and compares locations only after
 * `entryPath` has been applied to both sides.
 */
#include <tramoui/settings/library_item.h>
#include <tramoui/settings/storage.h>

namespace tramoui {

std::string LibraryItem::path() const {
  const auto parent = std::dynamic_pointer_cast<LibraryItem>(container());
  return parent ? parent->path() + "/" + fileName() : fileName();
}

bool LibraryItem::isStoredAt(const std::string& path) const {
  return storedPath_ == entryPath(path);
}

void LibraryItem::setStoredAt(const std::string& path) {
  storedPath_ = entryPath(path);
}

}  // namespace tramoui
