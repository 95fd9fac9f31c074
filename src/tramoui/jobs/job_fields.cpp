/*
 * Publishes the job's plain fields under string keys and gathers the keys that undo covers. Fields
 * fall into two groups: those kept in the engine's CJob, reached through stored, store, read and
 * write, and those kept in this object's own members, mostly set through assign. A key passed to
 * store, assign or changing has to match the name registered in describeFields, because that
 * string is what ties a change to its property.
 */
#include <tramoui/engine/tramo/job.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_rules.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/jobs/status_info.h>

namespace tramoui {

using Job = tramo::CJob;
using Text = std::optional<std::string>;

// The Getter and Setter aliases are needed for submittingAppBundleIdentifier, whose reader and
// writer share one name. Without the explicit pointer type the compiler could not choose between
// the two overloads. Keys added with setter alone, such as "kind" and "copyAtSubmit", get no
// reader from this table.
void TramoJob::describeFields(ClassBuilder<TramoJob>& table) {
  using Getter = Text (Self::*)() const;
  using Setter = void (Self::*)(const Text&);
  table.property("uniqueID", &Self::uniqueID)
      .property("ownerID", &Self::ownerID)
      .property("sourceSchema", &Self::sourceSchema)
      .property("name", &Self::name, &Self::setName)
      .setter("description", &Self::setDescription)
      .setter("kind", &Self::setKind)
      .property("type", &Self::type, &Self::setType)
      .property("isPrimaryVideo", &Self::isPrimaryVideo)
      .property("priority", &Self::priority, &Self::setPriority)
      .property("allowUnmanagedServices", &Self::allowUnmanagedServices,
                &Self::setAllowUnmanagedServices)
      .setter("copyAtSubmit", &Self::setCopyAtSubmit)
      .setter("clusterStorageSetting", &Self::setClusterStorageSetting)
      .setter("projectHistoryID", &Self::setProjectHistoryID)
      .property("fingerPrint", &Self::fingerPrint, &Self::setFingerPrint)
      .property("submittingAppBundleIdentifier", Getter{&Self::submittingAppBundleIdentifier},
                Setter{&Self::submittingAppBundleIdentifier})
      .property("jobInfo", &Self::jobInfo, &Self::setJobInfo)
      .property("promiseLoadingFractionDone", &Self::promiseLoadingFractionDone,
                &Self::setPromiseLoadingFractionDone)
      .property("showingCaptions", &Self::showingCaptions, &Self::setShowingCaptions)
      .property("languageIdentifierRequired", &Self::languageIdentifierRequired,
                &Self::setLanguageIdentifierRequired)
      .property("isExtractedAudioEnabled", &Self::isExtractedAudioEnabled,
                &Self::setExtractedAudioEnabled)
      .property("isJobUsedAsReference", &Self::isJobUsedAsReference, &Self::setJobUsedAsReference)
      .property("isJobIsReference", &Self::isJobIsReference, &Self::setJobIsReference)
      .property("jobProducedFile", &Self::jobProducedFile);
}

TramoJob::EngineRef TramoJob::jobRef() const {
  return engineRef<Job>();
}

Text TramoJob::uniqueID() const {
  return stored<Job>(&Job::uniqueID, std::nullopt);
}

Text TramoJob::ownerID() const {
  return stored<Job>(&Job::ownerID, std::nullopt);
}

// Derived from the source URL on each call rather than stored. A URL without a scheme gives no
// value instead of an empty string.
Text TramoJob::sourceSchema() const {
  return read(std::nullopt, [](const Job& job) {
    std::string scheme = job.sourceURL.scheme();
    return scheme.empty() ? Text() : Text(std::move(scheme));
  });
}

Text TramoJob::name() const {
  return stored<Job>(&Job::name, std::nullopt);
}

void TramoJob::setName(const Text& name) {
  store<Job>("name", &Job::name, name);
}

// Unlike name or uniqueID, this flattens a missing text to "", so a caller cannot tell an unset
// description from an empty one.
std::string TramoJob::description() const {
  return read({}, [](const Job& job) { return job.description.value_or(""); });
}

void TramoJob::setDescription(const Text& description) {
  store<Job>("description", &Job::description, description);
}

void TramoJob::setKind(const Text& kind) {
  store<Job>("kind", &Job::kind, kind);
}

JobType TramoJob::type() const {
  return stored(&Job::type);
}

// Does by hand what store does for simpler fields, because a new type must also be reported as an
// input change. That report comes after the write, so whoever reacts to it can read the new type,
// and the change scope stays open until both are done.
void TramoJob::setType(JobType type) {
  const auto change = changing("type");
  write([&](Job& job) { job.type = type; });
  inputsDidChange({JobInput::Type});
}

// The type is read once and compared with the four primary video kinds: plain, HDR, stereoscopic,
// and stereoscopic HDR. A new primary video type has to be added here as well, or it will be
// treated as not primary.
bool TramoJob::isPrimaryVideo() const {
  const JobType role = type();
  return role == JobType::PrimaryVideo || role == JobType::HDRPrimaryVideo ||
         role == JobType::StereoscopicPrimaryVideo || role == JobType::StereoscopicHDRPrimaryVideo;
}

int32_t TramoJob::priority() const {
  return stored<Job>(&Job::priority, 0);
}

void TramoJob::setPriority(int32_t priority) {
  store<Job>("priority", &Job::priority, priority);
}

bool TramoJob::allowUnmanagedServices() const {
  return stored<Job>(&Job::allowUnmanagedServices, false);
}

void TramoJob::setAllowUnmanagedServices(bool allows) {
  store<Job>("allowUnmanagedServices", &Job::allowUnmanagedServices, allows);
}

void TramoJob::setCopyAtSubmit(bool copies) {
  store<Job>("copyAtSubmit", &Job::copyAtSubmit, copies);
}

void TramoJob::setClusterStorageSetting(int32_t setting) {
  store<Job>("clusterStorageSetting", &Job::clusterStorageSetting, setting);
}

void TramoJob::setProjectHistoryID(const Text& identifier) {
  store<Job>("projectHistoryID", &Job::projectHistoryID, identifier);
}

// Replaces all four flags in one write, so a caller must also pass the ones it wants to keep. The
// braces fill the fields by position, which makes the argument order part of the contract. No key
// is announced for this change.
void TramoJob::setNeedsPreProcessingForJobSC(bool jobSC, bool jobRP, bool targets, bool segments) {
  write([&](Job& job) { job.preProcessing = {jobSC, jobRP, targets, segments}; });
}

// Works like the pre-processing setter, with the same flag order, but on the separate
// postProcessing group.
void TramoJob::setNeedsPostProcessingForJobSC(bool jobSC, bool jobRP, bool targets, bool segments) {
  write([&](Job& job) { job.postProcessing = {jobSC, jobRP, targets, segments}; });
}

Text TramoJob::fingerPrint() const {
  return stored<Job>(&Job::fingerPrint, std::nullopt);
}

void TramoJob::setFingerPrint(const Text& fingerPrint) {
  store<Job>("fingerPrint", &Job::fingerPrint, fingerPrint);
}

Text TramoJob::submittingAppBundleIdentifier() const {
  return stored<Job>(&Job::submittingAppBundleIdentifier, std::nullopt);
}

void TramoJob::submittingAppBundleIdentifier(const Text& identifier) {
  store<Job>("submittingAppBundleIdentifier", &Job::submittingAppBundleIdentifier, identifier);
}

// Keeps the report for the whole job and hands each target its own part of it.
void TramoJob::setJobInfo(const Value& info) {
  const auto change = changing("jobInfo");
  // A repeated report stops here, so the targets are not handed the same information again.
  if (StatusEntries::isSameReport(info, jobInfo_)) return;
  // Anything that is not a dictionary is kept as a null Value, so jobInfo_ holds either a
  // dictionary or null.
  jobInfo_ = info.dictionary() ? info : Value();
  StatusEntries entries(info, dulvar::JobInfoTargetsKey);
  // Entries are matched by the target's uniqueID, not by position, so the order of targets in the
  // report does not matter. Every target is called, including one the report does not mention.
  for (const TargetRef& target : targets()) target->setTargetInfo(entries.take(target->uniqueID()));
}

// A null object removes the key, and removing a key that is not there does nothing. userInfo_
// therefore never gains a null entry through this method. No property change is announced.
void TramoJob::setObject(const Value& object, const std::string& key) {
  if (object.isNull()) {
    userInfo_.erase(key);
  } else {
    userInfo_[key] = object;
  }
}

void TramoJob::setPromiseLoadingFractionDone(double fraction) {
  assign("promiseLoadingFractionDone", promiseLoadingFractionDone_, fraction);
}

void TramoJob::setShowingCaptions(bool isShowing) {
  assign("showingCaptions", showingCaptions_, isShowing);
}

void TramoJob::setLanguageIdentifierRequired(bool isRequired) {
  assign("languageIdentifierRequired", languageIdentifierRequired_, isRequired);
}

void TramoJob::setExtractedAudioEnabled(bool isEnabled) {
  assign("isExtractedAudioEnabled", isExtractedAudioEnabled_, isEnabled);
}

void TramoJob::setJobUsedAsReference(bool isUsed) {
  assign("isJobUsedAsReference", isJobUsedAsReference_, isUsed);
}

void TramoJob::setJobIsReference(bool isReference) {
  assign("isJobIsReference", isJobIsReference_, isReference);
}

// The list is built once, on the first call, and later calls return a reference to the same
// object, so it is cheap to ask for repeatedly.
const Strings& TramoJob::propertyKeysForUndo() {
  static const Strings keys = [] {
    Strings all{"sourceURL",
                "markers",
                "inFrame",
                "outFrame",
                "posterFrame",
                "jobAction",
                "annotations",
                "containsTextInVideo",
                "languageIdentifier",
                "territoryCountryCodes",
                "isDescriptiveAudio",
                "burnedSubtitlesLanguageIdentifier",
                "burnedForcedSubtitlesLanguageIdentifier",
                "containsIndiaHealthWarning",
                "shouldSaveCaptionsAsSeparateFiles",
                "additionalDescriptiveAudioFile",
                "isPrimaryAudio"};
    // The three groups are appended after the 17 general keys: 11 for 360 video, 13 for HDR and 3
    // for spatial audio, 44 in all. No key occurs in two groups, and nothing here would remove a
    // duplicate if one were added.
    for (const auto* more : {&ThreeSixtyPropertyKeysForUndo(), &HDRPropertyKeysForUndo(),
                             &SpatialAudioKeysForUndo()}) {
      all.insert(all.end(), more->begin(), more->end());
    }
    return all;
  }();
  return keys;
}

// Kept as a group of its own so that it can be asked for alone as well as through
// propertyKeysForUndo.
const std::set<std::string>& TramoJob::ThreeSixtyPropertyKeysForUndo() {
  static const std::set<std::string> keys{"sourceTool",
                                          "projectionType",
                                          "stereoMode",
                                          "video360Metadata",
                                          "viewOriginYaw",
                                          "viewOriginPitch",
                                          "viewOriginRoll",
                                          "equirectCroppingLeft",
                                          "equirectCroppingTop",
                                          "equirectCroppingWidth",
                                          "equirectCroppingHeight"};
  return keys;
}

// Names the single HDR values and the Dolby Vision file, spelled as describeHDR registers them.
// The dictionary key "HDR10Metadata", which covers many of the same values at once, is not listed.
const std::set<std::string>& TramoJob::HDRPropertyKeysForUndo() {
  static const std::set<std::string> keys{
      "blueChromaX",           "blueChromaY",          "greenChromaX",
      "greenChromaY",          "redChromaX",           "redChromaY",
      "whitePointChromaX",     "whitePointChromaY",    "displayLuminanceMin",
      "displayLuminanceMax",   "maxContentLightLevel", "maxFrameAvgLightLevel",
      "dolbyVisionMetadataURL"};
  return keys;
}

// One key for each downmix layout: 2.0, 5.1 and 7.1.
const std::set<std::string>& TramoJob::SpatialAudioKeysForUndo() {
  static const std::set<std::string> keys{"downMixSpatialTo2_0", "downMixSpatialTo5_1",
                                          "downMixSpatialTo7_1"};
  return keys;
}

}  // namespace tramoui
