#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <unordered_map>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tramoui/platform/descriptor.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/format.h>
#include <tramoui/platform/internal/file_steps.h>
#include <tramoui/platform/path.h>

namespace tramoui::platform {
namespace {

namespace fs = std::filesystem;

// Media never comes through here; nothing else is anywhere near this large.
constexpr off_t kMaxFileSize = off_t{1} << 30;

std::nullopt_t failEncoding(Error* error, std::string_view expected, const std::string& path) {
  fail(error, Error(kPlatformErrorDomain, PlatformError::WrongEncoding,
                    formatString("“%@” is not %@.", path, expected))
                  .with(kFilePathKey, path));
  return std::nullopt;
}

FileStatus statusOf(const struct stat& facts) {
  using Kind = FileStatus::Kind;
  const Kind kind = S_ISREG(facts.st_mode)   ? Kind::File
                    : S_ISDIR(facts.st_mode) ? Kind::Directory
                    : S_ISLNK(facts.st_mode) ? Kind::Link
                                             : Kind::Other;
  const Wide modified = Wide{facts.st_mtim.tv_sec} * 1'000'000'000 + facts.st_mtim.tv_nsec;
  return FileStatus{kind, saturate<uint64_t>(facts.st_size), saturate<int64_t>(modified),
                    facts.st_dev, facts.st_ino};
}

// What the scopes of a thread have been told, until this library changes a file. It starts anew
// when it holds `kMaxPaths`, as a pass asks about each file within a short while.
struct StatusMemo {
  static constexpr size_t kMaxPaths = 1024;

  void clear() {
    for (auto& statuses : statuses) statuses.clear();
    for (auto& answers : access) answers.clear();
    paths = 0;
  }

  int depth = 0;
  uint64_t changes = 0;
  size_t paths = 0;
  std::unordered_map<std::string, std::optional<FileStatus>> statuses[2];  // Through links, or not.
  std::unordered_map<std::string, bool> access[2];                         // Readable, writable.
};

thread_local StatusMemo memo;
std::atomic<uint64_t> changesMade{0};

void noteChange() {
  changesMade.fetch_add(1, std::memory_order_relaxed);
}

template <class Answer, class Ask>
Answer remembered(std::unordered_map<std::string, Answer>& answers, const std::string& path,
                  const Ask& ask) {
  if (memo.depth == 0) return ask();
  const uint64_t changes = changesMade.load(std::memory_order_relaxed);
  if (memo.changes != changes || memo.paths >= StatusMemo::kMaxPaths) {
    memo.clear();
    memo.changes = changes;
  }
  if (const auto found = answers.find(path); found != answers.end()) return found->second;
  ++memo.paths;
  return answers.emplace(path, ask()).first->second;
}

std::optional<FileStatus> currentStatus(const std::string& path, int flags) {
  struct stat facts {};
  if (fstatat(AT_FDCWD, path.c_str(), &facts, flags) != 0) return std::nullopt;
  return statusOf(facts);
}

std::optional<FileStatus> status(const std::string& path, int flags) {
  return remembered(memo.statuses[flags == 0 ? 0 : 1], path,
                    [&] { return currentStatus(path, flags); });
}

bool mayAccess(const std::string& path, int mode) {
  return remembered(memo.access[mode == R_OK ? 0 : 1], path,
                    [&] { return access(path.c_str(), mode) == 0; });
}

bool isOfKind(const std::optional<FileStatus>& status, FileStatus::Kind kind) {
  return status && status->kind == kind;
}

// "link/" would name the folder behind a link rather than the link.
std::string entryAt(const std::string& path) {
  return appendingPathComponent(path, "");
}

// A temporary is ".tramo-" and an identifier for a file, and ".link" after that for a link. Its
// writer holds a lock on the file for as long as it lives, so that one left by a writer that was
// killed can be told and removed. A link cannot be locked: the file of its name without ".link"
// stands for it.
constexpr std::string_view kLinkSuffix = ".link";

enum class Temporary { None, File, Link };

Temporary temporaryKind(std::string_view name) {
  if (isTemporaryName(name)) return Temporary::File;
  return isTemporaryName(name, kLinkSuffix) ? Temporary::Link : Temporary::None;
}

// Whether `path` still names the open file.
bool isNamedBy(const Descriptor& file, const std::string& path) {
  struct stat opened {};
  struct stat named {};
  return fstat(file.get(), &opened) == 0 && lstat(path.c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// A temporary that its writer no longer holds: the writer was killed. One that cannot be locked
// at all, on a file system without locks, may be another's that is being written, and stays.
// Answers whether it is gone.
bool removeIfStale(const std::string& path) {
  const Descriptor file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat facts {};
  if (!file) return errno == ENOENT;
  if (fstat(file.get(), &facts) != 0 || !S_ISREG(facts.st_mode) ||
      flock(file.get(), LOCK_EX | LOCK_NB) != 0 || !isNamedBy(file, path)) {
    return false;
  }
  const std::string link = path + std::string(kLinkSuffix);
  struct stat linkFacts {};
  if (lstat(link.c_str(), &linkFacts) == 0 && S_ISLNK(linkFacts.st_mode)) unlink(link.c_str());
  unlink(path.c_str());
  return true;
}

// A link without its file was left between the removals of the two.
void removeIfOrphan(const std::string& path) {
  struct stat facts {};
  struct stat owner {};
  const std::string file = path.substr(0, path.size() - kLinkSuffix.size());
  if (lstat(path.c_str(), &facts) == 0 && S_ISLNK(facts.st_mode) &&
      lstat(file.c_str(), &owner) != 0 && errno == ENOENT) {
    unlink(path.c_str());
  }
}

// Answers whether no temporary is left that a live writer may still hold.
bool clearStaleTemporaries(const std::string& folder) {
  bool isClear = true;
  std::error_code failure;
  for (fs::directory_iterator entry(folder, failure); !failure && entry != end(entry);
       entry.increment(failure)) {
    const std::string name = entry->path().filename();
    const Temporary kind = temporaryKind(name);
    if (kind == Temporary::File) isClear &= removeIfStale(entry->path());
    if (kind == Temporary::Link) removeIfOrphan(entry->path());
  }
  return isClear;
}

// Each folder that a write cleaned, with its modification time once this process last changed it.
// While that time stays, nobody else has written there since, so no temporary can have been left:
// scanning the folder again at each write would make filling a folder quadratic. A folder where a
// live writer held a temporary is scanned at every write until that one is gone.
struct FolderStamp {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};

  bool operator==(const FolderStamp& other) const {
    return device == other.device && inode == other.inode &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
  }
};

struct CleanedFolder {
  bool isClear = false;
  std::optional<FolderStamp> stamp;
};

std::mutex cleanedFoldersMutex;
std::map<std::string, CleanedFolder> cleanedFolders;

std::optional<FolderStamp> stampOf(const std::string& folder) {
  struct stat facts {};
  if (stat(folder.c_str(), &facts) != 0) return std::nullopt;
  return FolderStamp{facts.st_dev, facts.st_ino, facts.st_mtim};
}

void removeStaleTemporariesIfChanged(const std::string& folder) {
  const std::optional<FolderStamp> stamp = stampOf(folder);
  {
    const std::lock_guard lock(cleanedFoldersMutex);
    const auto known = cleanedFolders.find(folder);
    if (stamp && known != cleanedFolders.end() && known->second.stamp == stamp) return;
  }
  const bool isClear = clearStaleTemporaries(folder);
  const std::lock_guard lock(cleanedFoldersMutex);
  cleanedFolders[folder] = {.isClear = isClear};
}

void noteOwnChange(const std::string& folder) {
  const std::optional<FolderStamp> stamp = stampOf(folder);
  const std::lock_guard lock(cleanedFoldersMutex);
  CleanedFolder& cleaned = cleanedFolders[folder];
  cleaned.stamp = cleaned.isClear ? stamp : std::nullopt;
}

// The functions below answer 0 or an errno value.

// A new temporary beside `path`, locked. A cleaner may take the lock and remove the file between
// its making and its locking; then another is made.
int makeTemporary(const std::string& path, mode_t mode, std::string& temporary, Descriptor& file) {
  const std::string folder = folderOf(path);
  removeStaleTemporariesIfChanged(folder);
  for (int attempt = 0; attempt < 8; ++attempt) {
    temporary = appendingPathComponent(folder, temporaryName());
    file = Descriptor(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!file) return errno;
    if (flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK || errno == EINTR) continue;
      return 0;
    }
    if (isNamedBy(file, temporary)) return 0;
  }
  return EAGAIN;
}

int renameWithoutReplacing(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // Some network file systems lack the flag.
  if (currentStatus(entryAt(to), AT_SYMLINK_NOFOLLOW)) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Answers ECANCELED when `source` fails of its own accord.
int fill(const Descriptor& file, const ByteSource& source, const std::string& path,
         WriteOptions options) {
  struct stat old {};
  if (!options.isPrivate && lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    fchmod(file.get(), old.st_mode & 0777);
  }
  int failure = 0;
  const bool isMade = source([&](std::string_view bytes) {
    while (failure == 0 && !bytes.empty()) {
      const ssize_t written = write(file.get(), bytes.data(), bytes.size());
      if (written < 0 && errno != EINTR) failure = errno;
      if (written > 0) bytes.remove_prefix(written);
    }
    return failure == 0;
  });
  if (failure != 0) return failure;
  if (!isMade) return ECANCELED;
  return fsync(file.get()) == 0 ? 0 : errno;
}

// The temporary's lock must still be held here, or a cleaner could take it for a stale one.
bool putInPlace(int failure, const std::string& temporary, const std::string& path, bool replaces,
                Error* error) {
  if (failure == 0 && !replaces) failure = renameWithoutReplacing(temporary, path);
  if (failure == 0 && replaces && rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
  if (failure != 0) {
    unlink(temporary.c_str());
    return failWith(error, failure, "written", path);
  }
  syncFolder(folderOf(path));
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

void removeStaleTemporaries(const std::string& folder) {
  clearStaleTemporaries(folder);
}

FileStatusScope::FileStatusScope() {
  ++memo.depth;
}

FileStatusScope::~FileStatusScope() {
  if (--memo.depth == 0) memo.clear();
}

std::optional<FileStatus> fileStatus(const std::string& path) {
  return status(path, 0);
}

std::optional<FileStatus> linkStatus(const std::string& path) {
  return status(entryAt(path), AT_SYMLINK_NOFOLLOW);
}

std::optional<FileStatus> currentFileStatus(const std::string& path) {
  return currentStatus(path, 0);
}

std::optional<FileStatus> currentLinkStatus(const std::string& path) {
  return currentStatus(entryAt(path), AT_SYMLINK_NOFOLLOW);
}

std::optional<FileStatus> fileStatus(const Descriptor& file) {
  struct stat facts {};
  if (fstat(file.get(), &facts) != 0) return std::nullopt;
  return statusOf(facts);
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
  return mayAccess(path, R_OK);
}

bool isWritable(const std::string& path) {
  return mayAccess(path, W_OK);
}

std::optional<std::string> readFile(const std::string& path, Error* error) {
  std::string bytes;
  const int failure = readAll(path, bytes);
  if (failure == 0) return bytes;
  failWith(error, failure, "read", path);
  return std::nullopt;
}

std::optional<std::string> readTextFile(const std::string& path, Error* error) {
  auto text = readFile(path, error);
  if (!text) return std::nullopt;
  if (decodeTextInPlace(*text)) return text;
  return failEncoding(error, "a text file", path);
}

std::optional<std::string> readASCIIFile(const std::string& path, Error* error) {
  auto bytes = readFile(path, error);
  if (bytes && !isASCII(*bytes)) return failEncoding(error, "ASCII text", path);
  return bytes;
}

bool writeFile(const std::string& path, std::string_view bytes, Error* error,
               WriteOptions options) {
  return writeFile(
      path, [bytes](const ByteSink& sink) { return sink(bytes); }, error, options);
}

bool writeFile(const std::string& path, const ByteSource& source, Error* error,
               WriteOptions options) {
  std::string temporary;
  Descriptor file;
  int failure = makeTemporary(path, options.isPrivate ? 0600 : 0666, temporary, file);
  if (failure != 0) return failWith(error, failure, "written", path);
  failure = fill(file, source, path, options);
  const bool isWritten = putInPlace(failure, temporary, path, options.replaces,
                                    failure == ECANCELED ? nullptr : error);
  noteOwnChange(folderOf(path));
  noteChange();
  return isWritten;
}

bool writeSymbolicLink(const std::string& path, const std::string& destination, Error* error) {
  std::string claim;
  Descriptor file;
  int failure = makeTemporary(path, 0600, claim, file);
  if (failure != 0) return failWith(error, failure, "written", path);
  const std::string temporary = claim + std::string(kLinkSuffix);
  failure = symlink(destination.c_str(), temporary.c_str()) == 0 ? 0 : errno;
  const bool isWritten = putInPlace(failure, temporary, path, true, error);
  unlink(claim.c_str());
  noteOwnChange(folderOf(path));
  noteChange();
  return isWritten;
}

bool createDirectory(const std::string& path, Error* error) {
  std::error_code failure;
  fs::create_directories(entryAt(path), failure);
  noteChange();
  return !failure || failWith(error, failure.value(), "created", path);
}

bool moveItem(const std::string& from, const std::string& to, Error* error) {
  const int failure = renameWithoutReplacing(entryAt(from), entryAt(to));
  noteChange();
  return failure == 0 || failWith(error, failure, formatString("moved to “%@”", to), from);
}

bool setAsideAsDamaged(const std::string& path, Error* error) {
  return moveItem(path, path + ".damaged-" + makeUUID(), error);
}

bool removeItem(const std::string& path, Error* error) {
  std::error_code failure;
  const bool wasThere = fs::remove_all(entryAt(path), failure) > 0;
  noteChange();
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
