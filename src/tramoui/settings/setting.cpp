/*
 * Presents one engine object as a setting with observable properties. Name, description,
 * destination and the host's property lists are kept in the engine object, while the modified and
 * editable flags, the container and the encoder settings object are kept in the wrapper.
 * `initialize` must run before anything else, as it supplies both the engine object and the
 * encoder settings. A setter opens a change under its property's key, writes, and calls
 * `setModified` if the write counts as an edit. The container decides the rest: a job's target
 * governs editability and leads to the job, while a group restricts which names are free.
 */
#include <tramoui/encoder_settings/caption_file_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/caption_file_settings.h>
#include <tramoui/engine/tramo/encoders/fake_encoder_settings.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/platform/property_list.h>
#include <tramoui/settings/destination_manager.h>
#include <tramoui/settings/filter.h>
#include <tramoui/settings/setting_engine.h>
#include <tramoui/settings/setting_group.h>

namespace tramoui {

using namespace platform;

using namespace setting_engine;
using Text = Setting::Text;

namespace {

// Anything else would make the setting's XML, and so its file and its copies, fail later.
void requirePropertyList(const Value& value) {
  // The conversion is only a trial for its outcome. Null skips it, so a host can clear what it
  // stored.
  requireParameter(value.isNull() || propertyListToElement(value), "a property list");
}

}  // namespace

std::string TramoSetting_customDataDescriptionPListKey() {
  return Core::CustomDataDescriptionPListTag;
}

// The table is built once, on the first call. Its keys have to match the strings that the setters
// pass to `changing` and `assign`, such as "name" in `setName`. A value computed from another
// property needs an `affectedBy` entry: `setContainer` names only "container", yet `target`, `job`
// and `isEditable` change with it.
const Class& Setting::classInfo() {
  static const Class info =
      describe<Self, ValidatedObject>("Setting")
          .property("name", &Self::name, &Self::setName)
          .validator("name", &Self::validateName)
          .property("description", &Self::storedDescription, &Self::setDescription)
          .property("defaultDestination", &Self::defaultDestination, &Self::setDefaultDestination)
          .property("originalFileName", &Self::originalFileName, &Self::setOriginalFileName)
          .property("customData", &Self::customData, &Self::setCustomData)
          .property("outputRoles", &Self::outputRoles, &Self::setOutputRoles)
          .property("dromelURL", &Self::dromelURL, &Self::setDromelURL)
          .property("isModified", &Self::isModified, &Self::setModified)
          .property("isEditable", &Self::isEditable, &Self::setEditable)
          .property("container", &Self::container, &Self::setContainer)
          .property("encoderSettings", &Self::encoderSettings, &Self::setEncoderSettings)
          .property("extension", &Self::extension, &Self::setExtension)
          .property("mediaTypes", &Self::mediaTypes, &Self::setMediaTypes)
          .property("supportsNonSquarePixels", &Self::supportsNonSquarePixels,
                    &Self::setSupportsNonSquarePixels)
          .property("multipassEnabled", &Self::multipassEnabled, &Self::setMultipassEnabled)
          .property("videoBitRate", &Self::videoBitRate, &Self::setVideoBitRate)
          .property("bitRatePurpose", &Self::bitRatePurpose, &Self::setBitRatePurpose)
          .setter("playbackCompatibilityForMostDevices",
                  &Self::setPlaybackCompatibilityForMostDevices)
          .property("imageFilters", &Self::imageFilters, &Self::setImageFilters)
          .listAccessors("imageFilters", &Self::insertObjectInImageFiltersAtIndex,
                         &Self::removeObjectFromImageFiltersAtIndex,
                         &Self::replaceObjectInImageFiltersAtIndex)
          .property("audioFilters", &Self::audioFilters, &Self::setAudioFilters)
          .listAccessors("audioFilters", &Self::insertObjectInAudioFiltersAtIndex,
                         &Self::removeObjectFromAudioFiltersAtIndex,
                         &Self::replaceObjectInAudioFiltersAtIndex)
          .property("sortName", &Self::sortName)
          .property("fileName", &Self::fileName)
          .property("path", &Self::path)
          .property("xmlData", &Self::xmlData)
          .property("tidyXMLData", &Self::tidyXMLData)
          .property("target", &Self::target)
          .property("job", &Self::job)
          .property("children", &Self::children)
          .property("visibleChildren", &Self::visibleChildren)
          .property("encoderTypeAvailable", &Self::encoderTypeAvailable)
          .property("encoderTypeVisible", &Self::encoderTypeVisible)
          .property("settingAvailable", &Self::settingAvailable)
          .property("settingInspectable", &Self::settingInspectable)
          .property("showInKorvidKit", &Self::showInKorvidKit)
          .property("neverHide", &Self::neverHide)
          .property("notAvailableReason", &Self::notAvailableReason)
          .property("isPlaceholder", &Self::isPlaceholder)
          .property("isCaptionSetting", &Self::isCaptionSetting)
          .property("encoderName", &Self::encoderName)
          .property("canOutputBeUsedAsSource", &Self::canOutputBeUsedAsSource)
          .property("usesAllSourceProperties", &Self::usesAllSourceProperties)
          .property("supportsRetiming", &Self::supportsRetiming)
          .property("summary", &Self::summary)
          .property("nutshellSummary", &Self::nutshellSummary)
          .property("estimatedFileSizeString", &Self::estimatedFileSizeString)
          .property("dataRateString", &Self::dataRateString)
          .property("videoCodecType", &Self::videoCodecType)
          .property("audioCodecType", &Self::audioCodecType)
          .property("properties", &Self::properties)
          .property("squarePixelWidth", &Self::squarePixelWidth)
          .property("squarePixelHeight", &Self::squarePixelHeight)
          .property("encodedPixelWidth", &Self::encodedPixelWidth)
          .property("encodedPixelHeight", &Self::encodedPixelHeight)
          .property("potentialSquarePixelWidth", &Self::potentialSquarePixelWidth)
          .property("potentialSquarePixelHeight", &Self::potentialSquarePixelHeight)
          .property("pixelAspectRatio", &Self::pixelAspectRatio)
          .property("rotationDegrees", &Self::rotationDegrees)
          .property("flip", &Self::flip)
          .property("preserveAlpha", &Self::preserveAlpha)
          .property("frameRate", &Self::frameRate)
          .property("frameRateString", &Self::frameRateString)
          .property("allowsBitRateEditing", &Self::allowsBitRateEditing)
          .property("videoBitRateString", &Self::videoBitRateString)
          .property("minVideoBitRate", &Self::minVideoBitRate)
          .property("maxVideoBitRate", &Self::maxVideoBitRate)
          .property("playbackCompatibility", &Self::playbackCompatibility)
          .property("usefulSizes", &Self::usefulSizes)
          .affectedBy("isEditable", {"container", "container.isEditable"})
          .affectedBy("target", {"container"})
          .affectedBy("job", {"container.container"})
          .affectedBy("isCaptionSetting", {"encoderSettings"})
          .affectedBy("properties", {"supportsNonSquarePixels"})
          .affectedBy("videoBitRateString", {"videoBitRate"})
          .affectedBy({"videoBitRate", "allowsBitRateEditing"}, {"bitRatePurpose"});
  return info;
}

std::shared_ptr<Setting> Setting::init() {
  return initWithSettingsRef(ustrel::makeRef<Core>());
}

// `init`, `copy` and `captionsSettingForPurpose` all end here. Between the two steps the object
// has no encoder settings yet, so nothing may use it before `initialize` returns.
std::shared_ptr<Setting> Setting::initWithSettingsRef(const EngineRef& engine) {
  auto setting = construct<Setting>();
  setting->initialize(engine);
  return setting;
}

void Setting::initialize(const EngineRef& engine) {
  // Comes first because `stored` on the next line reads the encoder from this engine object. The
  // encoder settings are adopted before they are observed, since there is nothing to observe until
  // then.
  setEngineRef(engine);
  const auto encoder = stored(&Core::encoder);
  adoptEncoderSettings(KREncoderSettings::encoderSettingsWithEncoderSettingsRef(encoder));
  startObservingEncoderSettings();
  loadFilters();
}

std::shared_ptr<Setting> Setting::captionsSettingForPurpose(tramo::CaptionSetPurpose purpose,
                                                            tramo::CaptionSetFormat type,
                                                            const Text& locale) {
  const auto captions = ustrel::makeRef<tramo::CCaptionFileSettings>();
  // With `None` the settings object keeps the format it was constructed with, though the name
  // below is still looked up for `None`.
  if (type != tramo::CaptionSetFormat::None) captions->setFormat(type);
  captions->purpose = purpose;
  captions->localeIdentifier = locale;
  const auto core = ustrel::makeRef<Core>(captions);
  // Written straight to the engine object rather than through `setName`, so the new setting starts
  // out unmodified and no change is announced for it.
  core->name = tramo::CCaptionFileSettings::nameForType(type);
  return initWithSettingsRef(core);
}

Setting::~Setting() = default;

std::shared_ptr<Setting> Setting::copy() const {
  return guarded(this, nullptr, [&] {
    // The engine object is duplicated first, because `initWithSettingsRef` wraps the very object
    // it is given: without this, an edit of the twin would also change this setting.
    auto twin = initWithSettingsRef(ustrel::copyOf(*coreSettingsRef()));
    // Set directly, so that no "isModified" change is opened on an object that the caller has not
    // received yet.
    twin->isModified_ = true;
    return twin;
  });
}

Setting::EngineRef Setting::coreSettingsRef() const {
  return engineRef<Core>();
}

Text Setting::name() const {
  return stored(&Core::name, std::nullopt);
}

void Setting::setName(const Text& name) {
  const auto change = changing("name");
  const Text old = this->name();
  // Null over null is no edit, and a failed write must not mark the setting modified. Writing the
  // same name again does mark it, but skips the validation below.
  if (!(name || old) || !write([&](Core& core) { core.name = name; })) return;
  setModified(true);
  // Each validation is announced, so the same name validates nothing.
  if (name != old) inputsDidChange({Input::Name});
}

bool Setting::validateName(Text& name, Error* error) const {
  // A null or empty proposal is replaced by the current name, which the caller gets back through
  // `name`. It then equals the current name and is accepted at once, so `*name` further down never
  // dereferences null. An unchanged name is likewise accepted without the length and duplicate
  // checks.
  if (!name || name->empty()) name = this->name();
  if (name == this->name()) return true;

  // The extension "setting" takes 7 of the 254 units, which leaves 247: a name of 247 UTF-16 units
  // passes and one of 248 is refused.
  const size_t limit = kLongestNameWithExtension - classExtension().size();
  if (utf16Length(*name) > limit) {
    return fail(error,
                valueError(ErrorCode::SettingNameTooLong, localizedString("SettingNameTooLongMsg"),
                           localizedFormat("SettingNameTooLongInfo", limit)));
  }
  // Only a group can refuse a name as taken, either for the name itself or for the file name it
  // would share. In a job's target, or without a container, the cast gives null and duplicates are
  // allowed.
  const auto group = std::dynamic_pointer_cast<SettingGroup>(container());
  if (!group || !(group->hasSettingNamed(*name) || group->sharesFileName(*this, *name))) {
    return true;
  }
  return fail(error, valueError(ErrorCode::DuplicateSettingName,
                                localizedFormat("DuplicateSettingNameError", *name)));
}

// A setting named "Web" sorts as "1.Web", and one without a name as "1.".
std::string Setting::sortName() const {
  return "1." + name().value_or("");
}

// Keeps null apart from an empty text, which `description()` does not. The "description" property
// is bound to this method for reading.
Text Setting::storedDescription() const {
  return stored(&Core::description, std::nullopt);
}

void Setting::setDescription(const Text& description) {
  const auto change = changing("description");
  // Clearing a description that is already null is no edit. Any other call that writes counts as
  // one, even with the same text.
  if (!description && !storedDescription()) return;
  if (write([&](Core& core) { core.description = description; })) setModified(true);
}

// Only the escaped name is stored, so the destination is looked up again on each call and is not
// kept alive by the setting.
std::shared_ptr<DestinationTemplate> Setting::defaultDestination() const {
  const Text escaped = stored(&Core::defaultDestination, std::nullopt);
  if (!escaped) return nullptr;
  const std::string name = ustrel::CString::unescapeString(*escaped);
  const auto manager = DestinationMgr::defaultManager();
  // Factory destinations are asked first, so one of them hides a user destination of the same
  // name.
  auto factory = manager->factoryDestinations()->destinationWithName(name);
  return factory ? factory : manager->userDestinations()->destinationWithName(name);
}

void Setting::setDefaultDestination(const std::shared_ptr<DestinationTemplate>& destination) {
  const auto change = changing("defaultDestination");
  Text name = destination ? destination->name() : std::nullopt;
  // Must stay the inverse of the unescaping in `defaultDestination`, or the lookup would search
  // for a different name. A null destination, or one without a name, stores null.
  if (name) name = ustrel::CString::escapeString(*name);
  if (write([&](Core& core) { core.defaultDestination = name; })) setModified(true);
}

Value Setting::customData() const {
  return stored(&Core::customData);
}

void Setting::setCustomData(const Value& data) {
  // Checked before the change is opened and before the engine object is touched.
  requirePropertyList(data);
  const auto change = changing("customData");
  write([&](Core& core) { core.customData = data; });
}

Value Setting::outputRoles() const {
  return stored(&Core::outputRoles);
}

void Setting::setOutputRoles(const Value& roles) {
  requirePropertyList(roles);
  const auto change = changing("outputRoles");
  write([&](Core& core) { core.outputRoles = roles; });
}

// Nothing is stored, whatever is passed. A null URL is accepted silently, while a real one leaves
// a line in the log.
void Setting::setDromelURL(const std::optional<URL>& url) {
  const auto change = changing("dromelURL");
  if (url) logLine("Velnor script on settings is no longer supported");
}

void Setting::setModified(bool isModified) {
  const auto change = changing("isModified");
  isModified_ = isModified;
  // Clearing the flag, as after a save, must keep the original file name and the cached text.
  // Setting it drops both, since they describe the state before the edit.
  if (!isModified) return;
  readableString_.reset();
  setOriginalFileName(std::nullopt);
}

// Inside a target the setting's own flag is ignored but kept, and it applies again once the
// setting leaves the target.
bool Setting::isEditable() const {
  const auto holder = target();
  return holder ? holder->isEditable() : isEditable_;
}

// The container is held weakly, so the holder owns the setting and not the other way round. Moving
// a setting does not mark it modified.
void Setting::setContainer(const ObjectRef& container) {
  assign("container", container_, container);
}

// Null in a group, without a container, and once the holder has been destroyed. Callers use that
// null to tell a library setting from one in a job.
std::shared_ptr<TramoJobTarget> Setting::target() const {
  return std::dynamic_pointer_cast<TramoJobTarget>(container());
}

std::shared_ptr<TramoJob> Setting::job() const {
  const auto holder = target();
  return holder ? holder->container() : nullptr;
}

// A target has a single "setting", whereas other containers are addressed through their "settings"
// by name. A null name becomes an empty one.
ObjectSpecifier Setting::objectSpecifier() {
  return ObjectSpecifier::named(container(), target() ? "setting" : "settings",
                                name().value_or(""));
}

bool Setting::encoderTypeAvailable() const {
  return readEncoder(this, false, &Encoder::isAvailable);
}

bool Setting::encoderTypeVisible() const {
  return readEncoder(this, false, &Encoder::isVisible);
}

// Two conditions have to hold: the engine must not find the setting too new, and its encoder must
// be available.
bool Setting::settingAvailable() const {
  return read(false, [](const Core& core) { return !core.settingTooNew(); }) &&
         encoderTypeAvailable();
}

bool Setting::settingInspectable() const {
  return settingAvailable() && readEncoder(this, false, &Encoder::isInspectable);
}

// An unavailable setting is still shown if its encoder asks for it. `settingInspectable` is
// stricter, as it needs availability as well as the encoder's consent.
bool Setting::showInKorvidKit() const {
  return settingAvailable() || readEncoder(this, false, &Encoder::isShownInKit);
}

bool Setting::neverHide() const {
  return readEncoder(this, false, &Encoder::isNeverHidden);
}

Text Setting::notAvailableReason() const {
  return read(std::nullopt, [](const Core& core) -> Text {
    // Tested first, so a setting that is too new reports that even when its encoder has a reason
    // of its own.
    if (core.settingTooNew()) return localizedString("SettingTooNewError");
    return readPart(core.encoder(), std::nullopt, &Encoder::unavailableReason);
  });
}

// Decided by the encoder's format name, so renaming a placeholder does not stop it from being one.
bool Setting::isPlaceholder() const {
  return readEncoder(this, "", &Encoder::formatName) == tramo::CFakeEncoderSettings::FormatName();
}

bool Setting::isCaptionSetting() const {
  return encoderSettings_->isKindOf(KRCaptionFileEncoderSettings::classInfo());
}

Text Setting::localeIDForSetting(const std::shared_ptr<Setting>& setting) {
  // Null settings and settings of other formats answer null. This test is also what permits the
  // unchecked cast below, which would be undefined behaviour on another kind of encoder settings.
  if (!setting || !setting->isCaptionSetting()) return std::nullopt;
  return static_cast<KRCaptionFileEncoderSettings&>(*setting->encoderSettings_).localeIdentifier();
}

}  // namespace tramoui
