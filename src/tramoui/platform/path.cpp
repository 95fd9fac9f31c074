/*
 * Takes paths apart and joins them purely as text. The functions first strip trailing slashes
 * where these would hide the last name, then cut at the last slash or dot.
 */
#include <tramoui/platform/path.h>

namespace tramoui::platform {
namespace {

// Stops at one character, so "///" becomes "/" and the root is kept.
std::string_view withoutTrailingSlashes(std::string_view path) {
  while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
  return path;
}

size_t extensionDot(std::string_view path) {
  // Without a slash `rfind` gives `npos`, and adding 1 wraps to 0, the start of the name. For
  // "a.tar.gz" the dot is 5; ".profile" and "name." have none.
  const size_t name = path.rfind('/') + 1;
  const size_t dot = path.rfind('.');
  return dot != path.npos && dot > name && dot + 1 < path.size() ? dot : path.npos;
}

}  // namespace

std::string lastPathComponent(std::string_view path) {
  path = withoutTrailingSlashes(path);
  return std::string(path == "/" ? path : path.substr(path.rfind('/') + 1));
}

std::string deletingLastPathComponent(std::string_view path) {
  path = withoutTrailingSlashes(path);
  // "/usr/lib" is cut to "/usr/" and then "/usr", "/usr" gives "/", and "lib" gives an empty
  // string.
  return std::string(withoutTrailingSlashes(path.substr(0, path.rfind('/') + 1)));
}

std::string appendingPathComponent(std::string_view path, std::string_view component) {
  std::string result(withoutTrailingSlashes(path));
  if (!result.empty()) {
    while (component.starts_with('/')) component.remove_prefix(1);
    if (!component.empty() && result != "/") result += '/';
  }
  result += withoutTrailingSlashes(component);
  return result;
}

std::string pathExtension(std::string_view path) {
  path = withoutTrailingSlashes(path);
  const size_t dot = extensionDot(path);
  return std::string(dot == path.npos ? "" : path.substr(dot + 1));
}

std::string deletingPathExtension(std::string_view path) {
  path = withoutTrailingSlashes(path);
  // Without an extension the length is `npos`, which keeps the whole path.
  return std::string(path.substr(0, extensionDot(path)));
}

std::string appendingPathExtension(std::string_view path, std::string_view extension) {
  std::string result(withoutTrailingSlashes(path));
  if (!extension.empty()) (result += '.') += extension;
  return result;
}

Strings pathComponents(std::string_view path) {
  Strings components;
  if (path.starts_with('/')) components.emplace_back("/");
  for (const std::string_view name : split(path, '/')) {
    if (!name.empty()) components.emplace_back(name);
  }
  return components;
}

bool isSinglePathComponent(std::string_view name) {
  // The explicit length of 2 keeps the null character in the set.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == name.npos;
}

}  // namespace tramoui::platform
