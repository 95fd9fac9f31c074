#pragma once

#include <functional>
#include <set>

#include <tramoui/platform/files.h>

/// Stores of many files, which change as a whole: the setting library, the destination templates,
/// a defaults domain. A commit writes every new file under a temporary name beside the one that it
/// is to take, then one journal that lists what goes where, then renames and removes; a reader that
/// finds a journal finishes it first. [architecture.md] has the journal's design.
namespace tramoui::platform {

/// Whether a read that failed did so before the whole file was in: the file may be sound, so it
/// must not be taken for damage, moved, replaced or deleted.
bool isReadFailure(const Error& error);

/// Notes that a store's reader could not read `path`, a file or a folder. Nothing that the process
/// did not read is its to delete: no later commit in this process removes it or what it holds.
void noteUnread(const std::string& path);
/// Whether `path`, or a folder that holds it, could not be read when its store was loaded.
bool wasUnread(const std::string& path);

/// Notes what stands at `path` as this process read it; a commit notes what it puts in place
/// itself. A save may remove only what its process saw and no longer holds: a file or folder that
/// another process made, or replaced since, is that process's.
void noteSeen(const std::string& path);
/// Whether the same file or folder still stands at `path` as this process last read or wrote
/// there, unchanged.
bool isAsSeen(const std::string& path);
/// Whether this process saw something at `path` that is gone, and did not remove it itself: another
/// process did, and a save of what this one did not change must not bring it back.
bool isGoneSinceSeen(const std::string& path);

class StoreCommit {
 public:
  enum class Scope { Folder, Tree };

  /// Brings the store in `root` (and with `Scope::Tree` in its folders) to a whole state before it
  /// is read: finishes the journal that a killed commit left, and removes what a commit killed
  /// before its journal had staged. A journal that cannot be read, parsed or carried out leaves
  /// every file where it is and fails with an error that names it; so does every commit until it
  /// is dealt with.
  static bool recover(const std::string& root, Scope scope = Scope::Tree, Error* error = nullptr);
  /// Recovers and then runs `reader` under the store's lock, so that it sees the store as it was
  /// before or after any other process's commit, never in between. Without recovery, no reader.
  static bool read(const std::string& root, Scope scope, const std::function<void()>& reader,
                   Error* error = nullptr);

  /// How long a load or a commit waits for another process that holds the store's lock.
  static constexpr int kLockWaitSeconds = 5;

  /// The store's files lie in `root` or below it.
  explicit StoreCommit(std::string root) : root_(std::move(root)) {}
  /// What was staged and not committed is removed, with the folders that were made for it.
  ~StoreCommit();
  StoreCommit(const StoreCommit&) = delete;
  StoreCommit& operator=(const StoreCommit&) = delete;

  /// Writes `bytes` at once under a temporary name beside `path`; the commit puts it in place. A
  /// replaced file keeps its permissions unless `isPrivate`.
  bool write(const std::string& path, std::string_view bytes, Error* error = nullptr,
             bool isPrivate = false);
  bool writeSymbolicLink(const std::string& path, const std::string& destination,
                         Error* error = nullptr);
  /// The file or link at `path` goes with the commit; a folder only if nothing is left in it then.
  /// Of a write and a removal of one path, the later counts.
  void remove(const std::string& path);
  void removeFolderIfEmpty(const std::string& path);

  /// Takes the store's lock and finishes what an older commit left, as every staging does first:
  /// from then until the commit is made or dropped, no other process changes the store, so what
  /// the caller reads is what this commit changes. Fails after `kLockWaitSeconds` with an error
  /// that says which process holds the lock. A second commit on one store from the thread that
  /// holds it is a programming error.
  bool lock(Error* error = nullptr);

  bool hasChanges() const;
  /// Makes every staged change, or none: the journal is the commit point. A failure after it is
  /// finished by the next commit or load of the store, so the answer is yes from then on. A commit
  /// that only writes one file needs no journal: the rename of that file is its commit point.
  bool commit(Error* error = nullptr);

 private:
  struct Rename {
    std::string staged;
    std::string target;
  };

  bool stage(const std::string& path, Error* error,
             const std::function<int(const std::string&)>& make);
  void dropRenameTo(const std::string& path);
  void discard();

  std::string root_;
  int lock_ = -1;
  bool isLocked_ = false;
  bool isDone_ = false;
  std::vector<Rename> renames_;
  Strings removals_;
  Strings folderRemovals_;
  Strings madeFolders_;
  std::set<std::string> touchedFolders_;
};

}  // namespace tramoui::platform
