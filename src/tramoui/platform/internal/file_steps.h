#pragma once

#include <tramoui/platform/error.h>

/// What the file writer and the store commit share: how they fail, the folder of a path, how a
/// folder is synced, and the names of temporaries.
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

}  // namespace tramoui::platform
