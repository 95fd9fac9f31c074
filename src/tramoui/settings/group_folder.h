#pragma once

#include <tramoui/settings/setting_group.h>

/// What the reader and the writer of a setting group's folder both know. Not for hosts.
namespace tramoui::group_folder {

inline constexpr char kMetadataFile[] = "setting-group-metadata.group";
inline constexpr char kJobActionFile[] = "setting-group-job-action.group";
inline constexpr char kDescriptionEntry[] = "description";

bool hasPlaceholder(const std::string& folder);
/// Whether the folder is that of a destination which is no longer offered.
bool isHidden(const std::string& folder);
/// Nothing when the file is missing or damaged.
std::optional<Dictionary> readMetadata(const std::string& folder, Error* error = nullptr);
/// Null, and an error, when the file is missing or damaged.
std::shared_ptr<JobAction> readJobAction(const std::string& folder, Error* error = nullptr);
/// Whether a reader that was asked for available settings only leaves this one out.
inline bool isOmitted(const Setting& setting) {
  return !setting.settingAvailable() && !setting.neverHide();
}
/// Whether the resolved `path` is `folder` or lies somewhere in it.
bool isWithin(std::string_view path, std::string_view folder);

}  // namespace tramoui::group_folder
