/*
 * Fills a store package with its four primary videos, keeps the primary audio mark on one job, and
 * on finalizing gives each job one target per video track. While a batch is being set up, the
 * missing videos are made first, the SDR one before those that take their setting from it, then
 * captions are moved and the audio is picked. Observing starts after that, and later edits of the
 * job list come back through the "jobs" observation. That callback works inside changeVideos, so
 * its writes are not spread again and captions are re-timed at most once, at the end.
 */
#include <algorithm>

#include <tramoui/delivery/first_target.h>
#include <tramoui/delivery/package_actions.h>
#include <tramoui/delivery/store_production.h>
#include <tramoui/encoder_settings/color_space.h>
#include <tramoui/engine/tramo/core_settings.h>
#include <tramoui/engine/tramo/encoders/file_copy_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime_video.h>
#include <tramoui/engine/tramo/job_target.h>
#include <tramoui/jobs/media_track.h>
#include <tramoui/settings/destination_template.h>

namespace tramoui {

using namespace platform;

namespace {

using Store = KRSonvexStoreProduction;
using JobRef = Store::JobRef;
using SettingRef = Store::SettingRef;
using TargetRef = Store::TargetRef;

// suffixForPurpose searches this table, and finalizing puts the result behind the format of a
// target's destination.
constexpr std::pair<trackPurpose, const char*> kPurposeSuffixes[] = {
    {trackPurpose::Monoscopic, "_Monoscopic"},
    {trackPurpose::LeftEye, "_Left"},
    {trackPurpose::RightEye, "_Right"},
    {trackPurpose::LeftRightVertical, "_LeftRightVertical"},
    {trackPurpose::LeftRightHorizontal, "_LeftRightHorizontal"},
};

// Works on a copy, because splitIntoViews uses the same model again for the next track. The answer
// is null when no copy can be made, and the caller then skips that track.
TargetRef targetForView(const TramoJobTarget& model, trackPurpose purpose) {
  TargetRef target = model.copy();
  if (!target) return nullptr;
  // In the engine: the stream's own setter takes only an eye.
  guarded(target.get(), [&] {
    const auto encoder = target->jobTargetRef()->encoderSettings();
    const auto video =
        encoder ? encoder->video().as<tramo::CQTVideoMediaEncoderSettings>() : nullptr;
    // Leaves the lambda only. A target without such video settings still gets its suffixed
    // destination below.
    if (!video) return;
    const ScopedChange change(*target, "setting");
    video->isPurposeAutomatic = false;
    video->setPurposes({purpose});
  });
  // The template is copied too. With the format "Movie", the two eyes get "Movie_Left" and
  // "Movie_Right"; if the model's own template were edited, the second would start from
  // "Movie_Left" and end as "Movie_Left_Right".
  if (const auto original = model.destinationTemplate()) {
    const auto destination = original->copy();
    // An empty format stands for the source's name, which the suffix must not take the place of.
    std::string format = destination->format().value_or("");
    if (format.empty()) format = DestinationSourceBaseNameFormatSpecifier;
    destination->setFormat(format + Store::suffixForPurpose(purpose));
    target->setDestinationTemplate(destination);
  }
  return target;
}

// Replaces the job's targets with one view per video track, all made from a single model target,
// followed by the caption targets. Other targets are not carried over. A job without a target or
// without video tracks stays as it is.
void splitIntoViews(const JobRef& job) {
  const TargetRef model = first_target::target(job);
  if (!model || job->videoTracks().empty()) return;
  Store::Targets targets;
  for (const auto& track : job->videoTracks()) {
    if (TargetRef view = targetForView(*model, track->purpose())) {
      targets.push_back(std::move(view));
    }
  }
  // If every copy failed, the job keeps the targets it has instead of being left with captions
  // alone.
  if (targets.empty()) return;
  // The captions of the whole package may be this job's.
  for (const TargetRef& captions : job->captionTargets()) targets.push_back(captions);
  job->setTargets(targets);
}

}  // namespace

const Class& Store::classInfo() {
  static const Class info =
      describe<Self, TramoJobProduction>("KRSonvexStoreProduction")
          .property("primaryVideoSetting", &Self::primaryVideoSetting)
          .property("HDRPrimaryVideoSetting", &Self::HDRPrimaryVideoSetting)
          .property("stereoscopicPrimaryVideoSetting", &Self::stereoscopicPrimaryVideoSetting)
          .property("stereoscopicHDRPrimaryVideoSetting", &Self::stereoscopicHDRPrimaryVideoSetting)
          .property("allPrimaryVideoSettings", &Self::allPrimaryVideoSettings);
  return info;
}

// Looked up once, on the first call. A null from a missing resource is kept as well, so later
// calls do not look again.
SettingRef Store::sonvexVideoSetting() {
  static const SettingRef setting = settingFromResource("SonvexVideo");
  return setting;
}

SettingRef Store::sonvexHDRVideoSetting() {
  static const SettingRef setting = sonvexHDRVideoSettingFromSDRVideoSetting(sonvexVideoSetting());
  return setting;
}

SettingRef Store::sonvexAudioSetting() {
  static const SettingRef setting = settingFromResource("SonvexAudio");
  return setting;
}

// Built in code and not from a resource, so unlike the others it does not depend on a file being
// found.
SettingRef Store::sonvexFileCopySetting() {
  static const SettingRef setting = Setting::initWithSettingsRef(
      ustrel::makeRef<tramo::CCoreSettings>(ustrel::makeRef<tramo::CFileCopyEncoderSettings>()));
  return setting;
}

// The given setting is left untouched. Null gives null, and a setting without video encoder
// settings comes back as a plain copy.
SettingRef Store::sonvexHDRVideoSettingFromSDRVideoSetting(const SettingRef& setting) {
  SettingRef copy = setting ? setting->copy() : nullptr;
  if (const auto video = copy ? copy->encoderSettings()->videoMediaEncoderSettings() : nullptr) {
    video->setCodec4cc("ap4h");
    video->setColorSpace(KRColorSpace::ITUR2020PQColorSpace());
  }
  return copy;
}

JobRef Store::newPrimaryVideo() {
  return castInRole(TramoJob::init(), JobType::PrimaryVideo, sonvexVideoSetting());
}

JobRef Store::newHDRPrimaryVideo() {
  return castInRole(TramoJob::init(), JobType::HDRPrimaryVideo, sonvexHDRVideoSetting());
}

// Starts from the setting that the SDR video has now, so changes made to it carry over, while
// newHDRPrimaryVideo starts from the shared one.
JobRef Store::newHDRPrimaryVideoFromSDRPrimaryVideo(const JobRef& video) {
  return castInRole(TramoJob::init(), JobType::HDRPrimaryVideo,
                    sonvexHDRVideoSettingFromSDRVideoSetting(settingOfSDRVideo(video)));
}

JobRef Store::newStereoscopicPrimaryVideoFromSDRPrimaryVideo(const JobRef& video) {
  return castInRole(TramoJob::init(), JobType::StereoscopicPrimaryVideo, settingOfSDRVideo(video));
}

JobRef Store::newStereoscopicHDRPrimaryVideoFromSDRPrimaryVideo(const JobRef& video) {
  return castInRole(TramoJob::init(), JobType::StereoscopicHDRPrimaryVideo,
                    sonvexHDRVideoSettingFromSDRVideoSetting(settingOfSDRVideo(video)));
}

// A video that has lost its targets leaves the others the store's own setting.
SettingRef Store::settingOfSDRVideo(const JobRef& video) {
  const SettingRef setting = first_target::setting(video);
  return setting ? setting : sonvexVideoSetting();
}

// The source's colors choose the setting: an HDR source gets the HDR one. A job that could not be
// made, or one whose colors are not known, takes the SDR branch.
JobRef Store::newPreviewVideoWithURL(const std::string& url, Error* error) {
  const JobRef job = TramoJob::initWithURL(url, error);
  const auto colors = job ? job->sourceColorSpace() : nullptr;
  return castInRole(
      job, JobType::PreviewVideo,
      colors && colors->isHDRColorSpace() ? sonvexHDRVideoSetting() : sonvexVideoSetting());
}

JobRef Store::newAlternativeAudioTrackWithURL(const std::string& url, Error* error) {
  const JobRef job = TramoJob::initWithURL(url, error);
  return castInRole(job, JobType::AlternativeAudio,
                    job && job->isSpatialAudio() ? sonvexFileCopySetting() : sonvexAudioSetting());
}

bool Store::initialize(const EngineRef& engine) {
  requireType(engine, BatchType::StoreProduction);
  if (!TramoJobProduction::initialize(engine)) return false;
  // An action that the batch already has is kept.
  if (!jobActionBatch()) setJobActionBatch(SonvexStorePackageAction::init());
  fillPrimaryVideos();
  _ensurePrimaryAudio();
  observeJobs();
  // Set up last, so that the changes made above do not run this callback.
  jobListObservation_ = observe("jobs", [this] {
    changeVideos([this] {
      // Adds to the flag and does not overwrite it, since a re-timing may already be waiting for
      // the outermost changeVideos to end.
      captionsNeedRetiming_ |= observeJobs();
      _ensurePrimaryAudio();
    });
  });
  return true;
}

// Fills gaps only, so a batch that already has some of the videos keeps them. The SDR video is
// read again after it may have been made, because the other three take their setting from it.
void Store::fillPrimaryVideos() {
  if (!primaryVideo()) setPrimaryVideo(newPrimaryVideo());
  const JobRef sdr = primaryVideo();
  if (!HDRPrimaryVideo()) setHDRPrimaryVideo(newHDRPrimaryVideoFromSDRPrimaryVideo(sdr));
  if (!stereoscopicPrimaryVideo()) {
    setStereoscopicPrimaryVideo(newStereoscopicPrimaryVideoFromSDRPrimaryVideo(sdr));
  }
  if (!stereoscopicHDRPrimaryVideo()) {
    setStereoscopicHDRPrimaryVideo(newStereoscopicHDRPrimaryVideoFromSDRPrimaryVideo(sdr));
  }

  // Packages from before there were stereoscopic videos have their captions on the SDR one.
  const JobRef holder = primaryVideoThatContainsCaptionSets();
  // Moves captions only from an SDR video that has some to a holder that has none. When the holder
  // is the SDR video itself, one of the last two tests ends the method.
  if (!sdr || !holder || sdr->captionSets().empty() || !holder->captionSets().empty()) return;
  // Taken before the removal, because the sets are inserted only after they have left the SDR
  // video. The same indexes serve both steps.
  const TramoJob::CaptionSets sets = sdr->captionSets();
  const IndexSet all = IndexSet::range(0, sets.size());
  sdr->removeCaptionSetsAtIndexes(all);
  holder->insertCaptionSets(sets, all);
}

std::shared_ptr<SonvexStorePackageAction> Store::packageAction() {
  return std::dynamic_pointer_cast<SonvexStorePackageAction>(jobActionBatch());
}

TramoJob::CaptionSets Store::captionSets() const {
  const JobRef holder = primaryVideoThatContainsCaptionSets();
  return holder ? holder->captionSets() : TramoJob::CaptionSets();
}

// The base class changes the list first, so the rules that run again read the new jobs. Removing
// and replacing keep the same order.
void Store::insertJob(const JobRef& job, size_t index) {
  TramoJobProduction::insertJob(job, index);
  inputsDidChange({Input::Jobs});
}

void Store::removeJobAtIndex(size_t index) {
  TramoJobProduction::removeJobAtIndex(index);
  inputsDidChange({Input::Jobs});
}

void Store::replaceJobAtIndex(size_t index, const JobRef& job) {
  TramoJobProduction::replaceJobAtIndex(index, job);
  inputsDidChange({Input::Jobs});
}

SettingRef Store::primaryVideoSetting() const {
  return first_target::setting(primaryVideo());
}

SettingRef Store::HDRPrimaryVideoSetting() const {
  return first_target::setting(HDRPrimaryVideo());
}

SettingRef Store::stereoscopicPrimaryVideoSetting() const {
  return first_target::setting(stereoscopicPrimaryVideo());
}

SettingRef Store::stereoscopicHDRPrimaryVideoSetting() const {
  return first_target::setting(stereoscopicHDRPrimaryVideo());
}

// Videos without a setting are left out, so the list can be shorter than the videos and a position
// in it does not tell which video it belongs to.
std::vector<SettingRef> Store::allPrimaryVideoSettings() const {
  std::vector<SettingRef> settings;
  for (const JobRef& video : allPrimaryVideos()) {
    if (SettingRef setting = first_target::setting(video)) settings.push_back(std::move(setting));
  }
  return settings;
}

// Finds the model whose properties a video takes over when it gets a source. Null for `job`
// excludes nothing.
JobRef Store::primaryVideoWithSourceThatIsNot(const JobRef& job) const {
  for (const JobRef& video : allPrimaryVideos()) {
    if (video != job && video->hasSource()) return video;
  }
  return nullptr;
}

// Does nothing while a marked job has a source. Otherwise the first monoscopic primary video with
// a source takes the mark, and if there is none, the marks stay as they are.
void Store::_ensurePrimaryAudio() {
  const auto isHeard = [](const JobRef& job) { return job->isPrimaryAudio() && job->hasSource(); };
  if (std::ranges::any_of(jobs(), isHeard)) return;
  const Jobs videos = monoPrimaryVideos();
  const auto video = std::ranges::find_if(videos, &TramoJob::hasSource);
  if (video == videos.end()) return;
  // A job that has lost its source would be a second one once it had another.
  clearPrimaryAudioExcept(*video);
  (*video)->setIsPrimaryAudio(true);
}

void Store::clearPrimaryAudioExcept(const JobRef& job) {
  // Walks a copy of the list, so that whatever the setter sets off cannot disturb the loop.
  for (const JobRef& other : Jobs(jobs())) {
    if (other != job && other->isPrimaryAudio()) other->setIsPrimaryAudio(false);
  }
}

void Store::setJobIsPrimaryAudio(bool isPrimary, const JobRef& job) {
  if (!job) return;
  const auto self = retain(this);
  job->setIsPrimaryAudio(isPrimary);
  // Reads the mark back instead of trusting `isPrimary`. Taking the mark from its only holder ends
  // here, where a monoscopic video with a source takes it over.
  if (!job->isPrimaryAudio()) return _ensurePrimaryAudio();
  // The mark is already set at this point. On an observed audio track this setter can lead back to
  // _ensurePrimaryAudio, which then finds a marked job and stops if that job has a source.
  job->setDownMixSpatialTo2_0(true);
  clearPrimaryAudioExcept(job);
  const JobRef video = firstPrimaryVideoWithSource();
  if (video && video != job) job->setLanguageIdentifier(video->languageIdentifier());
  job->setIsDescriptiveAudio(false);
}

void Store::synchronizePrimaryVideoLanguageWithPrimaryAudio() {
  const JobRef video = firstPrimaryVideoWithSource();
  if (!video) return;
  const auto language = video->languageIdentifier();
  for (const JobRef& track : alternativeAudioTracks()) {
    // Compares first, because a write to an observed track would drop the audio language result
    // and validate again.
    if (track->isPrimaryAudio() && track->languageIdentifier() != language) {
      track->setLanguageIdentifier(language);
    }
  }
}

std::string Store::suffixForPurpose(trackPurpose purpose) {
  for (const auto& [known, suffix] : kPurposeSuffixes) {
    if (known == purpose) return suffix;
  }
  // A purpose outside the table gets this text, so the view's destination is still told apart from
  // the listed ones.
  return "unknown-purpose";
}

void Store::finalize() {
  const auto self = retain(this);
  // The history is written before anything is finalized or split, so it gets the targets as they
  // were set up. The split comes last, after the base class has worked on the unsplit ones.
  writeNonFinalizedBatchToHistory();
  TramoJobProduction::finalize();
  for (const JobRef& job : Jobs(jobs())) splitIntoViews(job);
}

}  // namespace tramoui
