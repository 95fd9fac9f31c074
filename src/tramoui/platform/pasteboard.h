#pragma once

#include <tramoui/platform/archive.h>

namespace tramoui::platform {

enum class PasteboardReadingOptions { AsData = 0, AsKeyedArchive = 4 };

/// What an object adopts to be copied or dragged. Its class also has the static operations
/// `readableTypesForPasteboard()` and `readingOptionsForType(type)`.
class PasteboardWriting {
 public:
  virtual Strings writableTypesForPasteboard() const = 0;
  /// Nothing for a type that the object does not write.
  virtual std::optional<Data> pasteboardPropertyListForType(std::string_view type) = 0;

 protected:
  ~PasteboardWriting() = default;
};

/// The archive of `object`; a failure is logged.
std::optional<Data> archiveForPasteboard(const ObjectRef& object);

/// Items as types and bytes, which a host moves to and from its window system's clipboard.
struct Pasteboard {
  using Item = std::map<std::string, Data, std::less<>>;

  /// Adds one item with every type that `object` writes, and answers whether there was any.
  bool writeObject(PasteboardWriting& object);

  /// The items that decode as a `T`.
  template <class T>
  std::vector<std::shared_ptr<T>> readObjects() const {
    std::vector<std::shared_ptr<T>> objects;
    for (const Item& item : items) {
      for (const std::string& type : T::readableTypesForPasteboard()) {
        const auto data = item.find(type);
        if (data == item.end()) continue;
        if (T::readingOptionsForType(type) != PasteboardReadingOptions::AsKeyedArchive) continue;
        if (auto object = Unarchiver::unarchive<T>(data->second)) {
          objects.push_back(std::move(object));
        }
        break;
      }
    }
    return objects;
  }

  std::vector<Item> items;
};

}  // namespace tramoui::platform
