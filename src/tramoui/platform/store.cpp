#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <tramoui/platform/descriptor.h>
#include <tramoui/platform/format.h>
#include <tramoui/platform/internal/file_steps.h>
#include <tramoui/platform/log.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/store.h>
#include <tramoui/platform/text.h>

namespace tramoui::platform {
namespace {

namespace fs = std::filesystem;

constexpr char kJournalName[] = ".tramo-journal";
constexpr std::string_view kJournalHeader = "tramo-journal 1";
constexpr std::string_view kJournalEnd = "end";
constexpr std::string_view kStagedSuffix = ".staged";

// Links in the folders above count, so that one file has one spelling; the entry itself is kept.
std::string spelling(const std::string& path) {
  const std::string absolute = absolutePath(path);
  std::string folder = resolvedPath(folderOf(absolute));
  if (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
  return appendingPathComponent(folder, lastPathComponent(absolute));
}

bool isStagedName(std::string_view name) {
  return isTemporaryName(name, kStagedSuffix);
}

// The stores whose locks this process holds, so that a second commit on one of them from the same
// thread is told from another thread's, which waits its turn.
struct HeldLock {
  int descriptor;
  dev_t device;
  ino_t inode;
  std::thread::id thread;
};

std::mutex heldLocksMutex;
std::vector<HeldLock>& heldLocks() {
  static auto& locks = *new std::vector<HeldLock>;
  return locks;
}

// "process 1234 “name”", with ", which is stopped" where it is: it then never lets go by itself.
std::string describeProcess(const std::string& identifier) {
  std::ifstream file("/proc/" + identifier + "/stat");
  std::string facts;
  std::getline(file, facts);
  const size_t open = facts.find('(');
  const size_t close = facts.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) {
    return "process " + identifier;
  }
  const std::string name = facts.substr(open + 1, close - open - 1);
  const char state = close + 2 < facts.size() ? facts[close + 2] : '?';
  const bool isStopped = state == 'T' || state == 't';
  return formatString("process %@ “%@”%@", identifier, name, isStopped ? ", which is stopped" : "");
}

// The kernel lists each lock with the process that took it and the file's device and inode.
std::optional<std::string> holderOf(const struct stat& folder) {
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream words(line);
    std::string number, kind, mode, access, identifier, place;
    words >> number >> kind >> mode >> access >> identifier >> place;
    unsigned major = 0, minor = 0;
    unsigned long inode = 0;
    if (kind != "FLOCK" || std::sscanf(place.c_str(), "%x:%x:%lu", &major, &minor, &inode) != 3 ||
        makedev(major, minor) != folder.st_dev || inode != folder.st_ino) {
      continue;
    }
    return describeProcess(identifier);
  }
  return std::nullopt;
}

bool failBusy(Error* error, const std::string& root, const struct stat& folder) {
  const auto holder = holderOf(folder);
  const std::string text = formatString(
      "“%@” is being saved by another process%@, which kept it locked for %d seconds. Try again "
      "once that process has finished.",
      root, holder ? " (" + *holder + ")" : std::string(), StoreCommit::kLockWaitSeconds);
  return fail(error, Error(kSystemErrorDomain, EWOULDBLOCK,
                           Dictionary{{kDescriptionKey, text}, {kFilePathKey, root}}));
}

// Waits a bounded time while another process commits to the same store. Answers -1 where the file
// system has no locks; the commit then goes ahead, but nothing staged is taken for a dead commit's.
bool lockStore(const std::string& root, int& lock, Error* error) {
  Descriptor folder(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat facts {};
  if (!folder || fstat(folder.get(), &facts) != 0) return failWith(error, errno, "locked", root);
  {
    const std::lock_guard held(heldLocksMutex);
    for (const HeldLock& other : heldLocks()) {
      if (other.device == facts.st_dev && other.inode == facts.st_ino &&
          other.thread == std::this_thread::get_id()) {
        throw std::logic_error("A commit of the store in “" + root +
                               "” was begun while this thread was making another.");
      }
    }
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(StoreCommit::kLockWaitSeconds);
  for (auto pause = std::chrono::milliseconds(1); flock(folder.get(), LOCK_EX | LOCK_NB) != 0;) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      lock = -1;
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return failBusy(error, root, facts);
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(2));
  }
  // Kept open until `unlockStore`.
  lock = fcntl(folder.get(), F_DUPFD_CLOEXEC, 0);
  if (lock < 0) return failWith(error, errno, "locked", root);
  const std::lock_guard held(heldLocksMutex);
  heldLocks().push_back({lock, facts.st_dev, facts.st_ino, std::this_thread::get_id()});
  return true;
}

void unlockStore(int& lock) {
  if (lock < 0) return;
  {
    const std::lock_guard held(heldLocksMutex);
    std::erase_if(heldLocks(), [&](const HeldLock& other) { return other.descriptor == lock; });
  }
  close(lock);
  lock = -1;
}

// One step of a journal; paths are relative to the store's root.
struct Step {
  enum class Kind { Rename, Remove, RemoveFolder };
  Kind kind;
  std::string from;  // The staged file of a rename, beside its target.
  std::string path;
};

constexpr std::pair<Step::Kind, std::string_view> kStepNames[] = {
    {Step::Kind::Rename, "rename"},
    {Step::Kind::Remove, "remove"},
    {Step::Kind::RemoveFolder, "rmdir"},
};

std::string_view nameOf(Step::Kind kind) {
  return std::ranges::find(kStepNames, kind, &std::pair<Step::Kind, std::string_view>::first)
      ->second;
}

std::string encodePath(const std::string& path) {
  return percentEncode(path, "/");
}

// A journal names nothing outside its store, and renames nothing but what a commit staged.
std::optional<std::string> decodePath(std::string_view text) {
  std::string path = percentDecode(text);
  const std::vector<std::string_view> components = split(path, '/');
  const bool isInside = !path.empty() && path.find('\0') == std::string::npos &&
                        std::ranges::none_of(components, [](std::string_view component) {
                          return component.empty() || component == ".." || component == ".";
                        });
  return isInside ? std::optional(std::move(path)) : std::nullopt;
}

std::string relativeTo(const std::string& root, const std::string& path) {
  const std::string prefix = root.ends_with('/') ? root : root + "/";
  if (!path.starts_with(prefix) || path.size() == prefix.size()) {
    throw std::logic_error("“" + path + "” lies outside the store in “" + root + "”.");
  }
  return path.substr(prefix.size());
}

std::string journalText(const std::vector<Step>& steps) {
  std::string text = std::string(kJournalHeader) + "\n";
  for (const Step& step : steps) {
    text += std::string(nameOf(step.kind));
    if (step.kind == Step::Kind::Rename) text += " " + encodePath(step.from);
    text += " " + encodePath(step.path) + "\n";
  }
  return text + std::string(kJournalEnd) + "\n";
}

std::optional<std::vector<Step>> parseJournal(std::string_view text) {
  std::vector<Step> steps;
  const std::vector<std::string_view> lines = split(text, '\n');
  if (lines.size() < 3 || lines.front() != kJournalHeader || !lines.back().empty() ||
      lines[lines.size() - 2] != kJournalEnd) {
    return std::nullopt;
  }
  for (size_t index = 1; index + 2 < lines.size(); ++index) {
    const std::vector<std::string_view> words = split(lines[index], ' ');
    if (words.empty()) return std::nullopt;
    const auto known = std::ranges::find(kStepNames, words.front(),
                                         &std::pair<Step::Kind, std::string_view>::second);
    if (known == std::end(kStepNames)) return std::nullopt;
    const bool isRename = known->first == Step::Kind::Rename;
    if (words.size() != (isRename ? 3u : 2u)) return std::nullopt;
    const auto path = decodePath(words.back());
    const auto from = isRename ? decodePath(words[1]) : std::optional<std::string>("");
    if (!path || !from ||
        (isRename && (!isStagedName(lastPathComponent(*from)) ||
                      deletingLastPathComponent(*from) != deletingLastPathComponent(*path)))) {
      return std::nullopt;
    }
    steps.push_back({known->first, *from, *path});
  }
  return steps;
}

// Where a step could not be made.
struct Failure {
  int number = 0;
  std::string path;

  explicit operator bool() const { return number != 0; }
};

// The folders of a store, each reached from the store's own without following a link: a journal
// names paths inside the store, and a link there may lead anywhere.
class StoreFolders {
 public:
  explicit StoreFolders(const std::string& root)
      : root_(root), store_(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    storeFailure_ = store_ ? 0 : errno;
  }

  int storeFailure() const { return storeFailure_; }

  // The folder that holds `path`, or -1 with errno set.
  int folderOf(const std::string& path) {
    const std::string folder = deletingLastPathComponent(path);
    if (folder.empty()) return store_.get();
    if (const auto known = folders_.find(folder); known != folders_.end()) {
      errno = known->second.second;
      return known->second.first.get();
    }
    int parent = this->folderOf(folder);
    Descriptor opened(parent < 0 ? -1
                                 : openat(parent, lastPathComponent(folder).c_str(),
                                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat facts {};
    const bool isLink =
        !opened && parent >= 0 &&
        fstatat(parent, lastPathComponent(folder).c_str(), &facts, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(facts.st_mode);
    const int number = opened ? 0 : isLink ? ELOOP : errno;
    const int descriptor = opened.get();
    folders_.emplace(folder, std::pair(std::move(opened), number));
    errno = number;
    return descriptor;
  }

  std::string pathOf(const std::string& path) const { return appendingPathComponent(root_, path); }

  void syncAll() const {
    for (const auto& [path, folder] : folders_) {
      if (folder.first) fsync(folder.first.get());
    }
    if (store_) fsync(store_.get());
  }

 private:
  std::string root_;
  Descriptor store_;
  int storeFailure_ = 0;
  std::map<std::string, std::pair<Descriptor, int>> folders_;
};

bool exists(int folder, const std::string& name, struct stat& facts) {
  return fstatat(folder, name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) == 0;
}

// What keeps a step from being made, before any is: a folder reached through a link, one that
// cannot be written, a folder in a file's place.
Failure problemOfStep(StoreFolders& folders, const Step& step) {
  const int folder = folders.folderOf(step.path);
  if (folder < 0) {
    // A folder that is gone holds nothing to rename or remove.
    return errno == ENOENT ? Failure() : Failure{errno, folders.pathOf(step.path)};
  }
  if (step.kind == Step::Kind::RemoveFolder) return {};
  struct stat facts {};
  const std::string name =
      lastPathComponent(step.kind == Step::Kind::Rename ? step.from : step.path);
  if (!exists(folder, name, facts)) return {};
  if (faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    return {errno, folders.pathOf(step.path)};
  }
  struct stat target {};
  if (step.kind == Step::Kind::Rename && exists(folder, lastPathComponent(step.path), target) &&
      S_ISDIR(target.st_mode)) {
    return {EISDIR, folders.pathOf(step.path)};
  }
  return {};
}

// Each step may already have been made by a run that was killed: a staged file that is gone was
// renamed, a removal finds nothing. Nothing is removed unless every rename was made.
Failure applySteps(const std::string& root, const std::vector<Step>& steps) {
  StoreFolders folders(root);
  if (const int problem = folders.storeFailure()) return {problem, root};
  for (const Step& step : steps) {
    if (Failure problem = problemOfStep(folders, step)) return problem;
  }
  for (const Step& step : steps) {
    if (step.kind != Step::Kind::Rename) continue;
    const int folder = folders.folderOf(step.path);
    struct stat facts {};
    if (folder < 0 || !exists(folder, lastPathComponent(step.from), facts)) continue;
    if (renameat(folder, lastPathComponent(step.from).c_str(), folder,
                 lastPathComponent(step.path).c_str()) != 0) {
      const Failure failure{errno, folders.pathOf(step.path)};
      folders.syncAll();
      return failure;
    }
  }
  Failure failure;
  for (const Step& step : steps) {
    const int folder = folders.folderOf(step.path);
    if (step.kind == Step::Kind::Rename || folder < 0) continue;
    const std::string name = lastPathComponent(step.path);
    if (step.kind == Step::Kind::Remove) {
      if (unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT && errno != EISDIR &&
          !failure) {
        failure = {errno, folders.pathOf(step.path)};
      }
    } else {
      // What a store's reader could not read may still be in the folder, which then stays; an
      // empty folder that stays is no member of the store either.
      unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    }
  }
  folders.syncAll();
  return failure;
}

// Every file stays where it is, and each load and commit says so until the journal is dealt with.
bool failJournal(Error* error, const std::string& journal, std::string_view domain, int code,
                 const std::string& problem) {
  const std::string text = formatString(
      "The last save of this store stopped short, and its journal “%@” %@. Every file is left "
      "where it is, and the store cannot be loaded or saved until the journal is dealt with: let "
      "this user read it and write the folders that it names, then load the store again to finish "
      "that save, or remove the journal to keep the store as it stands.",
      journal, problem);
  return fail(error,
              Error(domain, code, Dictionary{{kDescriptionKey, text}, {kFilePathKey, journal}}));
}

bool finishJournal(const std::string& root, Error* error) {
  const std::string journal = appendingPathComponent(root, kJournalName);
  struct stat facts {};
  if (lstat(journal.c_str(), &facts) != 0) {
    if (errno == ENOENT) return true;
    return failJournal(
        error, journal, kSystemErrorDomain, errno,
        formatString("could not be read (%@)", std::generic_category().message(errno)));
  }
  Error failure;
  const auto text = S_ISREG(facts.st_mode) ? readFile(journal, &failure) : std::nullopt;
  if (!text) {
    const int code = S_ISREG(facts.st_mode) ? static_cast<int>(failure.code()) : EINVAL;
    return failJournal(
        error, journal, kSystemErrorDomain, code,
        formatString("could not be read (%@)", std::generic_category().message(code)));
  }
  const auto steps = parseJournal(*text);
  if (!steps) {
    return failJournal(error, journal, kPlatformErrorDomain,
                       static_cast<int>(PlatformError::MalformedData),
                       "is not one that this version can carry out");
  }
  if (const Failure problem = applySteps(root, *steps)) {
    return failJournal(error, journal, kSystemErrorDomain, problem.number,
                       formatString("could not be carried out (“%@”: %@)", problem.path,
                                    problem.number == ELOOP
                                        ? "a link stands in the way, which a save never follows"
                                        : std::generic_category().message(problem.number)));
  }
  if (unlink(journal.c_str()) != 0) return failWith(error, errno, "removed", journal);
  syncFolder(root);
  return true;
}

// What a commit killed before its journal had staged, and what writers killed in mid-write left.
// The folders that were made for a commit go too, when it was all that they held.
void removeStaged(const std::string& root, StoreCommit::Scope scope) {
  std::set<std::string> emptied;
  std::error_code failure;
  removeStaleTemporaries(root);
  const auto removeIfStaged = [&](const fs::directory_entry& entry) {
    std::error_code ignored;
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
      removeStaleTemporaries(entry.path());
    }
    if (!isStagedName(entry.path().filename().string())) return;
    if (unlink(entry.path().c_str()) == 0) emptied.insert(entry.path().parent_path());
  };
  if (scope == StoreCommit::Scope::Tree) {
    for (fs::recursive_directory_iterator entry(root, fs::directory_options::skip_permission_denied,
                                                failure);
         !failure && entry != end(entry); entry.increment(failure)) {
      removeIfStaged(*entry);
    }
  } else {
    for (fs::directory_iterator entry(root, failure); !failure && entry != end(entry);
         entry.increment(failure)) {
      removeIfStaged(*entry);
    }
  }
  // The deepest first.
  for (auto folder = emptied.rbegin(); folder != emptied.rend(); ++folder) {
    if (*folder != root && spelling(*folder) != spelling(root)) rmdir(folder->c_str());
  }
}

// What this process could not read, and what it saw, by spelling. A folder is seen as long as it
// is the same folder, whatever comes and goes in it.
std::mutex readMutex;
std::set<std::string>& unreadPaths() {
  static auto& paths = *new std::set<std::string>;
  return paths;
}
std::map<std::string, FileStatus>& seenPaths() {
  static auto& paths = *new std::map<std::string, FileStatus>;
  return paths;
}

std::optional<FileStatus> seenStatus(const std::string& path) {
  auto status = currentLinkStatus(path);
  if (status && status->kind == FileStatus::Kind::Directory) {
    status->size = 0;
    status->modifiedNanoseconds = 0;
  }
  return status;
}

void forgetSeen(const std::string& path) {
  const std::lock_guard lock(readMutex);
  seenPaths().erase(spelling(path));
}

// What would keep a staged file from taking its target's name once the commit is past its point of
// no return. The staged file, beside the target, shows that the folder can be written.
int problemOfTarget(const std::string& path) {
  const long longest = pathconf(folderOf(path).c_str(), _PC_NAME_MAX);
  if (lastPathComponent(path).size() > static_cast<size_t>(longest > 0 ? longest : NAME_MAX) ||
      path.size() >= PATH_MAX) {
    return ENAMETOOLONG;
  }
  struct stat facts {};
  return lstat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode) ? EISDIR : 0;
}

// Likewise for a removal.
int problemOfRemoval(const std::string& path) {
  return access(folderOf(path).c_str(), W_OK | X_OK) == 0 || errno == ENOENT ? 0 : errno;
}

// A commit follows no link inside its store: its journal could not be carried out.
bool isBehindLink(const std::string& root, const std::string& path) {
  std::string folder = root;
  const Strings components = pathComponents(relativeTo(root, path));
  for (size_t index = 0; index + 1 < components.size(); ++index) {
    folder = appendingPathComponent(folder, components[index]);
    const auto status = currentLinkStatus(folder);
    if (!status) return false;
    if (status->kind == FileStatus::Kind::Link) return true;
  }
  return false;
}

bool failBehindLink(Error* error, const std::string& root, const std::string& path) {
  const std::string text = formatString(
      "“%@” could not be changed: it lies behind a link inside the store “%@”, which a save does "
      "not follow.",
      path, root);
  return fail(error, Error(kSystemErrorDomain, ELOOP,
                           Dictionary{{kDescriptionKey, text}, {kFilePathKey, path}}));
}

}  // namespace

bool isReadFailure(const Error& error) {
  return error && error.domain() == kSystemErrorDomain && error.code() != ENOENT;
}

void noteUnread(const std::string& path) {
  const std::lock_guard lock(readMutex);
  unreadPaths().insert(spelling(path));
}

bool wasUnread(const std::string& path) {
  const std::lock_guard lock(readMutex);
  if (unreadPaths().empty()) return false;
  for (std::string entry = spelling(path); !entry.empty() && entry != "/";
       entry = deletingLastPathComponent(entry)) {
    if (unreadPaths().contains(entry)) return true;
  }
  return false;
}

void noteSeen(const std::string& path) {
  const auto status = seenStatus(path);
  const std::lock_guard lock(readMutex);
  if (status) {
    seenPaths()[spelling(path)] = *status;
  } else {
    seenPaths().erase(spelling(path));
  }
}

bool isAsSeen(const std::string& path) {
  const auto status = seenStatus(path);
  const std::lock_guard lock(readMutex);
  const auto seen = seenPaths().find(spelling(path));
  return status && seen != seenPaths().end() && seen->second == *status;
}

bool isGoneSinceSeen(const std::string& path) {
  const bool isThere = currentLinkStatus(path).has_value();
  const std::lock_guard lock(readMutex);
  return !isThere && seenPaths().contains(spelling(path));
}

bool StoreCommit::recover(const std::string& root, Scope scope, Error* error) {
  return read(root, scope, {}, error);
}

bool StoreCommit::read(const std::string& root, Scope scope, const std::function<void()>& reader,
                       Error* error) {
  StoreCommit holder(root);
  if (const auto status = currentFileStatus(root);
      status && status->kind == FileStatus::Kind::Directory) {
    if (!holder.lock(error)) return false;
    // Without the lock, a staged file may be a live commit's.
    if (holder.lock_ >= 0) removeStaged(root, scope);
  }
  if (reader) reader();
  return true;
}

StoreCommit::~StoreCommit() {
  if (!isDone_) discard();
  unlockStore(lock_);
}

bool StoreCommit::lock(Error* error) {
  if (isLocked_) return true;
  if (!createDirectory(root_, error) || !lockStore(root_, lock_, error)) return false;
  // A commit from an older run must be made before this one can write a journal of its own.
  if (!finishJournal(root_, error)) {
    unlockStore(lock_);
    return false;
  }
  isLocked_ = true;
  return true;
}

bool StoreCommit::stage(const std::string& path, Error* error,
                        const std::function<int(const std::string&)>& make) {
  if (isDone_) throw std::logic_error("A store commit was staged into after it was made.");
  relativeTo(root_, path);
  if (const int problem = problemOfTarget(path); problem != 0) {
    return failWith(error, problem, "written", path);
  }
  if (!lock(error)) return false;
  if (isBehindLink(root_, path)) return failBehindLink(error, root_, path);
  const std::string folder = folderOf(path);
  Strings missing;
  for (std::string above = folder; !above.empty() && !currentLinkStatus(above);
       above = deletingLastPathComponent(above)) {
    missing.push_back(above);
  }
  if (!createDirectory(folder, error)) return false;
  for (const std::string& made : missing) {
    madeFolders_.push_back(made);
    touchedFolders_.insert(folderOf(made));
  }

  const std::string staged = appendingPathComponent(folder, temporaryName(kStagedSuffix));
  if (const int failure = make(staged); failure != 0) {
    unlink(staged.c_str());
    return failWith(error, failure, "written", path);
  }
  dropRenameTo(path);
  std::erase(removals_, path);
  renames_.push_back({staged, path});
  touchedFolders_.insert(folder);
  return true;
}

bool StoreCommit::write(const std::string& path, std::string_view bytes, Error* error,
                        bool isPrivate) {
  return stage(path, error, [&](const std::string& staged) {
    Error failure;
    if (!writeFile(staged, bytes, &failure, {.replaces = false, .isPrivate = isPrivate})) {
      return static_cast<int>(failure.code() != 0 ? failure.code() : EIO);
    }
    // The staged file is new, so it takes on the permissions of the one that it replaces here.
    struct stat old {};
    if (!isPrivate && lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
      chmod(staged.c_str(), old.st_mode & 0777);
    }
    return 0;
  });
}

bool StoreCommit::writeSymbolicLink(const std::string& path, const std::string& destination,
                                    Error* error) {
  return stage(path, error, [&](const std::string& staged) {
    return symlink(destination.c_str(), staged.c_str()) == 0 ? 0 : errno;
  });
}

void StoreCommit::remove(const std::string& path) {
  relativeTo(root_, path);
  dropRenameTo(path);
  removals_.push_back(path);
}

void StoreCommit::dropRenameTo(const std::string& path) {
  std::erase_if(renames_, [&](const Rename& rename) {
    if (rename.target != path) return false;
    unlink(rename.staged.c_str());
    return true;
  });
}

void StoreCommit::removeFolderIfEmpty(const std::string& path) {
  relativeTo(root_, path);
  folderRemovals_.push_back(path);
}

bool StoreCommit::hasChanges() const {
  return !renames_.empty() || !removals_.empty() || !folderRemovals_.empty();
}

bool StoreCommit::commit(Error* error) {
  if (isDone_) throw std::logic_error("A store commit was made twice.");
  if (!hasChanges()) return true;
  if (!lock(error)) return false;

  std::set<std::string> targets;
  for (const Rename& rename : renames_) targets.insert(spelling(rename.target));
  std::vector<Step> steps;
  for (const Rename& rename : renames_) {
    steps.push_back(
        {Step::Kind::Rename, relativeTo(root_, rename.staged), relativeTo(root_, rename.target)});
  }
  for (const std::string& path : removals_) {
    if (targets.contains(spelling(path))) continue;
    if (isBehindLink(root_, path)) return failBehindLink(error, root_, path);
    if (const int problem = problemOfRemoval(path); problem != 0) {
      return failWith(error, problem, "removed", path);
    }
    steps.push_back({Step::Kind::Remove, "", relativeTo(root_, path)});
  }
  // The deepest first, so that a folder is empty by the time that its turn comes.
  std::ranges::sort(folderRemovals_, std::greater<>(), &std::string::size);
  for (const std::string& path : folderRemovals_) {
    steps.push_back({Step::Kind::RemoveFolder, "", relativeTo(root_, path)});
  }
  for (const std::string& folder : touchedFolders_) syncFolder(folder);

  const std::string journal = appendingPathComponent(root_, kJournalName);
  const bool isSingleRename = steps.size() == 1 && steps.front().kind == Step::Kind::Rename;
  if (!isSingleRename && !writeFile(journal, journalText(steps), error)) return false;
  isDone_ = true;
  const Failure failure = applySteps(root_, steps);
  if (!failure) {
    for (const Rename& rename : renames_) noteSeen(rename.target);
    for (const std::string& path : removals_) forgetSeen(path);
    for (const std::string& path : folderRemovals_) {
      if (!currentLinkStatus(path)) forgetSeen(path);
    }
  }
  if (failure) {
    logFormat("The commit of “%@” stopped short (“%@”: %@); its next load finishes it.", root_,
              failure.path, std::generic_category().message(failure.number));
    return true;
  }
  if (!isSingleRename && unlink(journal.c_str()) == 0) syncFolder(root_);
  return true;
}

void StoreCommit::discard() {
  for (const Rename& rename : renames_) unlink(rename.staged.c_str());
  for (const std::string& folder : madeFolders_) rmdir(folder.c_str());
  renames_.clear();
}

}  // namespace tramoui::platform
