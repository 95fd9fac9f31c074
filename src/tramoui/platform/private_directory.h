#pragma once

#include <tramoui/platform/error.h>

/// Folders that nobody but the user can enter. Each is created by asking for it, and refused when
/// what is in its place is a link, somebody else's, or open to others.
namespace tramoui::platform {

/// For files that are made to be looked at and thrown away.
std::optional<std::string> privateTemporaryDirectory(Error* error = nullptr);
/// For what the user's running processes share.
std::optional<std::string> privateRuntimeDirectory(Error* error = nullptr);

}  // namespace tramoui::platform
