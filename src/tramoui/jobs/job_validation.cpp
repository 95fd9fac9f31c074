#include <tramoui/captions/caption_set.h>
#include <tramoui/engine/tramo/encoders/encoder_settings.h>
#include <tramoui/engine/tramo/job.h>
#include <tramoui/engine/tramo/job_target.h>
#include <tramoui/job_actions/simple_actions.h>
#include <tramoui/jobs/job_rules.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/jobs/validation_progress.h>
#include <tramoui/platform/path.h>
#include <tramoui/settings/setting.h>

namespace tramoui {

using namespace platform;

namespace {

using Job = tramo::CJob;

/// The name of the delegate's class follows.
constexpr std::string_view kDelegatePrefix = "KR_delegateErrorKey_";

}  // namespace

const RuleTable<TramoJob, JobInput>& job_rule::table() {
  static const RuleTable<TramoJob, JobInput> rules(kRows);
  return rules;
}

RuleResult job_rule::actionErrors(TramoJob& job) {
  return job.validateJobActionForSubmit();
}

RuleResult job_rule::outputInWatchedFolder(TramoJob& job) {
  return job._validateJobActionForSource();
}

// The rules that read the targets, and two keys that belong to no rule any more.
std::span<const std::string_view> KRTargetRelatedKeys() {
  static const std::vector<std::string_view>& keys = *new std::vector<std::string_view>([] {
    const auto& readers = job_rule::table().readersOf(JobInput::Targets);
    std::vector<std::string_view> all(readers.begin(), readers.end());
    all.insert(all.end(), {"KRHDRMetadataIncompatibleOutputCodecErrorsKey",
                           "KRCinematicVideoBigSurWarningKey"});
    return all;
  }());
  return keys;
}

void TramoJob::inputsDidChange(std::initializer_list<JobInput> changed) {
  forgetResultsOf(changed);
  validate();
}

void TramoJob::forgetResultsOf(std::initializer_list<JobInput> changed) {
  job_rule::table().forget(changed, validationResults());
}

void TramoJob::describeValidation(ClassBuilder<TramoJob>& table) {
  table.property("validationDelegate", &Self::validationDelegate, &Self::setValidationDelegate);
}

void TramoJob::setValidationDelegate(const ObjectRef& delegate) {
  assign("validationDelegate", validationDelegate_, delegate);
}

void TramoJob::_validate(Errors& list) {
  const ObjectRef delegate = validationDelegate();
  if (auto* asked = dynamic_cast<JobValidationDelegate*>(delegate.get())) {
    AddTestResults(validationResults(), list,
                   std::string(kDelegatePrefix).append(delegate->className()),
                   [&] { return asked->additionalValidationErrors(); });
  }
  job_rule::table().run(*this, validationResults(), list);
}

void TramoJob::resetValidationErrors() {
  const auto self = retain(this);
  stopObservingTargets();
  const CaptionSets sets = captionSets();
  stopObservingCaptionSets();
  for (const CaptionSetRef& set : sets) set->resetValidationErrors();
  for (const TargetRef& target : targets()) target->resetValidationErrors();
  startObservingCaptionSets();
  startObservingTargets(targets());
  ValidatedObject::resetValidationErrors();
}

std::shared_ptr<Progress> TramoJob::validationProgress() {
  std::vector<std::shared_ptr<Progress>> parts;
  for (const TargetRef& target : targets()) parts.push_back(target->validationProgress());
  for (const CaptionSetRef& set : captionSets()) parts.push_back(set->validationProgress());
  return progressOver(parts);
}

Errors TramoJob::validateJobActionForSubmit() {
  return read({}, [&](const Job& job) {
    const auto action = job.jobAction;
    if (!action) return Errors();
    action->isWatchFolder = isWatchFolder();
    Errors errors = remakeEngineErrors(action->validate(job), this);
    for (Error& error : validateTargetSettings()) errors.push_back(std::move(error));
    return errors;
  });
}

Errors TramoJob::validateTargetSettings() {
  return read({}, [&](const Job& job) {
    Errors errors;
    const auto action = job.jobAction;
    for (const TargetRef& target : action ? targets() : Targets()) {
      const auto encoder = target->jobTargetRef()->encoderSettings();
      if (!encoder) continue;
      for (Error& error : remakeEngineErrors(encoder->validate(*action), target.get())) {
        errors.push_back(std::move(error));
      }
      if (const auto setting = target->setting()) setting->setModified(true);
    }
    return errors;
  });
}

// A package written into the watched folder would be taken for a new source.
Errors TramoJob::_validateJobActionForSource() {
  const auto action = std::dynamic_pointer_cast<VODJobAction>(jobAction());
  const auto output = action && isWatchFolder() ? action->outputURL() : std::nullopt;
  if (!output || deletingLastPathComponent(output->path()) != sourcePath()) return {};
  return {validationError(ErrorCode::SourceNotUsable, this,
                          localizedString("HLSJobActionOutputIsSameAsWF"))};
}

}  // namespace tramoui
