#pragma once

#include <tramoui/platform/error.h>
#include <tramoui/platform/files.h>

/// What the file writer and the store commit share: how they fail, the folder of a path, how a
/// folder is synced, the names of temporaries, and statuses as they are now.
namespace tramoui::platform {

/// An error of `kSystemErrorDomain` for `path`, saying that it could not be `verb` ("written").
/// Answers false.
bool failWith(Error* error, int number, std::string_view verb, const std::string& path);

/// The folder that holds `path`; "." for a bare name.
std::string folderOf(const std::string& path);

/// So that the names made and removed in `folder` last. Answers 0 or an errno value.
int syncFolder(const std::string& folder);

/// Temporaries are hidden, and of a length that does not grow with the name that they are to take:
/// ".tramo-", an identifier and a suffix of their kind.
std::string temporaryName(std::string_view suffix = {});
/// Whether `name` is such a temporary's, with exactly that suffix.
bool isTemporaryName(std::string_view name, std::string_view suffix = {});

/// As `fileStatus` and `linkStatus`, asked of the system even within a `FileStatusScope`: a commit
/// must see each change that it and other processes make.
std::optional<FileStatus> currentFileStatus(const std::string& path);
std::optional<FileStatus> currentLinkStatus(const std::string& path);

}  // namespace tramoui::platform
