/*
 * Shared file and archive helpers: writing XML with a logged failure, finding the application's
 * folder, spelling paths uniformly, and marking archives with a class version that decoding
 * checks.
 */
#include <tramoui/platform/files.h>
#include <tramoui/platform/folders.h>
#include <tramoui/platform/path.h>
#include <tramoui/settings/storage.h>

namespace tramoui {

using namespace platform;

bool writeXMLFile(const std::optional<std::string>& xml, const std::string& path, Error* error,
                  const Object& writer, std::string_view operation) {
  // Kept locally so that the log has a description even when the caller passes no `error`.
  Error failure;
  if (!xml) {
    failure = {kPlatformErrorDomain, PlatformError::NotEncodable,
               localizedString("NothingToWriteMsg")};
  } else if (writeFile(path, *xml, &failure)) {
    return true;
  }
  logFormat("-[%@ %@]: unable to write to path \"%@\". %@", writer.className(), operation, path,
            failure.localizedDescription());
  return fail(error, failure);
}

std::optional<std::string> applicationFolder(Error* error) {
  const std::string support = applicationSupportDirectory();
  if (!createDirectory(support, error)) return std::nullopt;
  return appendingPathComponent(support, "Korvid");
}

std::string entryPath(const std::string& path) {
  // If `/a/link` leads to `/b`, then `/a/link/x` becomes `/b/x`. The last component is put back
  // unresolved, so an entry that is itself a link keeps its own name.
  return appendingPathComponent(resolvedPath(deletingLastPathComponent(absolutePath(path))),
                                lastPathComponent(path));
}

void encodeClassVersion(Archiver& coder) {
  coder.encode(1, "classVersion");
}

bool hasClassVersion(const Unarchiver& coder, const Object& decoded) {
  // Any version above 0 passes; `encodeClassVersion` writes 1.
  if (coder.decodeInteger("classVersion") > 0) return true;
  logFormat("-[%@ %@]: Attempted to decode deprecated version of the %@ object.",
            decoded.className(), "initWithCoder", decoded.className());
  return false;
}

}  // namespace tramoui
