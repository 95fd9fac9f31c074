#include <tramoui/platform/bundle.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/property_list.h>

namespace tramoui::platform {

std::optional<Bundle> Bundle::open(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const auto info = readPropertyList(appendingPathComponent(path, "Info.plist"));
  if (!info || !info->dictionary()) return std::nullopt;
  return Bundle(path, *info);
}

std::optional<Bundle> Bundle::main() {
  return open(deletingLastPathComponent(resolvedPath("/proc/self/exe")));
}

std::string Bundle::resourcePath(std::string_view name) const {
  return appendingPathComponent(path_, name);
}

std::optional<std::string> Bundle::infoString(std::string_view key) const {
  return info_[key].as<std::optional<std::string>>();
}

}  // namespace tramoui::platform
