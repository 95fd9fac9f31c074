#include <cstdlib>

#include <dlfcn.h>
#include <link.h>
#include <pwd.h>
#include <unistd.h>

#include <tramoui/platform/files.h>
#include <tramoui/platform/folders.h>
#include <tramoui/platform/path.h>

namespace tramoui::platform {
namespace {

std::optional<std::string> folderFromEnvironment(const char* variable) {
  const char* value = std::getenv(variable);
  if (!value || *value != '/') return std::nullopt;
  return appendingPathComponent(value, "");
}

std::string inHome(std::string_view path) {
  return appendingPathComponent(homeDirectory(), path);
}

// Reads lines such as XDG_VIDEOS_DIR="$HOME/Videos".
std::string userDirectory(const std::string& variable, std::string_view fallback) {
  const std::string table = readFile(configurationDirectory() + "/user-dirs.dirs").value_or("");
  for (std::string_view line : split(table, '\n')) {
    line = trimmed(line);
    if (!line.starts_with(variable + "=\"")) continue;
    line.remove_prefix(variable.size() + 2);
    line = line.substr(0, line.rfind('"'));
    if (line.starts_with("$HOME")) return inHome(line.substr(5));
    if (line.starts_with('/')) return std::string(line);
  }
  return inHome(fallback);
}

// The shared library that holds this code; nothing when it is linked into the program.
std::optional<std::string> sharedLibraryFile() {
  Dl_info info{};
  link_map* library = nullptr;
  const auto* code = reinterpret_cast<const void*>(&sharedLibraryFile);
  if (!dladdr1(code, &info, reinterpret_cast<void**>(&library), RTLD_DL_LINKMAP) || !library ||
      *library->l_name != '/') {
    return std::nullopt;
  }
  return resolvedPath(library->l_name);
}

// A copy installed under another prefix than it was configured with still finds its own.
std::string findResources() {
  if (auto named = folderFromEnvironment("TRAMO_RESOURCES")) return *named;
  if (const auto library = sharedLibraryFile()) {
    const std::string besideLibrary = resolvedPath(
        appendingPathComponent(deletingLastPathComponent(*library), TRAMO_RESOURCES_FROM_LIBRARY));
    if (isDirectory(besideLibrary)) return besideLibrary;
  }
  const std::string programs = deletingLastPathComponent(resolvedPath("/proc/self/exe"));
  const std::string besideProgram = deletingLastPathComponent(programs) + "/share/tramoui";
  if (isDirectory(besideProgram)) return besideProgram;
  return isDirectory(TRAMO_SOURCE_RESOURCES) ? TRAMO_SOURCE_RESOURCES : TRAMO_INSTALLED_RESOURCES;
}

}  // namespace

std::string homeDirectory() {
  if (auto home = folderFromEnvironment("HOME")) return *home;
  passwd entry{};
  passwd* found = nullptr;
  char buffer[4096];
  getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found);
  return found ? found->pw_dir : "/";
}

std::string applicationSupportDirectory() {
  return folderFromEnvironment("XDG_DATA_HOME").value_or(inHome(".local/share"));
}

std::string configurationDirectory() {
  return folderFromEnvironment("XDG_CONFIG_HOME").value_or(inHome(".config"));
}

std::string cachesDirectory() {
  return folderFromEnvironment("XDG_CACHE_HOME").value_or(inHome(".cache"));
}

std::string temporaryDirectory() {
  return folderFromEnvironment("TMPDIR").value_or("/tmp");
}

std::string desktopDirectory() {
  return userDirectory("XDG_DESKTOP_DIR", "Desktop");
}

std::string moviesDirectory() {
  return userDirectory("XDG_VIDEOS_DIR", "Videos");
}

std::string resourcePath(std::string_view name) {
  static const std::string& resources = *new std::string(findResources());
  return appendingPathComponent(resources, name);
}

std::string expandingTilde(std::string_view path) {
  return path == "~" || path.starts_with("~/") ? inHome(path.substr(1)) : std::string(path);
}

}  // namespace tramoui::platform
