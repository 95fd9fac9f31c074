/*
 * Implements the container level of encoder settings as a layer over one engine object, which
 * holds the values while this class holds the owning setting and the stream objects. Getters read
 * the engine with a neutral fallback, and setters go through store or edit under the property's
 * key, whose hooks tell the setting before and after. Edits of a stream use a separate pair of
 * calls that must balance, as each start is kept on a stack until its end. Validation asks the
 * engine for findings and caches them until the next edit.
 */
#include <algorithm>

#include <tramoui/encoder_settings/audio_media_encoder_settings.h>
#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/encoder_settings/video_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/encoder_settings.h>
#include <tramoui/jobs/job.h>
#include <tramoui/settings/setting.h>

namespace tramoui {

using namespace platform;

namespace {

using tramo::MediaMask;
using ustrel::CTimeCode;
using Engine = tramo::CEncoderSettings;

// The engine's findings are the one result, which every edit drops whole and which is kept only
// once there was a source to check; there is no table of rules to derive what a change drops from.
constexpr char kValidationErrorsKey[] = "KREncoderSettingsValidationErrorsKey";

// The others field holds the kinds to switch off when this type is chosen; None means that there
// is nothing to switch off.
struct MediaType {
  std::string_view name;
  MediaMask mask;
  MediaMask others;
  std::string_view displayNameKey;
};

// The order matters: mediaType() returns the first row that the engine reports as enabled, so the
// combined type must come before the single ones, or a file with both streams would read as video.
constexpr MediaType kMediaTypes[] = {
    {KRMediaTypeAudioVideo, MediaMask::AudioVideo, MediaMask::None, "MediaTypeAudioVideo"},
    {KRMediaTypeVideo, MediaMask::Video, MediaMask::Audio, "MediaTypeVideo"},
    {KRMediaTypeAudio, MediaMask::Audio, MediaMask::Video, "MediaTypeAudio"},
};

// The result points into the constant table, so it stays valid for good; null means an unknown
// name.
const MediaType* findMediaType(std::string_view name) {
  const MediaType* found = std::ranges::find(kMediaTypes, name, &MediaType::name);
  return found == std::end(kMediaTypes) ? nullptr : found;
}

// Writes the three fields together, so no value of the former retiming type survives a switch.
// retimingType() derives the type from these same fields.
void retime(Engine& engine, double percentage, const CTimeCode& duration, bool toOutputRate) {
  engine.retimePercentage = percentage;
  engine.retimeDuration = duration;
  engine.retimesToOutputRate = toOutputRate;
}

}  // namespace

std::optional<std::string> KRDisplayNameFromMediaType(std::string_view mediaType) {
  const MediaType* type = findMediaType(mediaType);
  return type ? std::optional(localizedString(type->displayNameKey)) : std::nullopt;
}

// The description is built once, at the first call. The affectedBy entries list the keys whose
// change also counts as a change of the named property; percentage and duration name each other,
// because each can be computed from what was set for the other.
const Class& KREncoderSettings::classInfo() {
  static const Class info =
      describe<Self, ValidatedObject>("KREncoderSettings")
          .property("setting", &Self::setting, &Self::setSetting)
          .property("audioMediaEncoderSettings", &Self::audioMediaEncoderSettings,
                    &Self::setAudioMediaEncoderSettings)
          .property("videoMediaEncoderSettings", &Self::videoMediaEncoderSettings,
                    &Self::setVideoMediaEncoderSettings)
          .property("formatName", &Self::formatName)
          .property("displayName", &Self::displayName)
          .property("encoderUnavailableReason", &Self::encoderUnavailableReason)
          .property("estimatedFileSize", &Self::estimatedFileSize)
          .property("supportedMediaTypes", &Self::supportedMediaTypes)
          .property("mediaType", &Self::mediaType, &Self::setMediaType)
          .property("filenameExtension", &Self::filenameExtension, &Self::setFilenameExtension)
          .property("segmentationAllowed", &Self::segmentationAllowed)
          .property("segmentationEnabled", &Self::segmentationEnabled,
                    &Self::setSegmentationEnabled)
          .property("retimingType", &Self::retimingType, &Self::setRetimingType)
          .property("retimingPercentage", &Self::retimingPercentage, &Self::setRetimingPercentage)
          .property("retimedDuration", &Self::retimedDuration, &Self::setRetimedDuration)
          .property("setRetimingDurationAllowed", &Self::setRetimingDurationAllowed)
          .property("audioPassThroughSupported", &Self::audioPassThroughSupported)
          .property("audioPassThroughAllowed", &Self::audioPassThroughAllowed)
          .property("audioPassThroughEnabled", &Self::audioPassThroughEnabled,
                    &Self::setAudioPassThroughEnabled)
          .property("videoPassThroughSupported", &Self::videoPassThroughSupported)
          .property("videoPassThroughAllowed", &Self::videoPassThroughAllowed)
          .property("videoPassThroughEnabled", &Self::videoPassThroughEnabled,
                    &Self::setVideoPassThroughEnabled)
          .property("supportsEmbeddingCaptions", &Self::supportsEmbeddingCaptions)
          .property("embeddedCaptionFormat", &Self::embeddedCaptionFormat,
                    &Self::setEmbeddedCaptionFormat)
          .property("supportsMetadataOptions", &Self::supportsMetadataOptions)
          .property("metadataOptions", &Self::metadataOptions, &Self::setMetadataOptions)
          .property("includeHiddenMetadata", &Self::includeHiddenMetadata,
                    &Self::setIncludeHiddenMetadata)
          .affectedBy("segmentationEnabled", {"segmentationAllowed"})
          .affectedBy("segmentationAllowed", {"videoMediaEncoderSettings.dolbyVisionFormat"})
          .affectedBy("retimedDuration", {"retimingPercentage", "retimingType"})
          .affectedBy("retimingPercentage", {"retimedDuration", "retimingType"})
          .affectedBy("includeHiddenMetadata", {"self.metadataOptions"});
  return info;
}

std::shared_ptr<KREncoderSettings> KREncoderSettings::make(const Class& containerClass,
                                                           const EngineRef& engine) {
  // The steps depend on this order. makeStreams() is virtual and builds on the engine object, so
  // it can run only once the object is constructed in its final class and the engine handle is
  // set.
  auto container = containerClass.construct<KREncoderSettings>();
  container->setEngineRef(engine);
  container->write([&](const Engine& encoder) { container->makeStreams(encoder); },
                   "initWithEncoderSettingsRef");
  return container;
}

std::shared_ptr<KREncoderSettings> KREncoderSettings::init() {
  return initWithEncoderSettingsRef(ustrel::makeRef<Engine>());
}

KREncoderSettings::~KREncoderSettings() = default;

// Copies the engine object as well, so edits of the copy don't reach the original. Going through
// make() gives the copy its own stream objects over the copied engine, and the setting is not
// carried over.
std::shared_ptr<KREncoderSettings> KREncoderSettings::copy() const {
  return guarded(this, nullptr,
                 [&] { return make(objectClass(), ustrel::copyOf(*encoderSettingsRef())); });
}

KREncoderSettings::EngineRef KREncoderSettings::encoderSettingsRef() const {
  return engineRef<Engine>();
}

template <class Stream>
void KREncoderSettings::setStream(std::string_view key, std::shared_ptr<Stream>& place,
                                  std::shared_ptr<Stream> stream) {
  // The change is opened before the comparison and lasts to the end of the method, so it encloses
  // the detaching of the old stream and the attaching of the new one.
  const auto change = changing(key);
  // Without this return, setting the same stream again would detach it and attach it once more.
  if (stream == place) return;
  // The old stream loses its link to this container before the place is overwritten; afterwards
  // nothing here could reach it.
  if (place) place->setEncoderSettings(nullptr);
  place = std::move(stream);
  if (place) place->setEncoderSettings(retain(this));
}

void KREncoderSettings::setAudioMediaEncoderSettings(
    std::shared_ptr<KRAudioMediaEncoderSettings> stream) {
  setStream("audioMediaEncoderSettings", audio_, std::move(stream));
}

void KREncoderSettings::setVideoMediaEncoderSettings(
    std::shared_ptr<KRVideoMediaEncoderSettings> stream) {
  setStream("videoMediaEncoderSettings", video_, std::move(stream));
}

// An empty engine name is reported as no name at all, so callers have one case to test.
std::optional<std::string> KREncoderSettings::formatName() const {
  return read(std::nullopt, [](const Engine& engine) {
    return engine.formatName().empty() ? std::nullopt
                                       : std::optional<std::string>(engine.formatName());
  });
}

std::optional<std::string> KREncoderSettings::displayName() const {
  return stored(&Engine::displayName, std::nullopt);
}

std::optional<std::string> KREncoderSettings::encoderUnavailableReason() const {
  return stored(&Engine::unavailableReason, std::nullopt);
}

std::optional<std::string> KREncoderSettings::estimatedFileSize() const {
  // When the engine can't estimate a size, the localized text for an unknown size takes its place
  // within the same localized sentence.
  return read(std::nullopt, [](const Engine& engine) {
    return localizedFormat("KREstimatedSize", engine.estimatedFileSizeString().value_or(
                                                  localizedString("UnknownSize")));
  });
}

Strings KREncoderSettings::supportedMediaTypes() const {
  const auto supported =
      read(0u, [](const Engine& engine) { return underlying(engine.supportedMedia()); });
  Strings names;
  for (const MediaType& type : kMediaTypes) {
    // Every bit of the row's mask must be supported, not just one. An engine that supports audio
    // alone therefore lists "audio" but not "audio/video".
    if ((supported & underlying(type.mask)) == underlying(type.mask)) names.emplace_back(type.name);
  }
  return names;
}

std::optional<std::string> KREncoderSettings::mediaType() const {
  return read(std::nullopt, [](const Engine& engine) -> std::optional<std::string> {
    for (const MediaType& type : kMediaTypes) {
      if (engine.isMediaEnabled(type.mask)) return std::string(type.name);
    }
    return std::nullopt;
  });
}

void KREncoderSettings::setMediaType(const std::string& mediaType) {
  const MediaType* type = findMediaType(mediaType);
  // supportedMediaTypes() is virtual, so a subclass that narrows the list also narrows what is
  // accepted here. The check must stay ahead of the edit, which uses the row without testing it
  // for null.
  requireParameter(type && std::ranges::count(supportedMediaTypes(), mediaType) > 0,
                   "[[self supportedMediaTypes] containsObject:mediaType]");
  edit("mediaType", [&](Engine& engine) {
    // The new kind is enabled before the other is disabled, so the engine is never left with
    // neither in between. Going from audio to video turns video on first, then audio off.
    engine.setMediaEnabled(type->mask, true);
    if (type->others != MediaMask::None) engine.setMediaEnabled(type->others, false);
  });
}

std::optional<std::string> KREncoderSettings::filenameExtension() const {
  return stored(&Engine::filenameExtension, std::nullopt);
}

void KREncoderSettings::setFilenameExtension(const std::optional<std::string>& extension) {
  store("filenameExtension", &Engine::setFilenameExtension, extension);
}

bool KREncoderSettings::segmentationAllowed() const {
  return read(false, [](const Engine& engine) { return !engine.isSegmentationRestricted(); });
}

bool KREncoderSettings::segmentationEnabled() const {
  return stored(&Engine::segmentationEnabled, false);
}

void KREncoderSettings::setSegmentationEnabled(bool isEnabled) {
  store("segmentationEnabled", &Engine::segmentationEnabled, isEnabled);
}

// The type is not stored but derived: the output-rate flag wins over everything, then a valid
// duration, and what remains is a percentage.
KREncoderSettings::RetimingType KREncoderSettings::retimingType() const {
  return read(RetimingType::Percentage, [](const Engine& engine) {
    if (engine.retimesToOutputRate) return RetimingType::OutputRate;
    return engine.retimeDuration.isValid() ? RetimingType::Duration : RetimingType::Percentage;
  });
}

// Switching the type carries over the engine's current result in the new form. The computed values
// are arguments of retime(), so they are read before it overwrites the fields they come from.
void KREncoderSettings::setRetimingType(RetimingType type) {
  edit("retimingType", [&](Engine& engine) {
    if (type == RetimingType::Percentage) {
      const double percentage = engine.timeRemap_computePercentage();
      // A negative result means that no percentage could be computed, and 100 is used instead: -1
      // becomes 100, while 50 stays 50.
      retime(engine, percentage < 0 ? 100 : percentage, {}, false);
    } else if (type == RetimingType::Duration) {
      retime(engine, Engine::kNoRetiming, engine.timeRemap_computedDuration(), false);
    } else if (type == RetimingType::OutputRate) {
      retime(engine, Engine::kNoRetiming, {}, true);
    }
  });
}

double KREncoderSettings::retimingPercentage() const {
  return read(Engine::kNoRetiming, [](const Engine& engine) {
    // After a switch to a duration or to the output rate the stored field holds the kNoRetiming
    // marker, so the percentage is computed by the engine instead.
    return engine.retimePercentage == Engine::kNoRetiming ? engine.timeRemap_computePercentage()
                                                          : engine.retimePercentage;
  });
}

void KREncoderSettings::setRetimingPercentage(double percentage) {
  store("retimingPercentage", &Engine::retimePercentage, percentage);
}

std::optional<std::string> KREncoderSettings::retimedDuration() const {
  // This is the engine's computed duration, not the stored retimeDuration that the setter writes,
  // so it can answer for a percentage as well.
  const CTimeCode duration = stored(&Engine::timeRemap_computedDuration);
  return duration.isValid() ? std::optional(duration.toArchiveString()) : std::nullopt;
}

void KREncoderSettings::setRetimedDuration(const std::string& duration) {
  // A text that can't be parsed stores a default time code instead of failing.
  store("retimedDuration", &Engine::retimeDuration,
        CTimeCode::fromArchiveString(duration).value_or(CTimeCode()));
}

// Despite its name this is a query: it tells whether the engine can compute a duration from which
// to retime.
bool KREncoderSettings::setRetimingDurationAllowed() const {
  return read(false,
              [](const Engine& engine) { return engine.timeRemap_computedDuration().isValid(); });
}

// Stores nothing and ignores its argument; it only announces a change of the key. A subclass that
// offers pass-through overrides it together with the matching getters.
void KREncoderSettings::setAudioPassThroughEnabled(bool) {
  const auto change = changing("audioPassThroughEnabled");
}

void KREncoderSettings::setVideoPassThroughEnabled(bool) {
  const auto change = changing("videoPassThroughEnabled");
}

bool KREncoderSettings::supportsEmbeddingCaptions() const {
  return stored(&Engine::supportsEmbeddingCaptions, false);
}

int32_t KREncoderSettings::embeddedCaptionFormat() const {
  return stored(&Engine::embeddedCaptionFormat, Engine::kNoCaptionFormat);
}

void KREncoderSettings::setEmbeddedCaptionFormat(int32_t format) {
  store("embeddedCaptionFormat", &Engine::embeddedCaptionFormat, format);
}

bool KREncoderSettings::supportsMetadataOptions() const {
  return stored(&Engine::supportsMetadataOptions, false);
}

uint32_t KREncoderSettings::metadataOptions() const {
  return stored(&Engine::metadataOptions, 0u);
}

void KREncoderSettings::setMetadataOptions(uint32_t options) {
  store("metadataOptions", &Engine::metadataOptions, options);
}

bool KREncoderSettings::includeHiddenMetadata() const {
  return stored(&Engine::includeHiddenMetadata, false);
}

void KREncoderSettings::setIncludeHiddenMetadata(bool includes) {
  store("includeHiddenMetadata", &Engine::includeHiddenMetadata, includes);
}

// Returns the setting that was told of the start, which is the object that didEdit() needs. It is
// null for a container without a setting.
ObjectRef KREncoderSettings::willEdit() {
  auto owner = setting();
  if (owner) owner->willChangeEncoderSettings();
  return owner;
}

void KREncoderSettings::didEdit(Object& setting) {
  // The cast relies on willEdit() returning nothing but a Setting.
  static_cast<Setting&>(setting).didChangeEncoderSettings();
}

void KREncoderSettings::willChangeMediaEncoderSettings() {
  // Pushed even when there is no setting, so that each start has an entry for its end to remove.
  // It is pushed before the notice, so the count already includes this change while the setting
  // reacts.
  openChanges_.push_back(setting_);
  if (const auto owner = setting()) owner->willChangeEncoderSettings();
}

void KREncoderSettings::didChangeMediaEncoderSettings() {
  // Keeps the object alive to the end of the method, as the notices below may release the last
  // outside reference.
  const auto self = retain(this);
  revalidate({kValidationErrorsKey});
  if (openChanges_.empty()) {
    logLine(
        "-didChangeMediaEncoderSettings called without prior call to "
        "-willChangeMediaEncoderSettings");
  } else {
    // The end goes to the setting that heard the start, not to the current one. If the container
    // moves from setting A to setting B in between, A is still told. A setting that has been
    // destroyed is skipped.
    if (const auto owner = openChanges_.back().lock()) owner->didChangeEncoderSettings();
    // Tested again because the notice may have run code that closed changes itself, and popping an
    // empty vector is undefined behavior.
    if (!openChanges_.empty()) openChanges_.pop_back();
  }
  // Code that ran during the notice may have validated and cached findings, so they are dropped
  // once more.
  validationResults().remove(kValidationErrorsKey);
}

void KREncoderSettings::_validate(Errors& list) {
  list = _validateEncoderSettings();
}

Errors KREncoderSettings::_validateEncoderSettings() {
  // A cached empty list counts as a result too, so settings without errors are not checked by the
  // engine again until an edit.
  if (const Errors* cached = validationResults().find(kValidationErrorsKey)) return *cached;
  const auto owner = setting();
  const auto job = owner ? owner->job() : nullptr;
  // An empty answer here means "not checked", not "no errors".
  if (!job || !job->hasSource()) return {};

  const auto findings = read(std::nullopt, [](const Engine& engine) { return engine.validate(); });
  // When the engine gives no result, nothing is cached and the next validation asks it again.
  if (!findings) return {};
  Errors errors = remakeEngineErrors(*findings, this);
  validationResults().store(kValidationErrorsKey, errors);
  return errors;
}

}  // namespace tramoui
