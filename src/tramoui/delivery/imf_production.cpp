/*
 * Builds the jobs of an IMF package and keeps what is derived from them up to date. Setup, edits
 * and finalizing run inside changePackage, which recalculates language flags, size, output
 * content, start time code and frame rate once the outermost change ends. Observers on the job
 * list, the jobs and the targets of audio tracks lead back to it or to fixDuration, so they must
 * be renewed when jobs or targets come and go. Several flags live both on a job and in its encoder
 * settings, and initialize copies them from the settings to the job.
 */
#include <algorithm>

#include <tramoui/delivery/first_target.h>
#include <tramoui/delivery/imf_production.h>
#include <tramoui/delivery/multichannel_audio.h>
#include <tramoui/delivery/package_actions.h>
#include <tramoui/delivery/supplemental_helper.h>
#include <tramoui/encoder_settings/formats/imf.h>

namespace tramoui {

using namespace platform;

namespace {

using JobRef = TramoJobBatch::JobRef;
using Audio = KRIMFAudioMediaEncoderSettings;
using Container = KRIMFEncoderSettings;

// Edits that the stream does not report to its container.
constexpr std::string_view kAudioKeyPaths[] = {
    "setting.encoderSettings.audioMediaEncoderSettings.mcaTitle",
    "setting.encoderSettings.audioMediaEncoderSettings.mcaTitleVersion",
    "setting.encoderSettings.audioMediaEncoderSettings.mcaContentKind",
    "setting.encoderSettings.audioMediaEncoderSettings.mcaElementKind",
    "setting.encoderSettings.audioMediaEncoderSettings.audioJobDisabled",
};

// The main video may be of either type; mainJob takes the first with a source in list order, so
// neither type goes before the other.
bool isMonoscopicVideo(const TramoJob& job) {
  return job.type() == JobType::PrimaryVideo || job.type() == JobType::HDRPrimaryVideo;
}

// Also false when the job has no target or its settings are of another class.
bool usesByReference(const JobRef& job) {
  const auto container = first_target::container<Container>(job);
  return container && container->useByReference();
}

// The only characters that the name of a package's file may have.
std::string portable(std::string name) {
  constexpr std::string_view kAllowed =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-_0123456789";
  // Characters are dropped, not replaced, so "My Film (2)" becomes "MyFilm2". The test goes byte
  // by byte, which removes a UTF-8 letter outside ASCII as a whole.
  std::erase_if(name, [&](char character) { return kAllowed.find(character) == kAllowed.npos; });
  return name;
}

}  // namespace

const Class& KRIMFProduction::classInfo() {
  static const Class info =
      describe<Self, TramoJobProduction>("KRIMFProduction")
          .property("cplURL", &Self::cplURL, &Self::setCplURL)
          .property("destinationFrameRate", &Self::destinationFrameRate,
                    &Self::setDestinationFrameRate)
          .property("startTimeCodeStr", &Self::getStartTimeCodeStr, &Self::setStartTimeCodeStr)
          .property("autovalueStartTimeCode", &Self::getAutovalueStartTimeCode)
          .property("isStartTimeCodeAutomatic", &Self::isStartTimeCodeAutomatic)
          .property("isStartTimeCodeNone", &Self::isStartTimeCodeNone)
          .property("isDropFrame", &Self::getIsDropFrame, &Self::setIsDropFrame)
          .property("sourceDropFrame", &Self::getSourceDropFrame);
  return info;
}

std::shared_ptr<Setting> KRIMFProduction::iMFVideoSetting() {
  // Loaded on first use and then kept, even if the result is null, so a missing resource is not
  // looked for again.
  static const auto setting = settingFromResource("IMFVideo");
  return setting;
}

std::shared_ptr<Setting> KRIMFProduction::iMFAudioSetting() {
  static const auto setting = settingFromResource("IMFAudio");
  return setting;
}

JobRef KRIMFProduction::newPrimaryVideo() {
  return castInRole(TramoJob::init(), JobType::PrimaryVideo, iMFVideoSetting());
}

JobRef KRIMFProduction::newHDRPrimaryVideo() {
  return castInRole(TramoJob::init(), JobType::HDRPrimaryVideo, iMFVideoSetting());
}

JobRef KRIMFProduction::newAudioTrack(const std::string& url, JobType type, Error* error) {
  JobRef job = castInRole(TramoJob::initWithURL(url, error), type, iMFAudioSetting());
  // A new track starts out needing a language; fixLanguageIdentifierRequired may lift that once
  // the kind of content is known.
  if (job) job->setLanguageIdentifierRequired(true);
  return job;
}

JobRef KRIMFProduction::newAlternativeAudioTrackWithURL(const std::string& url, Error* error) {
  JobRef job = newAudioTrack(url, JobType::AlternativeAudio, error);
  const URL file = URL::parse(url).value_or(URL());
  const bool isXML = file.pathExtension() == "xml" || file.pathExtension() == "XML";
  // The error is cleared only when no job came of it, and the playlist helper is asked last, so
  // that files without an XML extension are not opened for this.
  if (!job && error && isXML && KRIMFSupplementalHelper::initWithURL(file)->isCPL()) *error = {};
  return job;
}

JobRef KRIMFProduction::newExtractedAudioTrackWithURL(const std::string& url, Error* error) {
  return newAudioTrack(url, JobType::ExtractedAudio, error);
}

// The container's mark is cleared along with the job's, because initJobIsReference copies it from
// the container and would otherwise make the job a reference again.
void KRIMFProduction::resetJob(const JobRef& job) {
  if (!job) return;
  job->setJobIsReference(false);
  job->setJobUsedAsReference(false);
  const auto container = first_target::container<Container>(job);
  if (!container) return;
  container->setIsReference(false);
  container->setTrackId("");
  container->setCPLURL(std::nullopt);
}

bool KRIMFProduction::initialize(const EngineRef& engine) {
  requireType(engine, BatchType::IMFProduction);
  if (!TramoJobProduction::initialize(engine)) return false;
  // Only what is missing is created, so a batch that already has an action or videos keeps them.
  // One surrounding change means that the derived values are worked out once for all these steps.
  changePackage([this] {
    if (!jobActionBatch()) setJobActionBatch(IMFPackageAction::init());
    if (!primaryVideo()) setPrimaryVideo(newPrimaryVideo());
    if (!HDRPrimaryVideo()) setHDRPrimaryVideo(newHDRPrimaryVideo());
    initExtractedAudioEnabledStatus();
    initJobIsReference();
  });
  // Observation begins after the setup, so the steps above do not set off these observers.
  observeJobs();
  ownObservations_.push_back(observe("jobs", [this] {
    observeJobs();
    fixDuration();
    captionTimingMayHaveChanged();
  }));
  // A new action has not yet been given the in and out points of the main video.
  ownObservations_.push_back(observe("jobActionBatch", [this] { fixDuration(); }));
  return true;
}

bool KRIMFProduction::isAudioDisabled(const JobRef& job) {
  const auto audio = first_target::audio<Audio>(job);
  return audio && audio->audioJobDisabled();
}

bool KRIMFProduction::isSourcedVideo(const JobRef& job) {
  return isMonoscopicVideo(*job) && job->hasSource();
}

bool KRIMFProduction::isSourcedAudio(const JobRef& job) {
  return (job->type() == JobType::AlternativeAudio || job->type() == JobType::ExtractedAudio) &&
         job->hasSource();
}

bool KRIMFProduction::isValidAudioJob(const JobRef& job) const {
  // The null test has to come first, as isSourcedAudio dereferences the job.
  return job && isSourcedAudio(job) &&
         !(job->type() == JobType::ExtractedAudio && isAudioDisabled(job));
}

JobRef KRIMFProduction::mainJob() const {
  const auto found = std::ranges::find_if(jobs(), isSourcedVideo);
  return found == jobs().end() ? nullptr : *found;
}

std::shared_ptr<IMFPackageAction> KRIMFProduction::packageAction() {
  return std::dynamic_pointer_cast<IMFPackageAction>(jobActionBatch());
}

// The new job may be an audio track that must be cut to the main video, or may itself become the
// main video, so durations are fixed within the same change.
void KRIMFProduction::insertJob(const JobRef& job, size_t index) {
  changePackage([&] {
    TramoJobProduction::insertJob(job, index);
    fixDuration();
  });
}

// Writes the job's flag and its opposite in the audio settings. Both are needed, since
// initExtractedAudioEnabledStatus rebuilds the flag from the settings.
void KRIMFProduction::enableExtractedAudioTrack(const JobRef& job, bool enable) {
  if (!job) return;
  job->setExtractedAudioEnabled(enable);
  if (const auto audio = first_target::audio<Audio>(job)) audio->setAudioJobDisabled(!enable);
}

// Collects the indexes first and removes them in one call, because removing inside the loop would
// shift the indexes still to come. Without a match the list is left alone.
void KRIMFProduction::removeAudioTracksIf(const std::function<bool(const TramoJob&)>& test) {
  IndexSet indexes;
  for (const size_t index : alternativeAudioTrackIndexes()) {
    if (test(*jobs()[index])) indexes.add(index);
  }
  if (!indexes.empty()) removeJobsAtIndexes(indexes);
}

void KRIMFProduction::removeExtractedAudioTrack() {
  removeAudioTracksIf([](const TramoJob& job) { return job.type() == JobType::ExtractedAudio; });
}

void KRIMFProduction::removeReferencedAudioTrack() {
  removeAudioTracksIf(&TramoJob::isJobIsReference);
}

void KRIMFProduction::setCplURL(const std::optional<URL>& url) {
  const auto change = changing("cplURL");
  if (url == cplURL_) return;
  cplURL_ = url;
  // The helper belongs to one playlist, so it is replaced with the URL and dropped when the URL is
  // cleared.
  supplementalHelper_ = url ? KRIMFSupplementalHelper::initWithURL(*url) : nullptr;
  validate();
}

void KRIMFProduction::initExtractedAudioEnabledStatus() {
  for (const JobRef& job : jobsAtIndexes(indexesOfJobsWithType(JobType::ExtractedAudio))) {
    job->setExtractedAudioEnabled(!isAudioDisabled(job));
  }
}

void KRIMFProduction::initJobIsReference() {
  // Loops over a copy of the list, so the loop stays valid even if setting a flag leads to a
  // change of the jobs.
  for (const JobRef& job : Jobs(jobs())) {
    const auto container = first_target::container<Container>(job);
    job->setJobUsedAsReference(usesByReference(job));
    job->setJobIsReference(container && container->isReference());
  }
}

// A track needs a language when its kind of content calls for one and it is not used by reference.
// Tracks that are not valid audio jobs keep their flag, and a flag that is already right is not
// set again.
void KRIMFProduction::fixLanguageIdentifierRequired() {
  for (const JobRef& job : alternativeAudioTracks()) {
    if (!isValidAudioJob(job)) continue;
    const auto audio = first_target::audio<Audio>(job);
    const auto kind = audio ? audio->mcaContentKind() : std::nullopt;
    const bool isRequired =
        KRIMFBestPracticeMCA::isLanguageRequiredForAudioContentKind(kind) && !usesByReference(job);
    if (isRequired != job->languageIdentifierRequired()) {
      job->setLanguageIdentifierRequired(isRequired);
    }
  }
}

void KRIMFProduction::changePackage(const std::function<void()>& change) {
  const ModificationMode mode(*this);
  // A change made within another runs at depth 2 and returns right after its own work; the outer
  // one, at depth 1, then updates everything. Being declared after the mode, the counter is
  // restored before the mode ends.
  const Nesting nesting(changeDepth_);
  // Callers that only want the derived values refreshed pass no function, and calling an empty one
  // would throw.
  if (change) change();
  if (changeDepth_ > 1) return;
  fixLanguageIdentifierRequired();
  calculateEstimatedSize();
  defineOutputContent();
  fixStartTimeCode();
  updateDestinationFrameRate();
}

// Brings both observed sets in line with the current jobs and targets. Only targets of audio
// tracks are gathered, because the observed key paths lie in audio settings.
void KRIMFProduction::observeJobs() {
  observedJobs_.follow(jobs(), [this](const JobRef& job) { return observeJob(job); });
  Targets targets;
  for (const JobRef& track : alternativeAudioTracks()) {
    for (const TargetRef& target : track->targets()) targets.push_back(target);
  }
  observedAudioTargets_.follow(
      targets, [this](const TargetRef& target) { return observeAudioTarget(target); });
}

Observations KRIMFProduction::observeJob(const JobRef& job) {
  Observations observations;
  const auto retime = [this] {
    fixDuration();
    captionTimingMayHaveChanged();
  };
  // Trimming a video may move the cut of the audio tracks, so its in and out points are watched.
  // Other jobs are watched for a new source instead.
  if (isMonoscopicVideo(*job)) {
    observations.push_back(job->observe("inTimeCode", retime));
    observations.push_back(job->observe("outTimeCode", retime));
  } else {
    // A new source comes with its whole length.
    observations.push_back(job->observe("sourceURL", retime));
  }
  // New targets are not yet observed, so the observers are renewed inside the change.
  observations.push_back(
      job->observe("targets", [this] { changePackage([this] { observeJobs(); }); }));
  return observations;
}

Observations KRIMFProduction::observeAudioTarget(const TargetRef& target) {
  Observations observations;
  for (const std::string_view keyPath : kAudioKeyPaths) {
    // Both values are requested so that writing the same value again does not recalculate the
    // package.
    observations.push_back(target->observe(keyPath, ObservingOptions::New | ObservingOptions::Old,
                                           [this](const Change& change) {
                                             if (change.newValue != change.oldValue) {
                                               changePackage();
                                             }
                                           }));
  }
  return observations;
}

void KRIMFProduction::targetEncoderSettingsDidChange(TramoJobTarget& target) {
  changePackage([&] { TramoJobProduction::targetEncoderSettingsDidChange(target); });
}

// With the package "My Film", the videos become "Image_MyFilm" and "Image_MyFilm-1", and a first
// English track "Audio_0_MyFilm_en". Jobs without a source, or of other types, get no name and use
// up no number. Without an action the base is empty.
void KRIMFProduction::nameTrackFiles() {
  const auto action = jobActionBatch();
  const auto package = action ? action->implicitTargetOutputURL() : std::nullopt;
  const std::string base = portable(package ? package->lastPathComponent() : "");
  int32_t videoCount = 0;
  int32_t audioCount = 0;
  for (const JobRef& job : Jobs(jobs())) {
    std::string name;
    if (isSourcedVideo(job)) {
      name = formatString("Image_%@", base);
      // The count before the increment is 0 for the first video, which therefore gets no suffix;
      // audio names carry their number from 0 on.
      if (const int32_t earlier = videoCount++) name += formatString("-%i", earlier);
    } else if (isSourcedAudio(job)) {
      name = formatString("Audio_%i_%@_%@", audioCount++, base,
                          portable(job->languageIdentifier().value_or("")));
    } else {
      continue;
    }
    // The target cuts an extension off, which must not be the end of a base such as "Film.v2".
    if (const auto target = first_target::target(job)) {
      target->setDestinationFileName(name + ".mxf");
    }
    if (usesByReference(job)) job->setJobUsedAsReference(true);
  }
}

void KRIMFProduction::finalize() {
  changePackage([this] {
    // changePackage fixes the start time code only after the change, but here it has to be right
    // before the base class finalizes. The same goes for the file names.
    fixStartTimeCode();
    nameTrackFiles();
    TramoJobProduction::finalize();
  });
}

}  // namespace tramoui
