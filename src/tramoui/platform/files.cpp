#include <algorithm>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tramoui/platform/descriptor.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/format.h>
#include <tramoui/platform/path.h>

namespace tramoui::platform {
namespace {

namespace fs = std::filesystem;

// Media never comes through here; nothing else is anywhere near this large.
constexpr off_t kMaxFileSize = off_t{1} << 30;

bool failWith(Error* error, int number, std::string_view verb, const std::string& path) {
  const std::string text = formatString("“%@” could not be %@: %@.", path, verb,
                                        std::generic_category().message(number));
  return fail(error, Error(kSystemErrorDomain, number,
                           Dictionary{{kDescriptionKey, text}, {kFilePathKey, path}}));
}

std::nullopt_t failEncoding(Error* error, std::string_view expected, const std::string& path) {
  fail(error, Error(kPlatformErrorDomain, PlatformError::WrongEncoding,
                    formatString("“%@” is not %@.", path, expected))
                  .with(kFilePathKey, path));
  return std::nullopt;
}

std::optional<FileStatus> status(const std::string& path, int flags) {
  struct stat facts {};
  if (fstatat(AT_FDCWD, path.c_str(), &facts, flags) != 0) return std::nullopt;
  using Kind = FileStatus::Kind;
  const Kind kind = S_ISREG(facts.st_mode)   ? Kind::File
                    : S_ISDIR(facts.st_mode) ? Kind::Directory
                    : S_ISLNK(facts.st_mode) ? Kind::Link
                                             : Kind::Other;
  const Wide modified = Wide{facts.st_mtim.tv_sec} * 1'000'000'000 + facts.st_mtim.tv_nsec;
  return FileStatus{kind, saturate<uint64_t>(facts.st_size), saturate<int64_t>(modified),
                    facts.st_dev, facts.st_ino};
}

bool isOfKind(const std::optional<FileStatus>& status, FileStatus::Kind kind) {
  return status && status->kind == kind;
}

// "link/" would name the folder behind a link rather than the link.
std::string entryAt(const std::string& path) {
  return appendingPathComponent(path, "");
}

std::string folderOf(const std::string& path) {
  const std::string folder = deletingLastPathComponent(path);
  return folder.empty() ? "." : folder;
}

// Hidden, and of a length that does not grow with the name that it is to take.
std::string temporaryBeside(const std::string& path) {
  return appendingPathComponent(folderOf(path), ".tramo-" + makeUUID());
}

// The functions below answer 0 or an errno value.

int renameWithoutReplacing(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // Some network file systems lack the flag.
  if (linkStatus(to)) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int fill(const std::string& temporary, std::string_view bytes, const std::string& path,
         WriteOptions options) {
  const Descriptor file(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                             options.isPrivate ? 0600 : 0666));
  if (!file) return errno;
  struct stat old {};
  if (!options.isPrivate && lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    fchmod(file.get(), old.st_mode & 0777);
  }
  while (!bytes.empty()) {
    const ssize_t written = write(file.get(), bytes.data(), bytes.size());
    if (written < 0 && errno != EINTR) return errno;
    if (written > 0) bytes.remove_prefix(written);
  }
  return fsync(file.get()) == 0 ? 0 : errno;
}

bool putInPlace(int failure, const std::string& temporary, const std::string& path, bool replaces,
                Error* error) {
  if (failure == 0 && !replaces) failure = renameWithoutReplacing(temporary, path);
  if (failure == 0 && replaces && rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
  if (failure != 0) {
    unlink(temporary.c_str());
    return failWith(error, failure, "written", path);
  }
  const Descriptor folder(open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder) fsync(folder.get());
  return true;
}

int readAll(const std::string& path, std::string& bytes) {
  const Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat facts {};
  if (!file || fstat(file.get(), &facts) != 0) return errno;
  if (!S_ISREG(facts.st_mode)) return S_ISDIR(facts.st_mode) ? EISDIR : EINVAL;
  if (facts.st_size > kMaxFileSize) return EFBIG;
  bytes.reserve(facts.st_size);
  for (char buffer[1 << 16];;) {
    const ssize_t count = read(file.get(), buffer, sizeof buffer);
    if (count == 0) return 0;
    if (count < 0 && errno != EINTR) return errno;
    if (count > 0) bytes.append(buffer, count);
  }
}

}  // namespace

std::optional<FileStatus> fileStatus(const std::string& path) {
  return status(path, 0);
}

std::optional<FileStatus> linkStatus(const std::string& path) {
  return status(entryAt(path), AT_SYMLINK_NOFOLLOW);
}

bool fileExists(const std::string& path) {
  return fileStatus(entryAt(path)).has_value();
}

bool isRegularFile(const std::string& path) {
  return isOfKind(fileStatus(path), FileStatus::Kind::File);
}

bool isDirectory(const std::string& path) {
  return isOfKind(fileStatus(path), FileStatus::Kind::Directory);
}

bool isSymbolicLink(const std::string& path) {
  return isOfKind(linkStatus(path), FileStatus::Kind::Link);
}

bool isReadable(const std::string& path) {
  return access(path.c_str(), R_OK) == 0;
}

bool isWritable(const std::string& path) {
  return access(path.c_str(), W_OK) == 0;
}

std::optional<std::string> readFile(const std::string& path, Error* error) {
  std::string bytes;
  const int failure = readAll(path, bytes);
  if (failure == 0) return bytes;
  failWith(error, failure, "read", path);
  return std::nullopt;
}

std::optional<std::string> readTextFile(const std::string& path, Error* error) {
  const auto bytes = readFile(path, error);
  if (!bytes) return std::nullopt;
  if (auto text = decodeText(*bytes)) return text;
  return failEncoding(error, "a text file", path);
}

std::optional<std::string> readASCIIFile(const std::string& path, Error* error) {
  auto bytes = readFile(path, error);
  if (bytes && !isASCII(*bytes)) return failEncoding(error, "ASCII text", path);
  return bytes;
}

bool writeFile(const std::string& path, std::string_view bytes, Error* error,
               WriteOptions options) {
  const std::string temporary = temporaryBeside(path);
  return putInPlace(fill(temporary, bytes, path, options), temporary, path, options.replaces,
                    error);
}

bool writeSymbolicLink(const std::string& path, const std::string& destination, Error* error) {
  const std::string temporary = temporaryBeside(path);
  const int failure = symlink(destination.c_str(), temporary.c_str()) == 0 ? 0 : errno;
  return putInPlace(failure, temporary, path, true, error);
}

bool createDirectory(const std::string& path, Error* error) {
  std::error_code failure;
  fs::create_directories(entryAt(path), failure);
  return !failure || failWith(error, failure.value(), "created", path);
}

bool moveItem(const std::string& from, const std::string& to, Error* error) {
  const int failure = renameWithoutReplacing(entryAt(from), entryAt(to));
  return failure == 0 || failWith(error, failure, formatString("moved to “%@”", to), from);
}

bool setAsideAsDamaged(const std::string& path, Error* error) {
  return moveItem(path, path + ".damaged-" + makeUUID(), error);
}

bool removeItem(const std::string& path, Error* error) {
  std::error_code failure;
  const bool wasThere = fs::remove_all(entryAt(path), failure) > 0;
  return (wasThere && !failure) ||
         failWith(error, failure ? failure.value() : ENOENT, "removed", path);
}

std::optional<Strings> directoryContents(const std::string& path, Error* error) {
  Strings names;
  std::error_code failure;
  for (fs::directory_iterator entry(path, failure); !failure && entry != end(entry);
       entry.increment(failure)) {
    names.push_back(entry->path().filename());
  }
  if (failure) {
    failWith(error, failure.value(), "read", path);
    return std::nullopt;
  }
  std::ranges::sort(names);
  return names;
}

std::optional<std::string> linkDestination(const std::string& path) {
  std::error_code failure;
  std::string destination = fs::read_symlink(entryAt(path), failure);
  return failure ? std::nullopt : std::optional(std::move(destination));
}

std::string resolvedPath(const std::string& path) {
  std::error_code failure;
  const std::string resolved = fs::weakly_canonical(absolutePath(path), failure);
  return entryAt(failure ? absolutePath(path) : resolved);
}

std::string absolutePath(const std::string& path) {
  if (path.empty() || path.starts_with('/')) return path;
  std::error_code failure;
  const fs::path absolute = fs::absolute(path, failure);
  // ".." behind a link does not lead where the text suggests.
  if (std::ranges::count(pathComponents(path), "..") > 0) return failure ? path : absolute.string();
  return failure ? path : absolute.lexically_normal().string();
}

}  // namespace tramoui::platform
