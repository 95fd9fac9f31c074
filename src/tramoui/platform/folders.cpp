/*
 * Finds the folders of the user and the one that holds the library's resources. For a user folder,
 * an absolute path in the environment comes first, or a line of the user's own table for the
 * desktop and videos, and then a default under the home folder. The resource folder is searched
 * for once, on first use, and the outcome, with its error if there is one, is kept for the life of
 * the process.
 */
#include <cerrno>
#include <cstdlib>

#include <dlfcn.h>
#include <link.h>
#include <pwd.h>
#include <unistd.h>

#include <tramoui/platform/files.h>
#include <tramoui/platform/folders.h>
#include <tramoui/platform/format.h>
#include <tramoui/platform/log.h>
#include <tramoui/platform/path.h>

namespace tramoui::platform {
namespace {

// An empty or relative value counts as unset, since it would change meaning with the working
// directory. Appending an empty component drops a trailing slash.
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
  // A table that is missing or cannot be read counts as empty, which leads to the fallback.
  const std::string table = readFile(configurationDirectory() + "/user-dirs.dirs").value_or("");
  for (std::string_view line : split(table, '\n')) {
    line = trimmed(line);
    if (!line.starts_with(variable + "=\"")) continue;
    // The 2 stands for `="`. From the line above, 14 + 2 characters go, the cut at the last quote
    // leaves `$HOME/Videos`, and the 5 of `$HOME` leave `/Videos` to put under the home folder.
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
  // The link map is asked because its name is empty for the main program, where the file name in
  // `info` may be a whole path and would pass for a library.
  if (!dladdr1(code, &info, reinterpret_cast<void**>(&library), RTLD_DL_LINKMAP) || !library ||
      *library->l_name != '/') {
    return std::nullopt;
  }
  return resolvedPath(library->l_name);
}

// Defined by the host's copy of the headers, whose own path it answers; see shared/base.h.
extern "C" [[gnu::weak]] const char* tramoui_installed_headers();

// Where the headers that the host was built with lie, if it said so with a whole path.
std::optional<std::string> besideHeaders() {
  // The symbol is weak: its address is null when the host does not define it, so it must be tested
  // before the call.
  const char* header = &tramoui_installed_headers ? tramoui_installed_headers() : nullptr;
  constexpr std::string_view kHeader = "tramoui/shared/base.h";
  const std::string_view path = header ? header : "";
  if (!path.starts_with('/') || !path.ends_with(kHeader)) return std::nullopt;
  // "/opt/a/include/tramoui/shared/base.h" leaves "/opt/a/include/", from which the configured
  // relative path leads to the resources.
  const std::string headers(path.substr(0, path.size() - kHeader.size()));
  return resolvedPath(appendingPathComponent(headers, TRAMO_RESOURCES_FROM_HEADERS));
}

// `folder` is filled in even when `error` is set, so a path can still be formed after a failed
// search.
struct Resources {
  std::string folder;
  std::optional<Error> error;
};

// One file that the resources include stands for all of them, so a folder that merely exists is
// passed over.
bool holdsResources(const std::string& folder) {
  return isRegularFile(appendingPathComponent(folder, "Localizable.strings"));
}

// A copy installed under another prefix than it was configured with still finds its own. A folder
// named in the environment is the only one looked in.
Resources findResources() {
  // In order of preference: the first place that holds the resources wins. At least one is always
  // added, which `front()` and `back()` below rely on.
  Strings places;
  if (auto named = folderFromEnvironment("TRAMO_RESOURCES")) {
    places.push_back(*named);
  } else {
    const auto library = sharedLibraryFile();
    if (library) {
      places.push_back(resolvedPath(appendingPathComponent(deletingLastPathComponent(*library),
                                                           TRAMO_RESOURCES_FROM_LIBRARY)));
    }
    // A shared library that was installed never falls back on the tree that it was built from.
    const bool isInstalled = library && !library->starts_with(resolvedPath(TRAMO_BUILD_TREE) + "/");
    if (auto headers = besideHeaders()) places.push_back(std::move(*headers));
    // A program at "/opt/a/bin/player" gives "/opt/a/share/tramoui".
    const std::string programs = deletingLastPathComponent(resolvedPath("/proc/self/exe"));
    places.push_back(deletingLastPathComponent(programs) + "/share/tramoui");
    if (!isInstalled) places.push_back(TRAMO_SOURCE_RESOURCES);
    places.push_back(TRAMO_INSTALLED_RESOURCES);
  }
  for (const std::string& place : places) {
    if (holdsResources(place)) return {place, std::nullopt};
  }
  Strings quoted;
  for (const std::string& place : places) quoted.push_back("“" + place + "”");
  Error error(kSystemErrorDomain, ENOENT,
              Dictionary{{kDescriptionKey, formatString("The resources of TramoUI, its presets and "
                                                        "texts, are in none of these folders: %@. "
                                                        "Set TRAMO_RESOURCES to the folder that "
                                                        "holds them.",
                                                        join(quoted, ", "))},
                         {kFilePathKey, places.front()}});
  logLine(error.localizedDescription());
  return {places.back(), std::move(error)};
}

// Later changes to the environment have no effect, and a failed search is logged once rather than
// at each lookup.
const Resources& resources() {
  static const Resources& found = *new Resources(findResources());
  return found;
}

}  // namespace

std::string homeDirectory() {
  if (auto home = folderFromEnvironment("HOME")) return *home;
  passwd entry{};
  passwd* found = nullptr;
  // The entry's strings lie in this buffer; the result is copied out before it goes. An entry that
  // does not fit leaves `found` null, and the answer is "/".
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

// The table is read anew at each call, so a change to it shows without a restart.
std::string desktopDirectory() {
  return userDirectory("XDG_DESKTOP_DIR", "Desktop");
}

std::string moviesDirectory() {
  return userDirectory("XDG_VIDEOS_DIR", "Videos");
}

std::string resourcePath(std::string_view name) {
  return appendingPathComponent(resources().folder, name);
}

std::optional<Error> resourcesError() {
  return resources().error;
}

// "~/a" becomes "a" in the home folder. "~name/a" stays as it is, since other users' homes are not
// looked up.
std::string expandingTilde(std::string_view path) {
  return path == "~" || path.starts_with("~/") ? inHome(path.substr(1)) : std::string(path);
}

}  // namespace tramoui::platform
