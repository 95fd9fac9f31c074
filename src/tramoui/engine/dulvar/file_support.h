#pragma once

#include <string>
#include <string_view>

namespace dulvar {

struct FileSupport {
  /// A name for one visible file: "/" becomes ":", control characters "_", and so does a leading
  /// dot. Blanks at either end go. Only a blank name gives "". The length is not limited.
  static std::string safeFileName(std::string_view name);
  /// Each component without control characters, and none that is "." or "..". A leading and a
  /// trailing "/" are kept.
  static std::string safeFilePath(std::string_view path);

  static std::string displayNameForPath(std::string_view path);
  /// `path` when it is free, else the first free one with `delimiter` and 1, 2, ... before its
  /// extension.
  static std::string uniqueFileName(const std::string& path, std::string_view delimiter);
  static bool doesFileExist(const std::string& path);
  static bool createDirectoryAtPath(const std::string& path);
};

}  // namespace dulvar
