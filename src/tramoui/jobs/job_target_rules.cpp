/*
 * Finds what is wrong with a target's setting and output, and checks again when something the
 * rules read has changed. The table in rules() ties each rule to its inputs: _validate() runs the
 * table, while settingErrorsDidChange() and outputDidChange() revalidate only the readers of one
 * input. startObservingSetting() links the setting to these calls, and a new name or extension
 * rebuilds the destination URL first. A rule with nothing to report returns an empty result.
 */
#include <algorithm>

#include <tramoui/delivery/job_production.h>
#include <tramoui/job_actions/job_action_batch.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/jobs/validation_progress.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/path.h>
#include <tramoui/settings/destination_template.h>
#include <tramoui/settings/setting.h>
#include <tramoui/shared/rule_table.h>

namespace tramoui {

using namespace platform;

namespace {

/// What a target's rules read.
enum class Input : uint8_t {
  SettingErrors,
  Output,  ///< Its folder and name, and whether the batch's action chooses them.
};

/// In UTF-16 units.
constexpr size_t kLongestFileName = 255;

std::string messageAbout(std::string_view key, std::string_view path) {
  // The text takes the file's name and then its folder's name: "/out/clip.mov" gives "clip.mov"
  // and "out".
  return localizedFormat(key, lastPathComponent(path),
                         lastPathComponent(deletingLastPathComponent(path)));
}

// Otherwise there is no destination yet, or the batch's action will choose another.
bool writesToOwnDestination(const TramoJobTarget& target) {
  // A target without a job, batch or action counts as choosing its own destination, provided that
  // it has a template.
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
  // Equal text matches even when no file is there yet. Otherwise both files must exist and share
  // device and inode, which also finds hard links.
  return *source == output || (a && b && a->device == b->device && a->inode == b->inode);
}

bool overwritesSource(const TramoJobTarget& target, const std::string& output) {
  const auto job = target.container();
  if (!job) return false;
  // For such a movie the target's sourcePath() gives the underlying movie file, so it is tested
  // apart from the jobs' own source paths.
  if (job->isSourceMutableTrackMovie() && isSameFile(target.sourcePath(), output)) return true;
  // The output may also overwrite the source of another job in the same production, so all its
  // jobs are tested. Without a production only this job is.
  const auto production = job->batch();
  return std::ranges::any_of(
      production ? production->jobs() : TramoJob::List{job},
      [&](const TramoJob::Ref& other) { return isSameFile(other->sourcePath(), output); });
}

RuleResult settingErrors(TramoJobTarget& target) {
  if (!target.hasSetting()) return {};
  Errors errors = target.setting()->validationErrors();
  for (Error& error : errors) {
    // The errors come from the setting, so the target that uses it is attached to each of them
    // here.
    error = error.with(KRErrorUnderlyingObjectKey, objectAtFaultValue(&target));
  }
  return errors;
}

RuleResult folderError(TramoJobTarget& target) {
  if (!writesToOwnDestination(target)) return {};
  const auto destination = target.destinationTemplate();
  if (destination->isAutomaticWatchFolderTemplate()) return {};

  const std::string path = target.destinationPath();
  const std::string folder = deletingLastPathComponent(path);
  const auto error = [&](ErrorCode code, std::string_view messageKey) {
    return validationError(code, &target, messageAbout(messageKey, path));
  };
  // Tested before writability, so that a missing folder is reported as missing and not as
  // unwritable.
  if (!isDirectory(folder)) {
    return error(ErrorCode::OutputFolderMissing, "OutputDirectoryDoesntExistErrorMsg");
  }
  if (!isWritable(folder)) {
    return error(ErrorCode::OutputFolderNotWritable, "OutputDirectoryIsNotWritableErrorMsg");
  }
  const auto job = target.container();
  // A watch folder job's source is the folder itself. Output into it is refused both when the
  // template puts files beside the source and when the path leads there under another spelling.
  if (job && job->isWatchFolder() &&
      (destination->isSourceTemplate() || isSameFile(job->sourcePath(), folder))) {
    return error(ErrorCode::OutputFolderNotWritable, "OutputDirectoryIsSameAsWF");
  }
  return {};
}

RuleResult existingFileError(TramoJobTarget& target) {
  if (!target.setting() || !writesToOwnDestination(target)) return {};
  const std::string path = target.destinationPath();
  // One destination path can stand for several files, depending on the setting. The first one that
  // exists is reported.
  const Strings files = target.setting()->outputFilesFor(path);
  const auto existing = std::ranges::find_if(files, fileExists);
  if (existing == files.end()) return {};

  // Replacing a source file is an error, while replacing some other existing file is only a
  // warning.
  const Error error =
      overwritesSource(target, path)
          ? validationError(ErrorCode::OutputFileExists, &target,
                            messageAbout("OutputFileCollidesWithSourceFileErrorMsg", *existing))
          : validationWarning(ErrorCode::OutputFileExists, &target,
                              messageAbout("OutputFileAlreadyExistsErrorMsg", *existing));
  return error.with(kFilePathKey, *existing);
}

RuleResult nameLengthError(TramoJobTarget& target) {
  // Exactly 255 units still pass and 256 do not. A character outside the basic plane, such as most
  // emoji, counts as two.
  if (utf16Length(target.lastDestinationComponent()) <= kLongestFileName) return {};
  if (!target.hasDestinationTemplate()) return {};
  return validationError(ErrorCode::OutputNameTooLong, &target,
                         localizedString("OutputFilenameIsTooLongErrorMsg"));
}

const RuleTable<TramoJobTarget, Input>& rules() {
  using enum Input;
  // The rows are static so that they last as long as the table built from them, which is made once
  // on first use.
  static constexpr RuleRow<TramoJobTarget, Input> rows[] = {
      {"KRSettingErrorsKey", {SettingErrors}, settingErrors},
      {"KROutputDirectoryIsNotWritableErrorKey", {Output}, folderError},
      {"KROutputFileAlreadyExistsErrorKey", {Output}, existingFileError},
      {"KROutputFilenameIsTooLongErrorKey", {Output}, nameLengthError},
  };
  static const RuleTable<TramoJobTarget, Input> table(rows);
  return table;
}

}  // namespace

void TramoJobTarget::_validate(Errors& list) {
  rules().run(*this, validationResults(), list);
}

void TramoJobTarget::settingErrorsDidChange() {
  revalidate(rules().readersOf(Input::SettingErrors));
}

void TramoJobTarget::outputDidChange() {
  // Reruns the folder, existing file and name length rules, but not the one for setting errors.
  revalidate(rules().readersOf(Input::Output));
}

void TramoJobTarget::startObservingSetting() {
  // Dropping the old observations first keeps repeated calls from reacting to a setting that has
  // been replaced.
  stopObservingSetting();
  if (!setting_) return;
  // The callbacks hold a bare pointer to the target, so the observations must not outlive it.
  const auto namingDidChange = [this] {
    const auto self = retain(this);
    updateDestinationURL();
    settingErrorsDidChange();
  };
  settingObservations_ = {
      setting_->observe("name", namingDidChange),
      setting_->observe("encoderSettings.filenameExtension", namingDidChange),
      setting_->observe("validationErrors", [this] { settingErrorsDidChange(); }),
  };
}

void TramoJobTarget::resetValidationErrors() {
  const auto self = retain(this);
  // Observation stops while the setting's errors are reset, so that the reset does not call back
  // into this target halfway.
  stopObservingSetting();
  if (setting_) setting_->resetValidationErrors();
  startObservingSetting();
  ValidatedObject::resetValidationErrors();
}

std::shared_ptr<Progress> TramoJobTarget::validationProgress() {
  return setting_ ? progressOver({setting_->validationProgress()}) : progressOver({});
}

}  // namespace tramoui
