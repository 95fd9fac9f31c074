/*
 * Ties an action to a job and readies the job for submission. The engine job holds the action, and
 * setting one first lets the encoder settings of the job's targets adapt to it. The last step
 * before submission is finalize, which copies a source that may still change, lets the action
 * finish itself for the job and sets it again, then puts the targets in order. Locales and
 * retiming are written to caption targets after that, since they build on settings that have
 * already adapted.
 */
#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/engine/tramo/encoders/encoder_settings.h>
#include <tramoui/engine/tramo/job.h>
#include <tramoui/engine/tramo/job_target.h>
#include <tramoui/job_actions/caption_files.h>
#include <tramoui/job_actions/disc_action.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_rules.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/path.h>
#include <tramoui/settings/setting.h>

namespace tramoui {

using namespace platform;

namespace {

using Job = tramo::CJob;

// A percentage. finalize compares with it exactly and takes an equal value to mean no retiming.
constexpr double kOriginalSpeed = 100;

// Adapts the settings without leaving undo steps for changes that follow from something else. The
// settings are collected first, so that registration is turned on again for exactly those it was
// turned off for.
void refitWithoutUndo(TramoJob& job, const std::shared_ptr<JobAction>& action) {
  TramoJob::Settings settings;
  for (const auto& target : job.targets()) {
    if (target->setting()) settings.push_back(target->setting());
  }
  for (const auto& setting : settings) setting->disableUndoRegistration();
  job.updateSettingsForJobAction(action);
  for (const auto& setting : settings) setting->enableUndoRegistration();
}

// The service reads a caption file's language from its URL.
void addLocaleToOutput(TramoJobTarget& target) {
  const auto locale = Setting::localeIDForSetting(target.setting());
  ustrel::CURL url(target.destinationURL());
  // Without a locale or a usable URL the output stays as it was.
  if (!locale || !url) return;
  url.setQueryParameterValue("locale", *locale);
  // The URL comes from CURL, so it is passed on without further escaping. It is written past the
  // template and would be lost if the output URL were made anew, so this has to follow such
  // updates.
  target.setDestinationWithURL(url.getString(), false);
}

}  // namespace

void TramoJob::describeSubmission(ClassBuilder<TramoJob>& table) {
  table.property("jobAction", &Self::jobAction, &Self::setJobAction)
      .property("hasJobAction", &Self::hasJobAction)
      .property("jobActionErrors", &Self::jobActionErrors)
      .property("hasJobActionErrors", &Self::hasJobActionErrors)
      .setter("writeStatusToPlistFile", &Self::setWriteStatusToPlistFile)
      .affectedBy("hasJobAction", {"jobAction"})
      .affectedBy("jobActionErrors", {"validationErrors"})
      .affectedBy("hasJobActionErrors", {"validationErrors"});
}

bool TramoJob::hasJobAction() const {
  return read(false, [](const Job& job) { return static_cast<bool>(job.jobAction); });
}

std::shared_ptr<JobAction> TramoJob::jobAction() const {
  return read({}, [](const Job& job) {
    return job.jobAction ? JobAction::jobActionWithJobActionRef(job.jobAction) : nullptr;
  });
}

void TramoJob::setJobAction(const std::shared_ptr<JobAction>& action) {
  // Keeps the job alive while the change notices run.
  const auto self = retain(this);
  {
    const auto change = changing("jobAction");
    // An action that registers no undo must not cause undo steps in the settings either.
    if (action && !action->isUndoRegistrationEnabled()) {
      refitWithoutUndo(*this, action);
    } else {
      updateSettingsForJobAction(action);
    }
    // The action is stored after the settings have adapted but within the same change notice, so
    // observers of jobAction find both in place.
    write([&](Job& job) { job.jobAction = action ? action->jobActionRef() : nullptr; });
  }
  // The cast of a null action gives null, so clearing the action leaves the caption choice alone.
  if (dynamic_cast<JACaptionFiles*>(action.get())) setShouldSaveCaptionsAsSeparateFiles(true);
  inputsDidChange({JobInput::Action});
}

std::optional<std::string> TramoJob::jobActionAsXMLString() const {
  const auto action = jobRef()->jobAction;
  return action ? std::optional(action->toXMLString()) : std::nullopt;
}

// Writes only the engine's action: unlike setJobAction, it neither adapts the targets' settings
// nor announces a change. Absent or empty text clears the action.
void TramoJob::setJobActionWithXMLString(const std::optional<std::string>& xml) {
  write([&](Job& job) {
    job.jobAction = xml && !xml->empty() ? dulvar::IJobAction::NewFromXMLString(*xml) : nullptr;
  });
}

void TramoJob::setWriteStatusToPlistFile(bool writes) {
  const auto change = changing("writeStatusToPlistFile");
  const auto action = jobAction();
  if (action) action->setWriteStatusToPlistFile(writes);
  setJobAction(action);
}

void TramoJob::updateSettingsForJobAction(const std::shared_ptr<JobAction>& action) {
  for (const TargetRef& target : targets()) {
    // Each target has its own guarded block, and the return inside leaves only that block, so the
    // loop goes on to the next target.
    guarded(this, [&] {
      const auto setting = target->setting();
      const auto encoder = target->jobTargetRef()->encoderSettings();
      if (!setting || !encoder) return;
      const ScopedChange properties(*setting, "properties");
      const ScopedChange encoderSettings(*setting, "encoderSettings");
      // The encoder is changed directly, behind the setting's back, which is why the two scoped
      // changes above announce it. Null tells the encoder that there is no action.
      encoder->adaptTo(action ? action->jobActionRef().get() : nullptr);
    });
  }
}

void TramoJob::didChangeDeviceList() {
  const auto self = retain(this);
  if (const auto action = std::dynamic_pointer_cast<CreateDiscJobAction>(jobAction())) {
    refitWithoutUndo(*this, action);
  }
}

// Reads results that are already cached and starts no validation, so it is empty until the rules
// have run. Errors of the action come before those of the background image.
Errors TramoJob::jobActionErrors() {
  Errors errors;
  for (const std::string_view key : {job_rule::kActionKey, job_rule::kBackgroundImageKey}) {
    if (const Errors* cached = validationResults().find(key)) {
      errors.insert(errors.end(), cached->begin(), cached->end());
    }
  }
  return errors;
}

void TramoJob::copyMutableFilesForSubmission() {
  // These sources can be edited while the job waits, so the job gets a copy of its own. Others are
  // submitted in place.
  if (!isSourceMetaFile() && !isSourceImageSequence() && !isSourceMutableTrackMovie()) return;
  write([](Job& job) {
    const ustrel::CURL source = job.sourceURL;
    const std::string identifier = makeUUID();
    logFormat("UUID: %@", identifier);
    const std::string& folder = korvidCacheDirectoryPath();
    const std::string path = appendingPathExtension(
        appendingPathComponent(folder, "submission-copy-" + identifier), source.pathExtension());

    Error error;
    const auto content = readFile(source.path(), &error);
    // The steps run in order and stop at the first failure. The source URL is replaced only after
    // all of them, so a failure leaves the job on its original file.
    if (!content || !createDirectory(folder, &error) || !writeFile(path, *content, &error)) {
      return logFormat("Failed to make a copy of the metafile, will submit original, %@", error);
    }
    // The copy keeps the scheme and query of the original URL, so whatever the query says about
    // the source still applies.
    job.sourceURL = ustrel::CURL(URL::withPath(source.scheme(), path))
                        .copyAndReplaceComponents("", "", "", source.query().value_or(""));
  });
}

void TramoJob::finalize() {
  const auto self = retain(this);
  copyMutableFilesForSubmission();
  const auto action = jobAction();
  if (action) action->finalizeForJob(*this);
  // Set again because finalizeForJob may have changed the action, and the targets' settings have
  // to adapt to its final state.
  setJobAction(action);

  Targets captionTargets;
  double retiming = kOriginalSpeed;
  for (const TargetRef& target : targets()) {
    const auto setting = target->setting();
    // A target with neither a real setting nor a real template has nothing to write, so it is
    // dropped.
    if (!target->hasSetting() && !target->hasDestinationTemplate()) {
      removeTarget(target);
    } else if (setting && setting->isCaptionSetting()) {
      addLocaleToOutput(*target);
      captionTargets.push_back(target);
    } else if (setting) {
      // With several targets that are not for captions, the last one decides the retiming.
      retiming = setting->encoderSettings()->retimingPercentage();
    }
  }
  // Caption files follow the retimed video.
  if (retiming == kOriginalSpeed) return;
  // A second loop, because a caption target may stand before the video target whose retiming it
  // takes. A video at 200 gives each caption target 200.
  for (const TargetRef& target : captionTargets) {
    target->encoderSettings()->setRetimingPercentage(retiming);
  }
}

}  // namespace tramoui
