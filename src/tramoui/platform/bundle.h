#pragma once

#include <tramoui/platform/value.h>

namespace tramoui::platform {

inline constexpr char kBundleIdentifierKey[] = "CFBundleIdentifier";
inline constexpr char kBundleShortVersionKey[] = "CFBundleShortVersionString";

/// An application or droplet as a folder: its resources beside an "Info.plist" that describes it.
class Bundle {
 public:
  /// Nothing when the folder has no readable description.
  static std::optional<Bundle> open(const std::string& path);
  /// The running program's own, when its description lies beside it.
  static std::optional<Bundle> main();

  const std::string& path() const { return path_; }
  std::string resourcePath(std::string_view name) const;
  std::optional<std::string> infoString(std::string_view key) const;
  std::optional<std::string> identifier() const { return infoString(kBundleIdentifierKey); }

 private:
  Bundle(std::string path, Value info) : path_(std::move(path)), info_(std::move(info)) {}

  std::string path_;
  Value info_;
};

}  // namespace tramoui::platform
