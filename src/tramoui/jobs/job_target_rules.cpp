#include <algorithm>

#include <tramoui/delivery/job_production.h>
#include <tramoui/job_actions/job_action_batch.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/jobs/validation_progress.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/path.h>
#include <tramoui/settings/destination_template.h>
#include <tramoui/settings/setting.h>

namespace tramoui {
namespace {

constexpr std::string_view kSettingKey = "KRSettingErrorsKey";
constexpr std::string_view kFolderKey = "KROutputDirectoryIsNotWritableErrorKey";
constexpr std::string_view kFileKey = "KROutputFileAlreadyExistsErrorKey";
constexpr std::string_view kNameKey = "KROutputFilenameIsTooLongErrorKey";

/// In UTF-16 units.
constexpr size_t kLongestFileName = 255;

std::string messageAbout(std::string_view key, std::string_view path) {
  return localizedFormat(key, lastPathComponent(path),
                         lastPathComponent(deletingLastPathComponent(path)));
}

// Otherwise there is no destination yet, or the batch's action will choose another.
bool writesToOwnDestination(const TramoJobTarget& target) {
  const auto job = target.container();
  const auto batch = job ? job->containingBatch() : nullptr;
  const auto action = batch ? batch->jobActionBatch() : nullptr;
  return target.hasDestinationTemplate() && !(action && action->isImplicitTargetOutput());
}

// Links and other spellings of a path do not save a file from being overwritten.
bool isSameFile(const std::optional<std::string>& source, const std::string& output) {
  if (!source) return false;
  const auto a = fileStatus(*source);
  const auto b = fileStatus(output);
  return *source == output || (a && b && a->device == b->device && a->inode == b->inode);
}

bool overwritesSource(const TramoJobTarget& target, const std::string& output) {
  const auto job = target.container();
  if (!job) return false;
  if (job->isSourceMutableTrackMovie() && isSameFile(target.sourcePath(), output)) return true;
  const auto production = job->batch();
  return std::ranges::any_of(
      production ? production->jobs() : TramoJob::List{job},
      [&](const TramoJob::Ref& other) { return isSameFile(other->sourcePath(), output); });
}

RuleResult settingErrors(const TramoJobTarget& target) {
  if (!target.hasSetting()) return {};
  Errors errors = target.setting()->validationErrors();
  for (Error& error : errors) {
    error = error.with(KRErrorUnderlyingObjectKey, objectAtFaultValue(&target));
  }
  return errors;
}

RuleResult folderError(const TramoJobTarget& target) {
  if (!writesToOwnDestination(target)) return {};
  const auto destination = target.destinationTemplate();
  if (destination->isAutomaticWatchFolderTemplate()) return {};

  const std::string path = target.destinationPath();
  const std::string folder = deletingLastPathComponent(path);
  const auto error = [&](ErrorCode code, std::string_view messageKey) {
    return validationError(code, &target, messageAbout(messageKey, path));
  };
  if (!isDirectory(folder)) {
    return error(ErrorCode::OutputFolderMissing, "OutputDirectoryDoesntExistErrorMsg");
  }
  if (!isWritable(folder)) {
    return error(ErrorCode::OutputFolderNotWritable, "OutputDirectoryIsNotWritableErrorMsg");
  }
  const auto job = target.container();
  if (job && job->isWatchFolder() &&
      (destination->isSourceTemplate() || isSameFile(job->sourcePath(), folder))) {
    return error(ErrorCode::OutputFolderNotWritable, "OutputDirectoryIsSameAsWF");
  }
  return {};
}

RuleResult existingFileError(const TramoJobTarget& target) {
  if (!target.setting() || !writesToOwnDestination(target)) return {};
  const std::string path = target.destinationPath();
  const Strings files = target.setting()->outputFilesFor(path);
  const auto existing = std::ranges::find_if(files, fileExists);
  if (existing == files.end()) return {};

  const Error error =
      overwritesSource(target, path)
          ? validationError(ErrorCode::OutputFileExists, &target,
                            messageAbout("OutputFileCollidesWithSourceFileErrorMsg", *existing))
          : validationWarning(ErrorCode::OutputFileExists, &target,
                              messageAbout("OutputFileAlreadyExistsErrorMsg", *existing));
  return error.with(kFilePathKey, *existing);
}

RuleResult nameLengthError(const TramoJobTarget& target) {
  if (utf16Length(target.lastDestinationComponent()) <= kLongestFileName) return {};
  if (!target.hasDestinationTemplate()) return {};
  return validationError(ErrorCode::OutputNameTooLong, &target,
                         localizedString("OutputFilenameIsTooLongErrorMsg"));
}

}  // namespace

void TramoJobTarget::_validate(Errors& list) {
  AddTestResults(validationResults(), list, kSettingKey, [&] { return settingErrors(*this); });
  AddTestResults(validationResults(), list, kFolderKey, [&] { return folderError(*this); });
  AddTestResults(validationResults(), list, kFileKey, [&] { return existingFileError(*this); });
  AddTestResults(validationResults(), list, kNameKey, [&] { return nameLengthError(*this); });
}

void TramoJobTarget::settingErrorsDidChange() {
  revalidate({kSettingKey});
}

void TramoJobTarget::outputDidChange() {
  revalidate({kFolderKey, kFileKey, kNameKey});
}

void TramoJobTarget::startObservingSetting() {
  stopObservingSetting();
  if (!setting_) return;
  const auto namingDidChange = [this] {
    const auto self = retain(this);
    updateDestinationURL();
    settingErrorsDidChange();
  };
  settingObservations_.push_back(setting_->observe("name", namingDidChange));
  settingObservations_.push_back(
      setting_->observe("encoderSettings.filenameExtension", namingDidChange));
  settingObservations_.push_back(
      setting_->observe("validationErrors", [this] { settingErrorsDidChange(); }));
}

void TramoJobTarget::resetValidationErrors() {
  const auto self = retain(this);
  stopObservingSetting();
  if (setting_) setting_->resetValidationErrors();
  startObservingSetting();
  ValidatedObject::resetValidationErrors();
}

std::shared_ptr<Progress> TramoJobTarget::validationProgress() {
  return setting_ ? progressOver({setting_->validationProgress()}) : progressOver({});
}

}  // namespace tramoui
