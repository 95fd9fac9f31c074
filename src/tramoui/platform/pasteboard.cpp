/*
 * Turns objects into bytes for the clipboard, with the data for an object's several types gathered
 * in one item.
 */
#include <tramoui/platform/log.h>
#include <tramoui/platform/pasteboard.h>

namespace tramoui::platform {

std::optional<Data> archiveForPasteboard(const ObjectRef& object) {
  if (!object) return std::nullopt;
  Error error;
  auto data = Archiver::archive(object, &error);
  if (!data) {
    logFormat(
        "-[NSKeyedArchiver archivedDataWithRootObject:requiringSecureCoding:error:] failed with "
        "error: %@",
        error);
  }
  return data;
}

bool Pasteboard::writeObject(PasteboardWriting& object) {
  Item item;
  for (const std::string& type : object.writableTypesForPasteboard()) {
    // A type without data is left out. If that leaves the item empty, nothing is added and the
    // answer is false.
    if (auto data = object.pasteboardPropertyListForType(type)) item[type] = std::move(*data);
  }
  if (item.empty()) return false;
  items.push_back(std::move(item));
  return true;
}

}  // namespace tramoui::platform
