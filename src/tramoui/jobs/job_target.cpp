/*
 * Keeps one output of a job as a wrapper over an engine target, together with the setting it is
 * encoded with. The setting lives twice, as an observed object here and as core settings in the
 * engine target, and setSettingCopy keeps the two in step. Each creation path ends in initialize,
 * which takes over the engine target and wraps its core settings. A new setting first adapts to
 * the containing job, and then the output URL and the digest are made from it. The job is held
 * weakly, so a target can outlive it or belong to none.
 */
#include <algorithm>

#include <tramoui/engine/dulvar/message_digest.h>
#include <tramoui/engine/tramo/core_settings.h>
#include <tramoui/engine/tramo/job.h>
#include <tramoui/engine/tramo/job_target.h>
#include <tramoui/engine/ustrel/media/video_utilities.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_batch.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/settings/destination_manager.h>
#include <tramoui/settings/setting.h>

namespace tramoui {

using namespace platform;

using Target = tramo::CJobTarget;

// Built once, on first use. The destination properties all hang on the single key
// destinationFileURL, so one notice for that key refreshes every part of the output's path and
// name.
const Class& TramoJobTarget::classInfo() {
  static const Class info =
      describe<Self, ValidatedObject>("TramoJobTarget")
          .property("uniqueID", &Self::uniqueID)
          .property("name", &Self::name, &Self::setName)
          .property("encoderName", &Self::encoderName, &Self::setEncoderName)
          .property("targetInfo", &Self::targetInfo, &Self::setTargetInfo)
          .property("setting", &Self::setting, &Self::setSetting)
          .property("hasSetting", &Self::hasSetting)
          .property("container", &Self::container, &Self::setContainer)
          .property("isEditable", &Self::isEditable)
          .property("dependentJobs", &Self::dependentJobs)
          .property("resultIsChained", &Self::resultIsChained, &Self::setResultIsChained)
          .property("proxyURL", &Self::proxyURL)
          .property("sourcePath", &Self::sourcePath)
          .property("destinationTemplate", &Self::destinationTemplate,
                    &Self::setDestinationTemplate)
          .property("hasDestinationTemplate", &Self::hasDestinationTemplate)
          .property("destinationURL", &Self::destinationURL)
          .property("destinationPath", &Self::destinationPath, &Self::setDestinationPath)
          .property("destinationFileName", &Self::destinationFileName,
                    &Self::setDestinationFileName)
          .validator("destinationFileName", &Self::validateDestinationFileName)
          .property("lastDestinationComponent", &Self::lastDestinationComponent,
                    &Self::setLastDestinationComponent)
          .validator("lastDestinationComponent", &Self::validateLastDestinationComponent)
          .property("parentDestinationComponent", &Self::parentDestinationComponent)
          .property("parentDestinationDisplayComponent", &Self::parentDestinationDisplayComponent)
          .property("destinationDisplayName", &Self::destinationDisplayName)
          .property("destinationFullDisplayPath", &Self::destinationFullDisplayPath)
          .property("isDestinationRemote", &Self::isDestinationRemote)
          .property("isDestinationClusterStorage", &Self::isDestinationClusterStorage,
                    &Self::setDestinationClusterStorage)
          .setter("destinationDirectory", &Self::setDestinationDirectory)
          .setter("destinationAccessInfoURL", &Self::setDestinationAccessInfoURL)
          .affectedBy(
              {"destinationPath", "destinationURL", "lastDestinationComponent",
               "parentDestinationComponent", "parentDestinationDisplayComponent",
               "destinationDisplayName", "destinationFullDisplayPath", "destinationFileName"},
              {"destinationFileURL"})
          .affectedBy("name", {"setting"})
          .affectedBy("encoderName", {"setting"})
          .affectedBy("isEditable", {"container", "container.isEditable"});
  return info;
}

TramoJobTarget::Ref TramoJobTarget::init() {
  return initWithSettingNoCopy(Setting::placeholderSetting(),
                               DestinationTemplate::placeholderDestinationTemplate());
}

TramoJobTarget::Ref TramoJobTarget::initWithSetting(const SettingRef& setting) {
  return initWithSettingForCharacteristicsOfJob(setting, nullptr);
}

TramoJobTarget::Ref TramoJobTarget::initWithSettingForCharacteristicsOfJob(
    const SettingRef& setting, const std::shared_ptr<TramoJob>& job) {
  // The setting's own destination wins. Only without one does the kind of job matter, and a null
  // job gets the ordinary default.
  TemplateRef destination = setting ? setting->defaultDestination() : nullptr;
  if (!destination) {
    const auto manager = DestinationMgr::defaultManager();
    destination = job && job->isWatchFolder() ? manager->defaultWatchFolderTemplate()
                                              : manager->defaultTemplate();
  }
  return initWithSetting(setting, destination);
}

TramoJobTarget::Ref TramoJobTarget::initWithSetting(const SettingRef& setting,
                                                    const TemplateRef& destinationTemplate) {
  // The target adapts its setting to its job, so it works on a copy and the caller's object stays
  // as it is. Null stays null.
  return initWithSettingNoCopy(setting ? setting->copy() : nullptr, destinationTemplate);
}

TramoJobTarget::Ref TramoJobTarget::initWithSettingNoCopy(const SettingRef& setting,
                                                          const TemplateRef& destinationTemplate) {
  Ref target = initWithTargetRef(Target::New(localizedString("Untitled")));
  // The setting goes in before the template, so that the template finds the setting already there.
  target->setSettingNoCopy(setting);
  if (destinationTemplate) target->setDestinationTemplate(destinationTemplate);
  return target;
}

TramoJobTarget::Ref TramoJobTarget::initWithXML(std::string_view xml) {
  // XML that cannot be read gives an empty engine reference, and the result of initialize then
  // decides whether the caller gets a target or null.
  return initWithTargetRef(
      guarded(classInfo(), {}, [&] { return ustrel::newFromXMLString<Target>(xml); }));
}

TramoJobTarget::Ref TramoJobTarget::initWithTargetRef(const EngineRef& engine) {
  // Construction and initialize are separate steps because adoptSetting hands out shared
  // references to the target, which must therefore already be owned by a Ref.
  Ref target = construct<TramoJobTarget>();
  return target->initialize(engine) ? target : nullptr;
}

bool TramoJobTarget::initialize(const EngineRef& engine) {
  setEngineRef(engine);
  return write([&](const Target& target) {
    // Uses adoptSetting rather than setSettingCopy: the engine target already holds these core
    // settings with its URL and digest, and a stored output URL must survive loading instead of
    // being made anew.
    if (target.coreSettings()) adoptSetting(Setting::initWithSettingsRef(target.coreSettings()));
  });
}

TramoJobTarget::~TramoJobTarget() {
  // Ends the observation and lets go of the setting while the target's members still exist.
  adoptSetting(nullptr);
}

TramoJobTarget::Ref TramoJobTarget::copy() const {
  // Only the engine target is cloned. Container, chained jobs and the service's report belong to
  // the wrapper and start out empty.
  return initWithTargetRef(stored(&Target::clone));
}

std::optional<std::string> TramoJobTarget::asXML() const {
  return read(std::nullopt, [](const Target& target) { return target.toXMLString(); });
}

void TramoJobTarget::encodeWithCoder(Archiver& coder) const {
  coder.encode(asXML(), "xml");
}

bool TramoJobTarget::initWithCoder(Unarchiver& coder) {
  const auto xml = coder.decodeString("xml");
  // Without the stored text decoding fails at once, and initialize is not called.
  return xml &&
         initialize(guarded(this, {}, [&] { return ustrel::newFromXMLString<Target>(*xml); }));
}

PasteboardReadingOptions TramoJobTarget::readingOptionsForType(std::string_view type) {
  return type == KRPasteboardTypeTarget ? PasteboardReadingOptions::AsKeyedArchive
                                        : PasteboardReadingOptions::AsData;
}

Strings TramoJobTarget::writableTypesForPasteboard() const {
  Strings types{KRPasteboardTypeTarget};
  // The setting is offered only when it is a real one, so the placeholder cannot be pasted
  // elsewhere.
  if (hasSetting()) types.emplace_back(KRPasteboardTypeSetting);
  return types;
}

std::optional<Data> TramoJobTarget::pasteboardPropertyListForType(std::string_view type) {
  // Archives a copy, so that what is pasted has its own identifier and does not pass for this
  // target.
  if (type == KRPasteboardTypeTarget) return archiveForPasteboard(copy());
  if (type == KRPasteboardTypeSetting) return archiveForPasteboard(setting_);
  return std::nullopt;
}

TramoJobTarget::EngineRef TramoJobTarget::jobTargetRef() const {
  return engineRef<Target>();
}

std::optional<std::string> TramoJobTarget::uniqueID() const {
  return stored<Target>(&Target::uniqueID, std::nullopt);
}

std::optional<std::string> TramoJobTarget::name() const {
  return stored<Target>(&Target::name, std::nullopt);
}

void TramoJobTarget::setName(const std::optional<std::string>& name) {
  store<Target>("name", &Target::name, name);
}

std::optional<std::string> TramoJobTarget::encoderName() const {
  return read(std::nullopt, [&](const Target& target) {
    // A name stored on the target wins over the setting's. With neither a stored name nor a real
    // setting the result is empty.
    return target.encoderName || !hasSetting() ? target.encoderName : setting_->encoderName();
  });
}

void TramoJobTarget::setEncoderName(const std::optional<std::string>& name) {
  store("encoderName", &Target::encoderName, name);
}

void TramoJobTarget::adoptSetting(SettingRef setting) {
  // Observation of the old setting ends first, so that clearing its container below does not come
  // back as a change of this target.
  stopObservingSetting();
  // Another target may have taken the old setting meanwhile.
  if (setting_ && setting_->container() == retain(this)) setting_->setContainer(nullptr);
  setting_ = std::move(setting);
  if (!setting_) return;
  // The container is set before observation starts, so this step is not reported either.
  setting_->setContainer(retain(this));
  startObservingSetting();
}

// The one path by which a target's setting is replaced after loading. Setting the same object
// again stops early and leaves the output URL and digest untouched.
void TramoJobTarget::setSettingCopy(const SettingRef& setting, bool copies) {
  const auto change = changing("setting");
  if (setting == setting_) return;
  adoptSetting(setting && copies ? setting->copy() : setting);
  // The engine target must point at the core settings of the new object, otherwise saving and
  // encoding would still use the old ones.
  write([&](Target& target) {
    target.setCoreSettings(setting_ ? setting_->coreSettingsRef() : nullptr);
  });
  // The order matters: adapting to the job can change the setting, and both the output URL and the
  // digest are made from its adapted state.
  updateSetting();
  updateDestinationURL();
  updateDestinationUniqueID();
  settingErrorsDidChange();
}

bool TramoJobTarget::hasSetting() const {
  return setting_ && !setting_->isPlaceholder();
}

std::shared_ptr<KREncoderSettings> TramoJobTarget::encoderSettings() const {
  return setting_ ? setting_->encoderSettings() : nullptr;
}

void TramoJobTarget::updateSetting() {
  // The local reference keeps the setting alive even if updating it leads to another being set. A
  // target in no job has nothing to adapt to.
  const SettingRef setting = setting_;
  if (const auto job = container(); job && setting) setting->updateForJob(job);
}

// The identifier is the MD5 digest of the setting's XML, so settings with the same XML give the
// same identifier and any change in the XML gives a new one.
void TramoJobTarget::updateDestinationUniqueID() {
  using Digest = dulvar::CMessageDigest;
  const auto xml = setting_ ? setting_->xmlData() : std::nullopt;
  write([&](Target& target) {
    // Cleared first, so that a target without a setting does not keep the identifier of its former
    // one.
    target.destinationUniqueID.reset();
    if (xml) target.destinationUniqueID = Digest(*xml, Digest::Kind::MD5).toString();
  });
}

void TramoJobTarget::setContainer(const std::shared_ptr<TramoJob>& job) {
  const auto change = changing("container");
  container_ = job;
  // Comes after the container is stored, because the batch whose index lists the output is reached
  // through the job.
  listOutput();
}

bool TramoJobTarget::isEditable() const {
  const auto job = container();
  // A target in no job can be edited freely.
  return !job || job->isEditable();
}

ObjectSpecifier TramoJobTarget::objectSpecifier() {
  logFormat("Target Class Description:%@", className());
  const auto job = container();
  return ObjectSpecifier::indexed(job, "targets",
                                  job ? job->indexOfTarget(retain(this)) : kNotFound);
}

Dictionary TramoJobTarget::scriptingProperties() {
  Dictionary properties;
  for (const char* key : {"uniqueID", "name", "encoderName", "setting", "destinationPath"}) {
    // Null values are left out, so a script sees only the properties that have one.
    if (Value value = valueForKey(key); !value.isNull()) properties.emplace(key, std::move(value));
  }
  return properties;
}

TramoJob::List TramoJobTarget::dependentJobs() const {
  const auto job = container();
  // The batch is asked for only if there are chained jobs.
  const auto batch = job && !chainedJobs_.empty() ? job->containingBatch() : nullptr;
  if (!batch) return {};
  IndexSet indexes;
  for (const TramoJob* chained : chainedJobs_) {
    // Chained jobs may sit in another batch or in none, and those are skipped. The index set gives
    // batch order whatever the order of chaining: jobs found at 5 and then 2 come back as 2, 5.
    if (const size_t index = batch->indexOfJob(*chained); index != kNotFound) indexes.add(index);
  }
  return batch->jobsAtIndexes(indexes);
}

bool TramoJobTarget::resultIsChained() const {
  return stored<Target>(&Target::resultIsChained, false);
}

void TramoJobTarget::setResultIsChained(bool isChained) {
  store<Target>("resultIsChained", &Target::resultIsChained, isChained);
}

// Needs both a job and an output URL, since the proxy stands for media not yet written and takes
// its timing from the job's source.
std::optional<std::string> TramoJobTarget::proxyURL() const {
  const auto job = container();
  if (!job) return std::nullopt;
  return read(std::nullopt, [&](const Target& target) -> std::optional<std::string> {
    if (!target.destinationURL) return std::nullopt;
    const auto engineJob = job->jobRef();
    ustrel::CTimeCode start;
    // One call gives both values: the duration is returned, and the source's first time code is
    // written into start.
    ustrel::CTimeCode duration =
        ustrel::CVideoUtilities::getMediaDuration(engineJob->sourceURL, &start);
    // A source that was missing when it was set has no in and out points.
    if (engineJob->inPoint().isValid()) {
      // The output holds only the frames between the points, so the full length of the source is
      // replaced by the encoded one.
      duration.setFrameNumber(engineJob->encodedDuration().frameNumber());
    }
    // The output begins at the in point: a source starting at frame 86400 with an in point of 48
    // gives 86448. The sum is made in Wide so that it cannot overflow before it is brought into
    // range.
    start.setFrameNumber(
        saturate<int64_t>(Wide{start.frameNumber()} + engineJob->inPoint().frameNumber()));
    return target.encoderSettings()->proxyURL(target.destinationURL, start, duration).getString();
  });
}

}  // namespace tramoui
