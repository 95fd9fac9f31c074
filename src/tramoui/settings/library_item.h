#pragma once

#include <tramoui/shared/base.h>

namespace tramoui {

/// What settings and setting groups have in common as members of a library's tree.
class LibraryItem {
 public:
  virtual ~LibraryItem() = default;

  virtual std::optional<std::string> name() const = 0;
  /// The name of the file or folder that this item would be written to now.
  virtual std::string fileName() const = 0;
  virtual std::string originalFileName() const = 0;
  virtual bool encoderTypeVisible() const = 0;

  virtual ObjectRef container() const = 0;
  /// For the holder, which is not kept alive.
  virtual void setContainer(const ObjectRef& container) = 0;

  /// The file names from the library's root down to this item, joined by "/".
  std::string path() const;

 protected:
  /// In UTF-16 units, without the dot between the two.
  static constexpr size_t kLongestNameWithExtension = 254;

  /// Whether `path` is the file or folder that this item was last read from or written to.
  bool isStoredAt(const std::string& path) const;
  void setStoredAt(const std::string& path);

 private:
  friend class GroupFolderReader;
  friend class GroupFolderWriter;

  std::string storedPath_;
};

}  // namespace tramoui
