/*
 * Runs a batch as one delivery package, finding the job for each role by its type in the job list.
 * Lookups start from indexesOfJobsWithType and store nothing, so they follow each edit of the
 * list, while an index kept across an edit may be stale. Roles with room for one job are set
 * through setVideo, which adds, replaces or removes; previews and audio tracks are handled as
 * groups. The creators here only throw, leaving real ones to subclasses, and finalize adjusts the
 * movie settings before the base class finishes.
 */
#include <algorithm>
#include <stdexcept>

#include <tramoui/captions/caption_set.h>
#include <tramoui/delivery/job_production.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime_video.h>
#include <tramoui/engine/tramo/job.h>
#include <tramoui/engine/tramo/job_target.h>
#include <tramoui/engine/tramo/media_extended.h>
#include <tramoui/jobs/batch_rules.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/platform/folders.h>
#include <tramoui/platform/path.h>
#include <tramoui/settings/destination_template.h>
#include <tramoui/settings/setting.h>

namespace tramoui {

using namespace platform;

namespace {

using JobRef = TramoJobBatch::JobRef;
using Jobs = TramoJobBatch::Jobs;

// The default argument is evaluated where the call stands, so the message names the calling method
// without its passing anything, as in "-[TramoJobProduction newPrimaryVideo] must be overridden in
// a subclass". [[noreturn]] lets callers with a return type end without a return statement.
[[noreturn]] void refuseAbstract(const Class& production,
                                 const char* operation = __builtin_FUNCTION()) {
  throw std::logic_error(
      formatString("-[%@ %@] must be overridden in a subclass", production.name(), operation));
}

// The source's clean aperture means nothing on a frame of another size.
void normalizeCrop(const TramoJob& job) {
  const auto engine = job.jobRef();
  // Only the first target is looked at, and a job with no source or no target is left as it is.
  if (!job.hasSource() || engine->targets().empty()) return;
  const auto movie = engine->targets().front()->encoderSettings().as<tramo::CQTEncoderSettings>();
  if (!movie || !movie->addCleanApertureTags) return;
  const auto source = tramo::CMediaExtended::New(engine->sourceURL);
  const auto size = movie->video()->encodedSize();
  // Reached only when the tags are on, so this can switch them off but never on. A 1920x1080
  // source encoded at 1280x720 loses them; at an equal size they stay.
  movie->addCleanApertureTags = source->width() == size.width && source->height() == size.height;
}

}  // namespace

const Class& TramoJobProduction::classInfo() {
  // Built once, on the first call. The role properties listed in affectedBy have no storage of
  // their own and are computed from the job list, so a change of "jobs" has to count as a change
  // of each of them.
  static const Class info =
      describe<Self, TramoJobBatch>("TramoJobProduction")
          .property("primaryVideo", &Self::primaryVideo, &Self::setPrimaryVideo)
          .property("HDRPrimaryVideo", &Self::HDRPrimaryVideo, &Self::setHDRPrimaryVideo)
          .property("stereoscopicPrimaryVideo", &Self::stereoscopicPrimaryVideo,
                    &Self::setStereoscopicPrimaryVideo)
          .property("stereoscopicHDRPrimaryVideo", &Self::stereoscopicHDRPrimaryVideo,
                    &Self::setStereoscopicHDRPrimaryVideo)
          .property("primaryVideos", &Self::primaryVideos)
          .property("monoPrimaryVideos", &Self::monoPrimaryVideos)
          .property("stereoPrimaryVideos", &Self::stereoPrimaryVideos)
          .property("allPrimaryVideos", &Self::allPrimaryVideos)
          .property("firstPrimaryVideoWithSource", &Self::firstPrimaryVideoWithSource)
          .property("primaryVideoToUseAsSourceOfCaptionTimeInfo",
                    &Self::primaryVideoToUseAsSourceOfCaptionTimeInfo)
          .property("primaryVideoThatContainsCaptionSets",
                    &Self::primaryVideoThatContainsCaptionSets)
          .property("previewVideos", &Self::previewVideos, &Self::setPreviewVideos)
          .property("hasPreviewVideos", &Self::hasPreviewVideos)
          .property("alternativeAudioTracks", &Self::alternativeAudioTracks,
                    &Self::setAlternativeAudioTracks)
          .property("supportsAlternativeAudioAsPrimary", &Self::supportsAlternativeAudioAsPrimary)
          .property("supportsPrimaryVideos", &Self::supportsPrimaryVideos)
          .property("supportsSubtitles", &Self::supportsSubtitles)
          .property("supportsClosedCaptions", &Self::supportsClosedCaptions)
          .property("supportsAlternativeAudioTracks", &Self::supportsAlternativeAudioTracks)
          .property("supportsPreviewVideos", &Self::supportsPreviewVideos)
          .property("showCombinedInspectorForPrimaryVideos",
                    &Self::showCombinedInspectorForPrimaryVideos)
          .property("showCombinedInspectorForAlternativeAudio",
                    &Self::showCombinedInspectorForAlternativeAudio)
          .affectedBy({"primaryVideo", "HDRPrimaryVideo", "stereoscopicPrimaryVideo",
                       "stereoscopicHDRPrimaryVideo", "primaryVideos", "previewVideos",
                       "hasPreviewVideos", "alternativeAudioTracks"},
                      {"jobs"});
  return info;
}

std::shared_ptr<DestinationTemplate> TramoJobProduction::defaultDestination() {
  static const auto destination = DestinationTemplate::initWithName(
      "", SourceTemplateParentURL, DestinationSafeSourceBaseNameFormatSpecifier, false);
  return destination;
}

// `name` comes without an extension; the one that Setting uses is appended.
std::shared_ptr<Setting> TramoJobProduction::settingFromResource(std::string_view name) {
  return Setting::initWithContentsOfFile(
      resourcePath(appendingPathExtension(name, Setting::classExtension())));
}

// setVideo refuses a job whose type differs from the role's, so the type has to be set before the
// job is handed to a role. A null job passes through, which lets a caller wrap a creation that may
// fail.
JobRef TramoJobProduction::castInRole(JobRef job, JobType type,
                                      const std::shared_ptr<Setting>& setting) {
  if (!job) return nullptr;
  job->setType(type);
  job->addTarget(TramoJobTarget::initWithSetting(setting, defaultDestination()));
  return job;
}

void TramoJobProduction::requireType(const EngineRef& engine, BatchType type) {
  requireParameter(guarded(classInfo(), true, [&] { return engine->type == type; }),
                   "batchRef.type == the production's type");
}

bool TramoJobProduction::initialize(const EngineRef& engine) {
  if (!TramoJobBatch::initialize(engine)) return false;
  // Reached only when the base class has accepted the engine batch.
  setHasUserModifiedName(true);
  return true;
}

// Some package rules are never cached, and read the targets too.
void TramoJobProduction::outputsDidChange() {
  inputsDidChange({BatchInput::Outputs});
}

IndexSet TramoJobProduction::indexesOfJobsWithType(JobType type) const {
  IndexSet indexes;
  for (size_t index = 0; index < jobCount(); ++index) {
    // The scan runs from the front, so the lowest index is added first; firstIndexOf takes entry 0
    // as the first job of the type.
    if (jobs()[index]->type() == type) indexes.add(index);
  }
  return indexes;
}

size_t TramoJobProduction::firstIndexOf(JobType type) const {
  const IndexSet indexes = indexesOfJobsWithType(type);
  return indexes.empty() ? kNotFound : indexes[0];
}

JobRef TramoJobProduction::firstJobOf(JobType type) const {
  const size_t index = firstIndexOf(type);
  return index == kNotFound ? nullptr : jobs()[index];
}

// The result follows the order of `types`, not of the job list, and an empty role leaves no gap.
// With only an HDR video, monoPrimaryVideos holds that job at position 0, so a position does not
// tell the role.
Jobs TramoJobProduction::firstJobsOf(std::initializer_list<JobType> types) const {
  Jobs found;
  for (const JobType type : types) {
    if (JobRef job = firstJobOf(type)) found.push_back(std::move(job));
  }
  return found;
}

void TramoJobProduction::setVideo(JobType type, const JobRef& job) {
  requireParameter(!job || job->type() == type, "video == nil || video.type == the role's type");
  replaceOrRemoveVideoForExistingIndex(firstIndexOf(type), job);
}

// An empty role with a null job needs no edit. A replacement keeps its place in the list. Only the
// job at `index` is touched: if two jobs share a type, removing the first makes the second the
// holder of the role.
void TramoJobProduction::replaceOrRemoveVideoForExistingIndex(size_t index, const JobRef& job) {
  if (index == kNotFound) {
    if (job) addJob(job);
  } else if (job) {
    replaceObjectInJobsAtIndex(index, job);
  } else {
    removeObjectFromJobsAtIndex(index);
  }
}

Jobs TramoJobProduction::primaryVideos() const {
  return firstJobsOf({TramoJobTypePrimaryVideo});
}

Jobs TramoJobProduction::monoPrimaryVideos() const {
  return firstJobsOf({TramoJobTypePrimaryVideo, TramoJobTypeHDRPrimaryVideo});
}

Jobs TramoJobProduction::stereoPrimaryVideos() const {
  return firstJobsOf(
      {TramoJobTypePrimaryVideoStereoscopic, TramoJobTypeHDRPrimaryVideoStereoscopic});
}

Jobs TramoJobProduction::allPrimaryVideos() const {
  // firstPrimaryVideoWithSource reads this order from the back, so moving an entry also changes
  // which video times the captions.
  return firstJobsOf({TramoJobTypePrimaryVideo, TramoJobTypeHDRPrimaryVideo,
                      TramoJobTypePrimaryVideoStereoscopic,
                      TramoJobTypeHDRPrimaryVideoStereoscopic});
}

void TramoJobProduction::captionTimingMayHaveChanged() {
  // Every primary video, also those after the first of their role.
  for (const JobRef& job : jobs()) {
    if (!job->isPrimaryVideo()) continue;
    for (const auto& set : job->captionSets()) set->timingJobMayHaveChanged();
  }
}

// Walks from stereoscopic HDR back to SDR and takes the first job with a source. Only the first
// job of each role is a candidate, so a sourced second SDR video is passed over. Null when no
// candidate has a source.
JobRef TramoJobProduction::firstPrimaryVideoWithSource() const {
  const Jobs videos = allPrimaryVideos();
  const auto found = std::find_if(videos.rbegin(), videos.rend(),
                                  [](const JobRef& job) { return job->hasSource(); });
  return found == videos.rend() ? nullptr : *found;
}

// The old previews go before the new ones come; in the other order the removal would take the new
// ones too. Types are not checked as in setVideo, so the caller has to pass jobs that already have
// the preview type.
void TramoJobProduction::setPreviewVideos(const Jobs& jobs) {
  removeAllPreviewVideos();
  addJobs(jobs);
}

void TramoJobProduction::removePreviewVideo(const JobRef& job) {
  // A job that is in the list under another role is left alone.
  if (job && previewVideoIndexes().contains(indexOfJob(*job))) removeJob(job);
}

void TramoJobProduction::removeAllPreviewVideos() {
  // Removing by a set of indexes takes all previews in one edit; one at a time, each removal would
  // shift the indexes after it.
  if (hasPreviewVideos()) removeJobsAtIndexes(previewVideoIndexes());
}

IndexSet TramoJobProduction::alternativeAudioTrackIndexes() const {
  IndexSet indexes = indexesOfJobsWithType(JobType::AlternativeAudio);
  // A job has a single type, so the two scans cannot find the same index.
  for (const size_t index : indexesOfJobsWithType(JobType::ExtractedAudio)) indexes.add(index);
  return indexes;
}

// Replaces extracted tracks as well, since the index set covers both audio types. The given jobs
// need one of these types to be found as tracks later.
void TramoJobProduction::setAlternativeAudioTracks(const Jobs& jobs) {
  removeAllAlternativeAudioTracks();
  addJobs(jobs);
}

void TramoJobProduction::removeAlternativeAudioTrack(const JobRef& job) {
  if (job && alternativeAudioTrackIndexes().contains(indexOfJob(*job))) removeJob(job);
}

void TramoJobProduction::removeAllAlternativeAudioTracks() {
  const IndexSet indexes = alternativeAudioTrackIndexes();
  if (!indexes.empty()) removeJobsAtIndexes(indexes);
}

// The static creators cannot be overridden, only hidden by a subclass's own, so a call through
// TramoJobProduction ends here whatever the subclass offers. They have no object to ask and name
// this class in the message.
JobRef TramoJobProduction::newPrimaryVideo() {
  refuseAbstract(classInfo());
}

JobRef TramoJobProduction::newPrimaryVideoWithURL(const std::string&, Error*) {
  refuseAbstract(classInfo());
}

JobRef TramoJobProduction::newHDRPrimaryVideo() {
  refuseAbstract(classInfo());
}

JobRef TramoJobProduction::newHDRPrimaryVideoWithURL(const std::string&, Error*) {
  refuseAbstract(classInfo());
}

// The virtual creators name the class that objectClass() gives for the object at hand, which
// points to the subclass that lacks the override.
JobRef TramoJobProduction::newPreviewVideoWithURL(const std::string&, Error*) {
  refuseAbstract(objectClass());
}

JobRef TramoJobProduction::newAlternativeAudioTrackWithURL(const std::string&, Error*) {
  refuseAbstract(objectClass());
}

JobRef TramoJobProduction::newExtractedAudioTrackWithURL(const std::string&, Error*) {
  refuseAbstract(objectClass());
}

// The clean aperture tags are settled first, so that the base class finalizes the batch with their
// final values. Each preview is covered, but of the SDR and HDR videos only the first of each
// role, and the stereoscopic ones are not touched.
void TramoJobProduction::finalize() {
  guarded(this, [&] {
    for (const JobRef& job : monoPrimaryVideos()) normalizeCrop(*job);
    for (const JobRef& job : previewVideos()) normalizeCrop(*job);
  });
  TramoJobBatch::finalize();
}

// The proxy's `->` hands out the pointer without a test of its own, so null is refused here,
// before isPrimaryVideo() is asked. The proxy shares ownership and keeps the job alive even after
// it leaves the batch.
KRPrimaryVideoProxy KRPrimaryVideoProxy::initWithPrimaryVideo(const TramoJob::Ref& job) {
  requireParameter(job && job->isPrimaryVideo(), "primaryVideo.isPrimaryVideo");
  return KRPrimaryVideoProxy(job);
}

}  // namespace tramoui
