#pragma once

#include <tramoui/platform/object.h>

namespace tramoui::platform {

/// Edits a list property by key, through its indexed operations where the class declares them and
/// through its setter otherwise. An index outside the list is a programming error.
class ListProxy {
 public:
  ListProxy(ObjectRef owner, std::string_view key);

  Array items() const;
  size_t size() const { return items().size(); }

  void append(const Value& item) { insert(item, size()); }
  void insert(const Value& item, size_t index);
  void replace(size_t index, const Value& item);
  void removeAt(size_t index);
  /// Removes every item equal to `item`.
  void remove(const Value& item);

 private:
  void store(Array items, ChangeKind kind, size_t index);

  ObjectRef owner_;
  const Property& property_;
};

}  // namespace tramoui::platform
