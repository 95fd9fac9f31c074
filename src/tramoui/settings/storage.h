#pragma once

#include <tramoui/platform/archive.h>
#include <tramoui/shared/base.h>

/// What the classes of this folder share about files and archives. Not for hosts.
namespace tramoui {

/// Writes `xml` and logs a failure as one of `writer`'s `operation`. Nothing, which is what a
/// failed engine answers, fails too and leaves the file as it is.
bool writeXMLFile(const std::optional<std::string>& xml, const std::string& path, Error* error,
                  const Object& writer, std::string_view operation);

/// Korvid's folder under application support, which is created on the way; the folder itself is
/// not. Nothing, and an error, when that fails.
std::optional<std::string> applicationFolder(Error* error);

/// The one spelling of a folder's entry: links are resolved on the way to it, but not in it.
std::string entryPath(const std::string& path);

void encodeClassVersion(Archiver& coder);
/// Logs that `decoded` comes from an archive too old to read when it has none.
bool hasClassVersion(const Unarchiver& coder, const Object& decoded);

}  // namespace tramoui
