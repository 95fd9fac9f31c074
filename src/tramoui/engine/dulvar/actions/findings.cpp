/*
 * Checks an action's output folder from the most basic condition to the most specific, so at most
 * one finding is added for each call.
 */
#include <tramoui/engine/dulvar/actions/findings.h>
#include <tramoui/platform/files.h>

namespace dulvar {

void checkOutputFolder(const CAction& action, const std::optional<ustrel::CURL>& folder,
                       Errors& findings) {
  // No URL and a URL without a file system path both end as an empty path.
  const std::string path = folder ? folder->getFileSystemPath().value_or("") : "";
  if (path.empty()) {
    findings.push_back(finding(Finding::NoOutputFolder, "ActionHasNoFolderMsg", action.name()));
  } else if (!platform::isDirectory(path)) {
    findings.push_back(finding(Finding::OutputFolderMissing, "ActionFolderMissingMsg", path));
  } else if (!platform::isWritable(path)) {
    findings.push_back(
        finding(Finding::OutputFolderNotWritable, "ActionFolderNotWritableMsg", path));
  }
}

}  // namespace dulvar
