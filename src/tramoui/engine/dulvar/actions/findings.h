#pragma once

#include <tramoui/engine/dulvar/action.h>
#include <tramoui/platform/localization.h>

namespace dulvar {

/// The codes of `DulvarTypesErrorDomain`: errors are positive and warnings negative.
enum class Finding {
  // Any action: 1 to 19.
  NoVideoOutput = 1,
  NoAudioOutput = 2,
  NoOutputFolder = 3,
  OutputFolderMissing = 4,
  OutputFolderNotWritable = 5,

  // The simple actions: 20 to 39.
  NoRecipient = 20,
  InvalidAddress = 21,
  InvalidSegmentDuration = 22,
  UnknownSegmentFormat = 23,
  ApplicationNotFound = -20,
  NoWorkflow = 24,
  WorkflowMissing = 25,
  NoMediaOutput = 26,

  // Discs: 40 to 59.
  NoDiscRecorder = 40,
  UnknownBuildType = 41,
  UnknownDiscTemplate = 42,
  MenuFileMissing = 43,
  MenuFileUnused = -40,

  // Publishing: 60 to 79.
  UnknownPrivacy = 60,
  NoPrivacyPassword = 61,
  NoAccount = -60,
};

template <class... Arguments>
platform::Error finding(Finding code, std::string_view messageKey, const Arguments&... arguments) {
  return {DulvarTypesErrorDomain, code, platform::localizedFormat(messageKey, arguments...)};
}

/// Reports unless `folder` is one that `action` can write to.
void checkOutputFolder(const CAction& action, const std::optional<ustrel::CURL>& folder,
                       Errors& findings);

}  // namespace dulvar
