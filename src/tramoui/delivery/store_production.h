#pragma once

#include <tramoui/delivery/job_production.h>
#include <tramoui/delivery/observed_set.h>
#include <tramoui/shared/rule_table.h>

namespace tramoui {

class SonvexStorePackageAction;
namespace platform {
struct Notification;
}

/// The codes of those rules of a store production that have none in `ErrorCode`. Two share one.
enum class StorePackageErrorCode {
  NoContent = 0,
  MismatchedContent = 1,
  NoWorldwidePreview = 1,
  BothStereoscopicVideos = 3,
};

/// The jobs of a package for the media store: four primary videos, which are kept alike, previews
/// and alternative audio tracks.
class KRSonvexStoreProduction : public TramoJobProduction {
  TRAMO_JOB_BATCH(KRSonvexStoreProduction)

 public:
  using SettingRef = std::shared_ptr<Setting>;

  // Its jobs: store_production.cpp.

  // Shared; null when the resource is missing.
  static SettingRef sonvexVideoSetting();
  static SettingRef sonvexHDRVideoSetting();
  static SettingRef sonvexAudioSetting();
  static SettingRef sonvexFileCopySetting();
  /// A copy, with filters of its own, that writes ProRes 4444 in Rec. 2020 PQ.
  static SettingRef sonvexHDRVideoSettingFromSDRVideoSetting(const SettingRef& setting);

  static JobRef newPrimaryVideo();
  static JobRef newHDRPrimaryVideo();
  static JobRef newHDRPrimaryVideoFromSDRPrimaryVideo(const JobRef& video);
  static JobRef newStereoscopicPrimaryVideoFromSDRPrimaryVideo(const JobRef& video);
  static JobRef newStereoscopicHDRPrimaryVideoFromSDRPrimaryVideo(const JobRef& video);
  JobRef newPreviewVideoWithURL(const std::string& url, Error* error = nullptr) override;
  /// Spatial audio is copied rather than encoded.
  JobRef newAlternativeAudioTrackWithURL(const std::string& url, Error* error = nullptr) override;

  bool supportsAllPresets() const override { return false; }
  bool supportsAlternativeAudioAsPrimary() const override { return true; }

  void insertJob(const JobRef& job, size_t index) override;
  void removeJobAtIndex(size_t index) override;
  void replaceJobAtIndex(size_t index, const JobRef& job) override;

  SettingRef primaryVideoSetting() const;
  SettingRef HDRPrimaryVideoSetting() const;
  SettingRef stereoscopicPrimaryVideoSetting() const;
  SettingRef stereoscopicHDRPrimaryVideoSetting() const;
  std::vector<SettingRef> allPrimaryVideoSettings() const;
  JobRef primaryVideoWithSourceThatIsNot(const JobRef& job) const;

  /// One job at a time is the primary audio. When none is, a monoscopic primary video becomes it.
  void setJobIsPrimaryAudio(bool isPrimary, const JobRef& job);
  /// The audio follows the video.
  void synchronizePrimaryVideoLanguageWithPrimaryAudio();

  static std::string suffixForPurpose(trackPurpose purpose);
  /// Also gives each job one target for each of its video tracks.
  void finalize() override;

  // Keeping the primary videos alike: store_production_videos.cpp. Frame numbers and markers keep
  // their times between frame rates.

  static const Strings& primaryVideoPropertyKeys();
  /// The jobs must differ.
  void copyPrimaryVideoPropertiesFrom(const JobRef& source, const JobRef& destination);
  // These two reach only the videos that have a source.
  void copyPrimaryVideoPropertiesToAllVideosFrom(const JobRef& source);
  void setValue(const Value& value, std::string_view keyPath, const JobRef& source);

  void copyAudioFiltersToAllSettingsFrom(const SettingRef& source);
  /// The others get the SDR setting's filters, whichever `source` is.
  void copyImageFiltersToAllSettingsFrom(const SettingRef& source);
  void settingDidChangeFilters(const Notification& notification);

  // Validation: store_production_rules.cpp.

  /// What is wrong among the sets of one package.
  static Errors _validateCaptions(const TramoJob::CaptionSets& sets);

 protected:
  KRSonvexStoreProduction() = default;

  BatchType typeOfNewBatch() const override { return BatchType::StoreProduction; }
  bool initialize(const EngineRef& engine) override;
  void _validate(Errors& list) override;
  void _validateBatch(Errors& list) override;
  void targetEncoderSettingsDidChange(TramoJobTarget& target) override;

 private:
  /// What the package's own rules read.
  enum class Input : uint8_t {
    Jobs,
    VideoSources,  ///< Of the primary videos.
    CaptionSets,   ///< Of the primary video that holds them.
    AudioLanguages,
    PreviewTerritories,
  };

  static const RuleTable<KRSonvexStoreProduction, Input>& packageRules();

  /// Drops the results of the package's rules that read any of `changed`, and validates.
  void inputsDidChange(std::initializer_list<Input> changed);

  static SettingRef settingOfSDRVideo(const JobRef& video);
  /// Null when the batch has an action of another class.
  std::shared_ptr<SonvexStorePackageAction> packageAction();
  TramoJob::CaptionSets captionSets() const;
  void fillPrimaryVideos();
  void _ensurePrimaryAudio();
  void clearPrimaryAudioExcept(const JobRef& job);

  /// Answers whether another job is now one of the primary videos.
  bool observeJobs();
  void observeSettings();
  void observeCaptionSets();
  Observations observePrimaryVideo(const JobRef& video);
  Observation observeSource(const JobRef& video, std::string_view key);
  Observations observeAlternativeAudio(const JobRef& track);

  /// Runs writes of the production's own, which are not passed on again. When the outermost have
  /// ended, the captions are re-timed if they need it.
  void changeVideos(const std::function<void()>& change);
  void videoSourceDidChange(const JobRef& video, bool isNewSource);
  void videoPropertyDidChange(const JobRef& video, const std::string& key);
  void _updateCaptionSetTimingInfoForJob(const JobRef& video);

  RuleResult missingContent() const;
  RuleResult mismatchedVideos() const;
  RuleResult repeatedAudioLanguage() const;
  RuleResult bothStereoscopicVideos() const;
  RuleResult missingWorldwidePreview() const;
  Error missingSDRVideo(const TramoJob& hdrVideo);

  // Before the observations, one of which may still be counted here when it goes.
  int32_t videoChangeDepth_ = 0;
  int32_t filterChangeDepth_ = 0;
  bool captionsNeedRetiming_ = false;

  Observation jobListObservation_;
  ObservedSet<TramoJob> observedVideos_;
  ObservedSet<TramoJob> observedPreviews_;
  ObservedSet<TramoJob> observedAudioTracks_;
  ObservedSet<Setting> observedSettings_;
  ObservedSet<KRCaptionSet> observedCaptionSets_;
};

}  // namespace tramoui
