#pragma once

#include <tramoui/platform/error.h>

/// The file system. Nothing here throws: a test that cannot be made answers no, and an operation
/// that fails gives an error of `kSystemErrorDomain` with the path under `kFilePathKey`.
namespace tramoui::platform {

class Descriptor;

struct FileStatus {
  enum class Kind { File, Directory, Link, Other };

  Kind kind = Kind::Other;
  uint64_t size = 0;
  int64_t modifiedNanoseconds = 0;
  uint64_t device = 0;
  uint64_t inode = 0;

  bool operator==(const FileStatus&) const = default;
};

/// Of what `path` leads to, and of the entry itself. Nothing when there is none.
std::optional<FileStatus> fileStatus(const std::string& path);
std::optional<FileStatus> linkStatus(const std::string& path);
/// Of the file that `file` has open.
std::optional<FileStatus> fileStatus(const Descriptor& file);

/// While one lives on a thread, the statuses of paths, and whether they may be read or written,
/// are asked of the system once: a pass that asks many times about the same files, as validation
/// does, sees one state of each, until a file is changed through this header. Scopes nest.
class FileStatusScope {
 public:
  FileStatusScope();
  ~FileStatusScope();
  FileStatusScope(const FileStatusScope&) = delete;
  FileStatusScope& operator=(const FileStatusScope&) = delete;
};

bool fileExists(const std::string& path);
bool isRegularFile(const std::string& path);
bool isDirectory(const std::string& path);
bool isSymbolicLink(const std::string& path);
bool isReadable(const std::string& path);
bool isWritable(const std::string& path);

/// Regular files only, so that a pipe or a device cannot stall the reader.
std::optional<std::string> readFile(const std::string& path, Error* error = nullptr);
/// As UTF-8, whatever encoding `decodeText` finds.
std::optional<std::string> readTextFile(const std::string& path, Error* error = nullptr);
std::optional<std::string> readASCIIFile(const std::string& path, Error* error = nullptr);

struct WriteOptions {
  /// When false, an existing entry makes the write fail with EEXIST.
  bool replaces = true;
  /// Whether only the user may read the file. Otherwise a replaced file keeps its permissions.
  bool isPrivate = false;
};

/// The one way in which files are written. Whatever happens, `path` holds its old content or all of
/// the new. A link at `path` is replaced, not written through.
bool writeFile(const std::string& path, std::string_view bytes, Error* error = nullptr,
               WriteOptions options = {});
/// Hands the content of a file to the sink piece by piece. Answers false when it cannot make all
/// of it, or when the sink took no more.
using ByteSource = std::function<bool(const ByteSink&)>;
/// The same for content that `source` makes piece by piece, so that it is never held whole. When
/// `source` fails of its own accord, the file keeps its old content and `error` is left to it.
bool writeFile(const std::string& path, const ByteSource& source, Error* error = nullptr,
               WriteOptions options = {});
/// Removes the temporaries that writers killed in mid-write left in `folder`, and nothing else:
/// never one that a live writer holds. Every write does so in its own folder.
void removeStaleTemporaries(const std::string& folder);
/// Puts a link at `path` in one step, in place of any file or link there.
bool writeSymbolicLink(const std::string& path, const std::string& destination,
                       Error* error = nullptr);

/// With its missing parents. A folder that is already there is a success.
bool createDirectory(const std::string& path, Error* error = nullptr);
/// Fails with EEXIST rather than replace anything.
bool moveItem(const std::string& from, const std::string& to, Error* error = nullptr);
/// Frees `path` by adding ".damaged-" and an identifier to the name of what is there.
bool setAsideAsDamaged(const std::string& path, Error* error = nullptr);
/// A file, a link, or a folder with all that it holds. Links are never followed.
bool removeItem(const std::string& path, Error* error = nullptr);

/// The names in a folder, sorted bytewise.
std::optional<Strings> directoryContents(const std::string& path, Error* error = nullptr);
/// What a link says, which may be relative.
std::optional<std::string> linkDestination(const std::string& path);
/// The absolute path without links, "." and "..", as far as it exists.
std::string resolvedPath(const std::string& path);
/// Against the working directory; links are left as they are.
std::string absolutePath(const std::string& path);

}  // namespace tramoui::platform
