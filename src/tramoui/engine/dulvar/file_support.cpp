#include <algorithm>

#include <tramoui/engine/dulvar/file_support.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/format.h>
#include <tramoui/platform/path.h>

namespace dulvar {

namespace platform = tramoui::platform;

namespace {

std::string withoutControls(std::string_view text) {
  std::string result(text);
  std::ranges::replace_if(
      result, [](unsigned char c) { return c < ' ' || c == 0x7F; }, '_');
  return result;
}

}  // namespace

std::string FileSupport::safeFileName(std::string_view name) {
  std::string safe = withoutControls(platform::trimmed(name));
  std::ranges::replace(safe, '/', ':');
  if (safe.starts_with('.')) safe[0] = '_';
  return safe;
}

std::string FileSupport::safeFilePath(std::string_view path) {
  platform::Strings components;
  for (const std::string_view component : platform::split(path, '/')) {
    const bool leadsElsewhere = component == "." || component == "..";
    components.push_back(leadsElsewhere ? std::string(component.size(), '_')
                                        : withoutControls(component));
  }
  return platform::join(components, "/");
}

std::string FileSupport::displayNameForPath(std::string_view path) {
  return platform::lastPathComponent(path);
}

std::string FileSupport::uniqueFileName(const std::string& path, std::string_view delimiter) {
  std::string candidate = path;
  for (int counter = 1; platform::linkStatus(candidate); ++counter) {
    candidate = platform::appendingPathExtension(
        platform::formatString("%@%@%d", platform::deletingPathExtension(path), delimiter, counter),
        platform::pathExtension(path));
  }
  return candidate;
}

bool FileSupport::doesFileExist(const std::string& path) {
  return platform::fileExists(path);
}

bool FileSupport::createDirectoryAtPath(const std::string& path) {
  return platform::createDirectory(path);
}

}  // namespace dulvar
