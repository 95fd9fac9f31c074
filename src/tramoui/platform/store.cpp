#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tramoui/platform/descriptor.h>
#include <tramoui/platform/format.h>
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
constexpr std::string_view kStagedPrefix = ".tramo-";
constexpr std::string_view kStagedSuffix = ".staged";

bool failWith(Error* error, int number, std::string_view verb, const std::string& path) {
  const std::string text = formatString("“%@” could not be %@: %@.", path, verb,
                                        std::generic_category().message(number));
  return fail(error, Error(kSystemErrorDomain, number,
                           Dictionary{{kDescriptionKey, text}, {kFilePathKey, path}}));
}

std::string folderOf(const std::string& path) {
  const std::string folder = deletingLastPathComponent(path);
  return folder.empty() ? "." : folder;
}

// Links in the folders above count, so that one file has one spelling; the entry itself is kept.
std::string spelling(const std::string& path) {
  const std::string absolute = absolutePath(path);
  std::string folder = resolvedPath(folderOf(absolute));
  if (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
  return appendingPathComponent(folder, lastPathComponent(absolute));
}

void syncFolder(const std::string& folder) {
  const Descriptor descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (descriptor) fsync(descriptor.get());
}

bool isStagedName(std::string_view name) {
  if (!name.starts_with(kStagedPrefix) || !name.ends_with(kStagedSuffix)) return false;
  name.remove_prefix(kStagedPrefix.size());
  name.remove_suffix(kStagedSuffix.size());
  return name.size() == 36 && std::ranges::all_of(name, [](char character) {
           return character == '-' || std::isxdigit(static_cast<unsigned char>(character));
         });
}

// Blocks while another process commits to the same store. Answers -1 where the file system has no
// locks; the commit then goes ahead, but nothing staged is taken for a dead commit's.
int lockStore(const std::string& root) {
  const int folder = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return -1;
  while (flock(folder, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    close(folder);
    return -1;
  }
  return folder;
}

void unlockStore(int& lock) {
  if (lock >= 0) close(lock);
  lock = -1;
}

// One step of a journal; paths are relative to the store's root.
struct Step {
  enum class Kind { Rename, Remove, RemoveFolder };
  Kind kind;
  std::string from;  // The staged file of a rename.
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
  const Strings components = pathComponents(path);
  const bool isInside = !path.empty() && !path.starts_with('/') &&
                        path.find('\0') == std::string::npos &&
                        std::ranges::none_of(components, [](const std::string& component) {
                          return component == ".." || component == ".";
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
    if (!path || !from || (isRename && !isStagedName(lastPathComponent(*from)))) {
      return std::nullopt;
    }
    steps.push_back({known->first, *from, *path});
  }
  return steps;
}

// Each step may already have been made by a run that was killed: a staged file that is gone was
// renamed, a removal finds nothing. Answers 0 or an errno value.
int applySteps(const std::string& root, const std::vector<Step>& steps) {
  std::set<std::string> folders;
  int failure = 0;
  for (const Step& step : steps) {
    const std::string path = appendingPathComponent(root, step.path);
    folders.insert(folderOf(path));
    int result = 0;
    switch (step.kind) {
      case Step::Kind::Rename: {
        const std::string from = appendingPathComponent(root, step.from);
        struct stat facts {};
        if (lstat(from.c_str(), &facts) == 0 && rename(from.c_str(), path.c_str()) != 0) {
          result = errno;
        }
        break;
      }
      case Step::Kind::Remove:
        if (unlink(path.c_str()) != 0 && errno != ENOENT && errno != EISDIR) result = errno;
        break;
      case Step::Kind::RemoveFolder:
        // What a store's reader could not read may still be in the folder, which then stays; an
        // empty folder that stays is no member of the store either.
        rmdir(path.c_str());
        break;
    }
    if (failure == 0) failure = result;
  }
  for (const std::string& folder : folders) syncFolder(folder);
  return failure;
}

// A journal that does not parse is set aside and counts as none.
bool finishJournal(const std::string& root, Error* error) {
  const std::string journal = appendingPathComponent(root, kJournalName);
  struct stat facts {};
  if (lstat(journal.c_str(), &facts) != 0) {
    return errno == ENOENT || failWith(error, errno, "read", journal);
  }
  Error failure;
  const auto text = readFile(journal, &failure);
  if (!text) return fail(error, failure);
  const auto steps = parseJournal(*text);
  if (!steps) {
    logFormat("The journal “%@” is damaged and was set aside.", journal);
    return setAsideAsDamaged(journal, error);
  }
  if (const int problem = applySteps(root, *steps); problem != 0) {
    return failWith(error, problem, "finished", journal);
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

std::mutex unreadMutex;
std::set<std::string>& unreadPaths() {
  static auto& paths = *new std::set<std::string>;
  return paths;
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

}  // namespace

bool isReadFailure(const Error& error) {
  return error && error.domain() == kSystemErrorDomain && error.code() != ENOENT;
}

void noteUnread(const std::string& path) {
  const std::lock_guard lock(unreadMutex);
  unreadPaths().insert(spelling(path));
}

bool wasUnread(const std::string& path) {
  const std::lock_guard lock(unreadMutex);
  if (unreadPaths().empty()) return false;
  for (std::string entry = spelling(path); !entry.empty() && entry != "/";
       entry = deletingLastPathComponent(entry)) {
    if (unreadPaths().contains(entry)) return true;
  }
  return false;
}

bool StoreCommit::recover(const std::string& root, Scope scope, Error* error) {
  if (!isDirectory(root)) return true;
  int lock = lockStore(root);
  const bool isFinished = finishJournal(root, error);
  // Without the lock, a staged file may be a live commit's.
  if (isFinished && lock >= 0) removeStaged(root, scope);
  unlockStore(lock);
  return isFinished;
}

StoreCommit::~StoreCommit() {
  if (!isDone_) discard();
  unlockStore(lock_);
}

bool StoreCommit::begin(Error* error) {
  if (isBegun_) return true;
  if (!createDirectory(root_, error)) return false;
  lock_ = lockStore(root_);
  // A commit from an older run must be made before this one can write a journal of its own.
  if (!finishJournal(root_, error)) {
    unlockStore(lock_);
    return false;
  }
  isBegun_ = true;
  return true;
}

bool StoreCommit::stage(const std::string& path, Error* error,
                        const std::function<int(const std::string&)>& make) {
  if (isDone_) throw std::logic_error("A store commit was staged into after it was made.");
  relativeTo(root_, path);
  if (const int problem = problemOfTarget(path); problem != 0) {
    return failWith(error, problem, "written", path);
  }
  if (!begin(error)) return false;
  const std::string folder = folderOf(path);
  Strings missing;
  for (std::string above = folder; !above.empty() && !linkStatus(above);
       above = deletingLastPathComponent(above)) {
    missing.push_back(above);
  }
  if (!createDirectory(folder, error)) return false;
  for (const std::string& made : missing) {
    madeFolders_.push_back(made);
    touchedFolders_.insert(folderOf(made));
  }

  const std::string staged = appendingPathComponent(
      folder, std::string(kStagedPrefix) + makeUUID() + std::string(kStagedSuffix));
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
  if (!begin(error)) return false;

  std::set<std::string> targets;
  for (const Rename& rename : renames_) targets.insert(spelling(rename.target));
  std::vector<Step> steps;
  for (const Rename& rename : renames_) {
    steps.push_back(
        {Step::Kind::Rename, relativeTo(root_, rename.staged), relativeTo(root_, rename.target)});
  }
  for (const std::string& path : removals_) {
    if (targets.contains(spelling(path))) continue;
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
  if (const int failure = applySteps(root_, steps); failure != 0) {
    logFormat("The commit of “%@” stopped short (%@); its next load finishes it.", root_,
              std::generic_category().message(failure));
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
