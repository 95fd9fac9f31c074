#pragma once

#include <tramoui/platform/text.h>

/// Paths as text; nothing here looks at the disk. A trailing "/" is ignored and is not kept.
namespace tramoui::platform {

std::string lastPathComponent(std::string_view path);
std::string deletingLastPathComponent(std::string_view path);
/// `component` is joined on even when it starts with "/".
std::string appendingPathComponent(std::string_view path, std::string_view component);

/// Without its dot. A name's leading dot starts no extension.
std::string pathExtension(std::string_view path);
std::string deletingPathExtension(std::string_view path);
/// An empty extension adds nothing.
std::string appendingPathExtension(std::string_view path, std::string_view extension);

/// The names along a path, after "/" for an absolute one.
Strings pathComponents(std::string_view path);
/// Whether `name` can only mean one entry of the folder that it is appended to.
bool isSinglePathComponent(std::string_view name);

}  // namespace tramoui::platform
