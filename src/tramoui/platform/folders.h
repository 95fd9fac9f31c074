#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <tramoui/platform/error.h>

/// Where things live, by the XDG conventions. None of these folders is created by asking for it.
namespace tramoui::platform {

std::string homeDirectory();
std::string applicationSupportDirectory();
std::string configurationDirectory();
std::string cachesDirectory();
std::string temporaryDirectory();
std::string desktopDirectory();
std::string moviesDirectory();

/// A file or folder among the library's resources, in the source tree or where it is installed.
std::string resourcePath(std::string_view name = {});
/// Where they were looked for, when none were found. It is logged once, when they are first needed.
std::optional<Error> resourcesError();

/// With the home folder in place of a leading "~".
std::string expandingTilde(std::string_view path);

}  // namespace tramoui::platform
