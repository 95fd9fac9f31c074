/*
 * Makes or finds a folder named after the effective user id and hands out its path only if it
 * passes the checks on type, owner and mode.
 */
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include <tramoui/platform/folders.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/private_directory.h>

namespace tramoui::platform {
namespace {

std::optional<std::string> privateDirectoryIn(std::string_view parent, Error* error) {
  const std::string path = appendingPathComponent(parent, "tramoui-" + std::to_string(geteuid()));
  struct stat status {};
  // An entry that already exists is no failure yet. `lstat` does not follow a link, so a link
  // fails the `S_ISDIR` test below.
  const bool exists =
      (mkdir(path.c_str(), S_IRWXU) == 0 || errno == EEXIST) && lstat(path.c_str(), &status) == 0;
  // `EPERM` stands for an entry that exists but is refused; otherwise `errno` comes from the call
  // that failed.
  const int code = exists ? EPERM : errno;
  if (exists && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
      (status.st_mode & (S_IRWXG | S_IRWXO)) == 0) {
    return path;
  }
  const std::string text =
      "\"" + path + "\" cannot be a private folder: " + std::generic_category().message(code);
  fail(error, Error(kSystemErrorDomain, code, text).with(kFilePathKey, path));
  return std::nullopt;
}

}  // namespace

std::optional<std::string> privateTemporaryDirectory(Error* error) {
  return privateDirectoryIn(temporaryDirectory(), error);
}

std::optional<std::string> privateRuntimeDirectory(Error* error) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return privateDirectoryIn(runtime && *runtime == '/' ? runtime : temporaryDirectory(), error);
}

}  // namespace tramoui::platform
