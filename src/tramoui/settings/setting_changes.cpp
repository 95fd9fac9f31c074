/*
 * Carries a change of a setting's encoder settings, whether replaced whole, edited in place or
 * adapted to a job's source, through to the engine object, the cached summary and the validation
 * results. Replacing writes to the engine first and swaps the owned object once that has worked;
 * edits in place are bracketed by a nesting counter. Both then adapt to the job and report which
 * inputs changed, so that the rule table forgets the results resting on them before it validates
 * again.
 */
#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/encoder_settings/video_media_encoder_settings.h>
#include <tramoui/engine/dulvar/file_support.h>
#include <tramoui/engine/tramo/job.h>
#include <tramoui/engine/tramo/media_extended.h>
#include <tramoui/engine/ustrel/media/media_factory.h>
#include <tramoui/jobs/job.h>
#include <tramoui/settings/setting_engine.h>

namespace tramoui {

using namespace platform;

using namespace setting_engine;

void Setting::setEncoderSettings(std::shared_ptr<KREncoderSettings> encoderSettings) {
  requireParameter(encoderSettings != nullptr, "encoderSettings != nil");
  const auto change = changing("encoderSettings");
  if (encoderSettings == encoderSettings_) return;
  // The engine comes first: if this write fails, the old encoder settings stay adopted and
  // observed, and still match what the engine holds.
  if (!write([&](Core& core) { core.setEncoder(encoderSettings->encoderSettingsRef()); })) return;

  adoptEncoderSettings(std::move(encoderSettings));
  readableString_.reset();
  // Must follow the adoption, since it resets the validation errors of whatever encoderSettings_
  // points to.
  _updateForJob(job());
  inputsDidChange({Input::Encoder});
  // Last, so that the resets and checks above don't come back through the observer.
  startObservingEncoderSettings();
}

// Leaves the observation stopped; the caller starts it again when the new object is ready. The
// argument must not be null, as it is used right after the move.
void Setting::adoptEncoderSettings(std::shared_ptr<KREncoderSettings> encoderSettings) {
  stopObservingEncoderSettings();
  // Another setting may have taken the old ones meanwhile.
  if (encoderSettings_ && encoderSettings_->setting().get() == this) {
    encoderSettings_->setSetting(nullptr);
  }
  encoderSettings_ = std::move(encoderSettings);
  encoderSettings_->setSetting(retain(this));
}

void Setting::startObservingEncoderSettings() {
  encoderErrorsObservation_ = encoderSettings_->observe(
      "validationErrors", [this] { inputsDidChange({Input::EncoderErrors}); });
}

void Setting::willChangeEncoderSettings() {
  // Nested edits announce once. With two levels the count goes 0, 1, 2 and back, and just the step
  // from 0 to 1 announces; the matching notice comes from the call that finds 1.
  if (willChangeEncoderSettingsCount_++ == 0) willChangeValueForKey("encoderSettings");
}

void Setting::didChangeEncoderSettings() {
  if (willChangeEncoderSettingsCount_ == 0) {
    logLine("-didChangeEncoderSettings called without a prior call to -willChangeEncoderSettings");
    return;
  }
  // Observers run below, and one of them may let go of the last other reference.
  const auto self = retain(this);
  // The count stays at 1 during this work and drops afterwards, so an edit that an observer opens
  // and closes meanwhile counts as nested and announces nothing.
  if (willChangeEncoderSettingsCount_ == 1) {
    readableString_.reset();  // Observers of the change read the summary.
    _updateForJob(job());
    inputsDidChange({Input::Parameters});
    didChangeValueForKey("encoderSettings");
    setModified(true);
    resetValidationErrors();
  }
  if (willChangeEncoderSettingsCount_ > 0) --willChangeEncoderSettingsCount_;
}

ObjectRef Setting::willEdit() {
  willChangeEncoderSettings();
  return retain(this);
}

void Setting::didEdit(Object&) {
  didChangeEncoderSettings();
}

// True means that the engine altered its parameters to suit the source. False covers an
// unavailable encoder type, no usable source and a source that needed no change.
bool Setting::updateForJob(const std::shared_ptr<TramoJob>& job) {
  if (!encoderTypeAvailable()) return false;
  const auto change = changing("encoderSettings");
  if (!_updateForJob(job)) {
    // Nothing is checked while a job has no source, and the one that it had may have come back.
    rules().forget({Input::Source}, validationResults());
    encoderSettings_->validate();
    return false;
  }
  inputsDidChange({Input::Source, Input::Parameters});
  return true;
}

bool Setting::_updateForJob(const std::shared_ptr<TramoJob>& job) {
  const Text path = job ? Text(job->sourcePath()) : std::nullopt;
  // A chained source passes without a look at the disk; any other must exist as a file.
  if (!path || !(job->sourceIsChained() || dulvar::FileSupport::doesFileExist(*path))) return false;

  // Stays false if the write fails, so a failure counts as no change.
  bool hasChanged = false;
  write([&](Core& core) { hasChanged = core.updateForJob(*job->jobRef()); });
  if (!hasChanged) return false;
  encoderSettings_->resetValidationErrors();
  setModified(true);
  return true;
}

void Setting::resetValidationErrors() {
  const auto self = retain(this);
  // Clearing the encoder settings' errors while observed would call inputsDidChange, which
  // validates and could fill in again what is being cleared here.
  stopObservingEncoderSettings();
  encoderSettings_->resetValidationErrors();
  ValidatedObject::resetValidationErrors();
  startObservingEncoderSettings();
}

std::shared_ptr<Progress> Setting::validationProgress() {
  auto progress = Progress::initWithTotalUnitCount(1);
  progress->addChild(encoderSettings_->validationProgress(), 1);
  return progress;
}

// Each row names the inputs that its result depends on. A change of Name drops the results of the
// first and third rows and keeps the encoder settings' errors. A check that begins to read
// something else needs that input in its row, or its old result stands.
const RuleTable<Setting, Setting::Input>& Setting::rules() {
  using enum Input;
  static constexpr RuleRow<Setting, Input> rows[] = {
      {"KREncoderTypeNoLongerSupportedErrorKey",
       {Encoder, Name},
       [](Setting& setting) { return setting.errorForUnavailableEncoder(); }},
      // No encoder needs a 32-bit process any longer.
      {"KREncoderTypeRequires32BitWarningKey", {}, [](Setting&) { return RuleResult(); }},
      {"KRStereoscopicMVHEVCDeocdeNotSupportedKey",
       {Encoder, Name, Source, Parameters},
       [](Setting& setting) { return setting._cqErrorForMVHEVCCannotBeDecodedAsStereo(); }},
      {"KREncoderSettingsErrorsKey",
       {Encoder, Parameters, EncoderErrors},
       [](Setting& setting) { return RuleResult(setting.encoderSettings_->validationErrors()); }},
  };
  static const RuleTable<Setting, Input> table(rows);
  return table;
}

void Setting::_validate(Errors& list) {
  rules().run(*this, validationResults(), list);
}

void Setting::inputsDidChange(std::initializer_list<Input> changed) {
  // Forgetting has to precede validate(), which would otherwise meet results worked out from the
  // old inputs.
  rules().forget(changed, validationResults());
  validate();
}

RuleResult Setting::errorForUnavailableEncoder() const {
  if (encoderTypeAvailable()) return {};
  const Error error = validationError(
      ErrorCode::EncoderNoLongerSupported, this,
      localizedFormat("TargetSettingEncoderTypeNoLongerSupportedErrorMsg", name().value_or("")));
  const Text reason = notAvailableReason();
  return reason ? error.with(kFailureReasonKey, *reason) : error;
}

RuleResult Setting::_cqErrorForMVHEVCCannotBeDecodedAsStereo() const {
  const auto holder = job();
  const auto video = holder ? encoderSettings_->videoMediaEncoderSettings() : nullptr;
  if (!video || video->stereoscopicPurpose() == StereoscopicPurpose::Automatic) return {};
  if (!holder->sourceExists() || !holder->hasSource()) return {};

  // Media that the engine fails to open counts as not multiview, so it gives no warning here.
  const bool isMultiView = guarded(this, false, [&] {
    return tramo::CMediaExtended::New(holder->jobRef()->sourceURL)->hasStereoscopicMVHEVC();
  });
  if (!isMultiView || ustrel::AVFoundationUtilitiesIsStereoMVHEVCDecodeSupported()) return {};
  return validationWarning(
      ErrorCode::StereoscopicDecodeNotSupported, this,
      localizedFormat("MVHEVCStereoscopicDecodeNotSupportedFmt", name().value_or("")));
}

}  // namespace tramoui
