#pragma once

#include <tramoui/delivery/job_production.h>
#include <tramoui/delivery/observed_set.h>
#include <tramoui/engine/wefton/ratio.h>

namespace tramoui {

class IMFPackageAction;
class KRIMFSupplementalHelper;

/// The codes of an IMF production's own rules, in `TramoUIErrorDomain`.
enum class IMFPackageErrorCode {
  NoVideo = 0,
  NoAudio = 1,
  DifferentDurations = 4,
  NoMCADescription = 5,
  IncorrectMCADescription = 6,
  DurationMustGrow = 7,
};

/// The jobs of an IMF package: a main video, and audio tracks that are kept cut to it. The main
/// video is the first monoscopic primary video in the list that has a source.
class KRIMFProduction : public TramoJobProduction {
  TRAMO_JOB_BATCH(KRIMFProduction)

 public:
  using Rate = ustrel::CTimeCode::CRate;

  // Its jobs: imf_production.cpp.

  // Shared; null when the resource is missing.
  static std::shared_ptr<Setting> iMFVideoSetting();
  static std::shared_ptr<Setting> iMFAudioSetting();

  static JobRef newPrimaryVideo();
  static JobRef newHDRPrimaryVideo();
  /// A composition playlist gives neither a job nor an error: it is for `KRIMFSupplementalHelper`.
  JobRef newAlternativeAudioTrackWithURL(const std::string& url, Error* error = nullptr) override;
  JobRef newExtractedAudioTrackWithURL(const std::string& url, Error* error = nullptr) override;
  /// Makes the job an ordinary one again after it was a reference.
  static void resetJob(const JobRef& job);

  bool supportsAllPresets() const override { return false; }
  bool supportsSubtitles() const override { return false; }
  bool supportsClosedCaptions() const override { return false; }
  bool supportsPreviewVideos() const override { return false; }

  void insertJob(const JobRef& job, size_t index) override;
  /// An audio track with a source, unless it is extracted and disabled.
  bool isValidAudioJob(const JobRef& job) const;
  void enableExtractedAudioTrack(const JobRef& job, bool enable);
  void removeExtractedAudioTrack();
  void removeReferencedAudioTrack();

  /// The playlist of the package that this one supplements. It is not stored.
  std::optional<URL> cplURL() const { return cplURL_; }
  void setCplURL(const std::optional<URL>& url);

  // These bring the jobs' flags up to date with their settings.
  void initExtractedAudioEnabledStatus();
  void initJobIsReference();
  void fixLanguageIdentifierRequired();

  /// Also names the track files.
  void finalize() override;

  // Time and size: imf_production_timing.cpp.

  // Of the main video's stream. Without one the setters do nothing.
  std::optional<std::string> getStartTimeCodeStr() const;
  void setStartTimeCodeStr(const std::string& text);
  std::string getAutovalueStartTimeCode() const;
  bool isStartTimeCodeAutomatic() const;
  bool isStartTimeCodeNone() const;
  bool getIsDropFrame() const;
  void setIsDropFrame(bool isDropFrame);
  bool getSourceDropFrame() const;

  /// Without its fraction; nothing until there has been a main video.
  std::optional<int32_t> destinationFrameRate() const { return destinationFrameRate_; }
  void setDestinationFrameRate(std::optional<int32_t> rate) {
    assign("destinationFrameRate", destinationFrameRate_, rate);
  }

  // The production calls these itself whenever what they read has changed.

  /// Gives the main video's in and out points to the audio tracks and the action.
  void fixDuration();
  void updateDestinationFrameRate();
  void fixStartTimeCode();
  void defineOutputContent();
  void calculateEstimatedSize();

  static std::string estimatedFileSizeString(int64_t bytes);
  /// The samples that so many frames last at the rate of `time`.
  static int64_t getNormalizedDurationFor96kHz(const ustrel::CTimeCode& time, int64_t frames);
  /// Does nothing unless both rates are known. The out point is the start of the last frame.
  static void setInOutPointsFromMainJobTo(const JobRef& job, const ustrel::CTimeCode& mainDuration,
                                          uint64_t mainInFrame, uint64_t mainOutFrame);
  static wefton::CTMRatio cRateToCTMRatio(Rate rate);
  static Rate cTMRatioToCRate(wefton::CTMRatio ratio);

  // The package rules: imf_production_rules.cpp. Each appends one error at most, about the last job
  // at fault, and none is answered from the cache.

  void iMFPackageHasNoVideo(Errors& list);
  void iMFPackageHasNoAudio(Errors& list);
  void iMFPackageHasMediaWithDifferentDurations(Errors& list);
  void jobDoesNotHaveMCADescription(Errors& list);
  void jobDoesNotHaveCorrectMCADescription(Errors& list);
  void iMFPackageDurationMustBeIncrease(Errors& list);

 protected:
  KRIMFProduction() = default;

  BatchType typeOfNewBatch() const override { return BatchType::IMFProduction; }
  bool initialize(const EngineRef& engine) override;
  void _validate(Errors& list) override;
  void _validateBatch(Errors& list) override;
  void targetEncoderSettingsDidChange(TramoJobTarget& target) override;

 private:
  static JobRef newAudioTrack(const std::string& url, JobType type, Error* error);
  static bool isAudioDisabled(const JobRef& job);
  static bool isSourcedVideo(const JobRef& job);
  static bool isSourcedAudio(const JobRef& job);

  JobRef mainJob() const;
  /// Null when the batch has an action of another class.
  std::shared_ptr<IMFPackageAction> packageAction();
  void removeAudioTracksIf(const std::function<bool(const TramoJob&)>& test);
  void nameTrackFiles();

  /// Makes the change and, when the outermost one ends, brings everything that is derived up to
  /// date and validates, once.
  void changePackage(const std::function<void()>& change = {});
  void observeJobs();
  Observations observeJob(const JobRef& job);
  Observations observeAudioTarget(const TargetRef& target);

  void addFreshResult(Errors& list, std::string_view key, const Rule& rule);
  JobRef lastValidAudioJob(const std::function<bool(const JobRef&)>& isAtFault) const;
  bool mustGrow(const JobRef& video) const;

  std::optional<URL> cplURL_;
  std::shared_ptr<KRIMFSupplementalHelper> supplementalHelper_;
  std::optional<int32_t> destinationFrameRate_;

  int32_t changeDepth_ = 0;
  Observations ownObservations_;
  ObservedSet<TramoJob> observedJobs_;
  ObservedSet<TramoJobTarget> observedAudioTargets_;
};

}  // namespace tramoui
