#pragma once

#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_batch.h>

namespace tramoui {

class DestinationTemplate;

inline constexpr JobType TramoJobTypePrimaryVideo = JobType::PrimaryVideo;
inline constexpr JobType TramoJobTypeHDRPrimaryVideo = JobType::HDRPrimaryVideo;
inline constexpr JobType TramoJobTypePrimaryVideoStereoscopic = JobType::StereoscopicPrimaryVideo;
inline constexpr JobType TramoJobTypeHDRPrimaryVideoStereoscopic =
    JobType::StereoscopicHDRPrimaryVideo;

/// A batch that assembles one delivery package, in which each job plays the role of its type. Roles
/// are looked up in the job list each time; where there is room for one job, the first counts.
class TramoJobProduction : public TramoJobBatch {
  TRAMO_JOB_BATCH(TramoJobProduction)

 public:
  IndexSet indexesOfJobsWithType(JobType type) const;

  // The primary videos. An index is `kNotFound` for an empty role. A setter takes a job of the
  // role's type, or null to empty the role.

  size_t primaryVideoMonoSDRIndex() const { return firstIndexOf(TramoJobTypePrimaryVideo); }
  size_t primaryVideoMonoHDRIndex() const { return firstIndexOf(TramoJobTypeHDRPrimaryVideo); }
  size_t primaryVideoStereoSDRIndex() const {
    return firstIndexOf(TramoJobTypePrimaryVideoStereoscopic);
  }
  size_t primaryVideoStereoHDRIndex() const {
    return firstIndexOf(TramoJobTypeHDRPrimaryVideoStereoscopic);
  }
  JobRef primaryVideo() const { return firstJobOf(TramoJobTypePrimaryVideo); }
  void setPrimaryVideo(const JobRef& job) { setVideo(TramoJobTypePrimaryVideo, job); }
  JobRef HDRPrimaryVideo() const { return firstJobOf(TramoJobTypeHDRPrimaryVideo); }
  void setHDRPrimaryVideo(const JobRef& job) { setVideo(TramoJobTypeHDRPrimaryVideo, job); }
  JobRef stereoscopicPrimaryVideo() const {
    return firstJobOf(TramoJobTypePrimaryVideoStereoscopic);
  }
  void setStereoscopicPrimaryVideo(const JobRef& job) {
    setVideo(TramoJobTypePrimaryVideoStereoscopic, job);
  }
  JobRef stereoscopicHDRPrimaryVideo() const {
    return firstJobOf(TramoJobTypeHDRPrimaryVideoStereoscopic);
  }
  void setStereoscopicHDRPrimaryVideo(const JobRef& job) {
    setVideo(TramoJobTypeHDRPrimaryVideoStereoscopic, job);
  }

  /// Only the SDR one.
  Jobs primaryVideos() const;
  Jobs monoPrimaryVideos() const;
  Jobs stereoPrimaryVideos() const;
  Jobs allPrimaryVideos() const;
  /// Stereoscopic before monoscopic, and HDR before SDR.
  JobRef firstPrimaryVideoWithSource() const;
  JobRef primaryVideoToUseAsSourceOfCaptionTimeInfo() const {
    return firstPrimaryVideoWithSource();
  }
  JobRef primaryVideoThatContainsCaptionSets() const { return stereoscopicHDRPrimaryVideo(); }

  IndexSet previewVideoIndexes() const { return indexesOfJobsWithType(JobType::PreviewVideo); }
  Jobs previewVideos() const { return jobsAtIndexes(previewVideoIndexes()); }
  bool hasPreviewVideos() const { return !previewVideoIndexes().empty(); }
  void setPreviewVideos(const Jobs& jobs);
  void addPreviewVideo(const JobRef& job) { addJob(job); }
  void removePreviewVideo(const JobRef& job);
  void removeAllPreviewVideos();

  /// Extracted tracks too.
  IndexSet alternativeAudioTrackIndexes() const;
  Jobs alternativeAudioTracks() const { return jobsAtIndexes(alternativeAudioTrackIndexes()); }
  void setAlternativeAudioTracks(const Jobs& jobs);
  void addAlternativeAudioTrack(const JobRef& job) { addJob(job); }
  void removeAlternativeAudioTrack(const JobRef& job);
  void removeAllAlternativeAudioTracks();

  // What the host offers for this kind of production.
  virtual bool supportsAlternativeAudioAsPrimary() const { return false; }
  virtual bool supportsPrimaryVideos() const { return true; }
  virtual bool supportsSubtitles() const { return true; }
  virtual bool supportsClosedCaptions() const { return true; }
  virtual bool supportsAlternativeAudioTracks() const { return true; }
  virtual bool supportsPreviewVideos() const { return true; }
  virtual bool showCombinedInspectorForPrimaryVideos() const { return true; }
  virtual bool showCombinedInspectorForAlternativeAudio() const { return true; }

  /// Shared, and not editable: beside the source, and named after it.
  static std::shared_ptr<DestinationTemplate> defaultDestination();

  // New jobs for the roles, with their targets. To ask for one that the class does not provide is a
  // programming error.
  static JobRef newPrimaryVideo();
  static JobRef newPrimaryVideoWithURL(const std::string& url, Error* error = nullptr);
  static JobRef newHDRPrimaryVideo();
  static JobRef newHDRPrimaryVideoWithURL(const std::string& url, Error* error = nullptr);
  virtual JobRef newPreviewVideoWithURL(const std::string& url, Error* error = nullptr);
  virtual JobRef newAlternativeAudioTrackWithURL(const std::string& url, Error* error = nullptr);
  virtual JobRef newExtractedAudioTrackWithURL(const std::string& url, Error* error = nullptr);

  void finalize() override;

 protected:
  /// A production's rules work on the whole list, the jobs' errors too.
  TramoJobProduction() { setErrorTail(nullptr); }

  /// Null when the resource is missing.
  static std::shared_ptr<Setting> settingFromResource(std::string_view name);
  /// Gives `job`, unless it is null, its type and its one target, and answers it.
  static JobRef castInRole(JobRef job, JobType type, const std::shared_ptr<Setting>& setting);
  /// An engine batch of another type is a programming error.
  static void requireType(const EngineRef& engine, BatchType type);

  bool initialize(const EngineRef& engine) override;
  void outputsDidChange() override;
  /// After an edit that may have given a primary video a source, or taken one, or moved its in and
  /// out points: the captions of every primary video are timed by one of them.
  void captionTimingMayHaveChanged();

 private:
  size_t firstIndexOf(JobType type) const;
  Jobs firstJobsOf(std::initializer_list<JobType> types) const;
  JobRef firstJobOf(JobType type) const;
  void setVideo(JobType type, const JobRef& job);
  void replaceOrRemoveVideoForExistingIndex(size_t index, const JobRef& job);
};

/// Stands for one primary video, to which `->` passes every operation.
class KRPrimaryVideoProxy {
 public:
  /// `job` must be a primary video.
  static KRPrimaryVideoProxy initWithPrimaryVideo(const TramoJob::Ref& job);

  TramoJob::Ref primaryVideo() const { return primaryVideo_; }
  TramoJob* operator->() const { return primaryVideo_.get(); }

 private:
  explicit KRPrimaryVideoProxy(TramoJob::Ref job) : primaryVideo_(std::move(job)) {}

  TramoJob::Ref primaryVideo_;
};

}  // namespace tramoui
