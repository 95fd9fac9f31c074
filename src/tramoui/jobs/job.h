#pragma once

#include <set>

#include <tramoui/engine/tramo/job_type.h>
#include <tramoui/platform/geometry.h>
#include <tramoui/platform/media_time.h>
#include <tramoui/platform/object_specifier.h>
#include <tramoui/platform/pasteboard.h>
#include <tramoui/platform/url.h>
#include <tramoui/shared/time_code_conversion.h>
#include <tramoui/shared/undo_registration.h>
#include <tramoui/shared/validation.h>

namespace ustrel {
class CURL;
struct CHDR10Metadata;
struct CSphericalMetadata;
namespace CVideoUtilities {
class CMedia;
struct CMediaFacts;
enum class MediaKind : int32_t;
enum class trackPurpose : uint32_t;
}  // namespace CVideoUtilities
}  // namespace ustrel

namespace tramo {
class CJob;
class CMarker;
class CSourceInfo;
}  // namespace tramo

namespace tramoui {

class JobAction;
class KRAudioTrack;
class KRCameraLog;
class KRCaptionSet;
class KRColorSpace;
class KRMarker;
class KRMediaTrack;
class KRVideoTrack;
class Setting;
class TramoJobBatch;
class TramoJobProduction;
class TramoJobTarget;

using tramo::JobType;
using ustrel::CVideoUtilities::MediaKind;
using ustrel::CVideoUtilities::trackPurpose;

inline constexpr char KRPasteboardTypeJob[] = "com.velnor.tramoui.job";

inline constexpr int64_t kInvalidPosterFrame = -1;

// The keys of each dictionary among a job's annotations.
inline constexpr char kAnnotationMetaDataKey[] = "annotationMetaDataKey";
inline constexpr char kAnnotationValueKey[] = "annotationValue";
inline constexpr char kAnnotationEditableKey[] = "annotationEditable";
inline constexpr char kAnnotationNumericKey[] = "annotationNumeric";

/// The keys of the job's rules that depend on its list of targets.
std::span<const std::string_view> KRTargetRelatedKeys();

/// What a job's rules read: jobs/job_rules.h.
enum class JobInput : uint8_t;

/// What an `Object` of the host adopts to add errors of its own to a job's.
class JobValidationDelegate {
 public:
  virtual Errors additionalValidationErrors() = 0;

 protected:
  ~JobValidationDelegate() = default;
};

/// One source with the targets that it is encoded to. A job lives in a batch, or alone.
class TramoJob : public ValidatedObject,
                 public Coding,
                 public PasteboardWriting,
                 public Scriptable,
                 public UndoRegistration {
  TRAMO_OBJECT(TramoJob)

 public:
  using Ref = std::shared_ptr<TramoJob>;
  using List = std::vector<Ref>;
  using EngineRef = CSharedObjectRef<tramo::CJob>;
  using TargetRef = std::shared_ptr<TramoJobTarget>;
  using Targets = std::vector<TargetRef>;
  using Settings = std::vector<std::shared_ptr<Setting>>;
  using MediaRef = CSharedObjectRef<ustrel::CVideoUtilities::CMedia>;
  using VideoTracks = std::vector<std::shared_ptr<KRVideoTrack>>;
  using AudioTracks = std::vector<std::shared_ptr<KRAudioTrack>>;
  using CaptionSetRef = std::shared_ptr<KRCaptionSet>;
  using CaptionSets = std::vector<CaptionSetRef>;
  /// By frame.
  using Markers = std::map<uint64_t, std::shared_ptr<KRMarker>>;

  // Making, copying and storing: job.cpp.

  /// Of job files.
  static std::string extension() { return "job"; }
  static std::string defaultName();
  static std::string tramoTranscoderServiceKind();
  static std::string tramoTranscoderServiceKindWithFamily();
  /// Where edited tracks and submission copies are kept.
  static const std::string& korvidCacheDirectoryPath();

  /// Without a source.
  static Ref init();
  /// Null, and an error, for a source that is there but cannot be used. A missing one is accepted
  /// and shows among the validation errors.
  static Ref initWithURL(const std::string& url, Error* error = nullptr);
  static Ref initWithFileName(const std::string& path, Error* error = nullptr);
  /// Chained to another job's output.
  static Ref initWithTarget(const TargetRef& target);
  static Ref initWithXML(std::string_view xml);
  static Ref initWithContentsOfFile(const std::string& path, Error* error = nullptr);
  static Ref initWithContentsOfURL(const URL& url, Error* error = nullptr);
  static Ref initWithJobRef(const EngineRef& engine);
  ~TramoJob() override;

  /// With identifiers and targets of its own, and in no batch.
  Ref copy() const;
  std::optional<std::string> asXML() const;
  std::optional<std::string> xmlData() const { return asXML(); }
  /// The write is atomic whether or not that is asked for.
  bool writeToFile(const std::string& path, bool atomically = true, Error* error = nullptr) const;

  static bool supportsSecureCoding() { return true; }
  void encodeWithCoder(Archiver& coder) const override;
  bool initWithCoder(Unarchiver& coder) override;

  static Strings readableTypesForPasteboard() { return {KRPasteboardTypeJob}; }
  static PasteboardReadingOptions readingOptionsForType(std::string_view type);
  Strings writableTypesForPasteboard() const override { return {KRPasteboardTypeJob}; }
  std::optional<Data> pasteboardPropertyListForType(std::string_view type) override;

  // What the job only stores: job_fields.cpp.

  EngineRef jobRef() const;
  std::optional<std::string> uniqueID() const;
  std::optional<std::string> ownerID() const;
  std::optional<std::string> sourceSchema() const;
  std::optional<std::string> name() const;
  void setName(const std::optional<std::string>& name);
  /// The user's text about the job.
  std::string description() const override;
  void setDescription(const std::optional<std::string>& description);
  void setKind(const std::optional<std::string>& kind);
  JobType type() const;
  void setType(JobType type);
  bool isPrimaryVideo() const;
  int32_t priority() const;
  void setPriority(int32_t priority);
  bool allowUnmanagedServices() const;
  void setAllowUnmanagedServices(bool allows);
  void setCopyAtSubmit(bool copies);
  void setClusterStorageSetting(int32_t setting);
  void setProjectHistoryID(const std::optional<std::string>& identifier);
  void setNeedsPreProcessingForJobSC(bool jobSC, bool jobRP, bool targets, bool segments);
  void setNeedsPostProcessingForJobSC(bool jobSC, bool jobRP, bool targets, bool segments);
  std::optional<std::string> fingerPrint() const;
  void setFingerPrint(const std::optional<std::string>& fingerPrint);
  std::optional<std::string> submittingAppBundleIdentifier() const;
  void submittingAppBundleIdentifier(const std::optional<std::string>& identifier);

  /// The service's last report on the job, a dictionary or null. Each target gets its own entry.
  Value jobInfo() const { return jobInfo_; }
  void setJobInfo(const Value& info);

  /// Values of the host's own; null removes one.
  Value objectForKey(std::string_view key) const { return lookUp(userInfo_, key); }
  void setObject(const Value& object, const std::string& key);
  Value objectForKeyedSubscript(std::string_view key) const { return objectForKey(key); }

  double promiseLoadingFractionDone() const { return promiseLoadingFractionDone_; }
  void setPromiseLoadingFractionDone(double fraction);
  bool showingCaptions() const { return showingCaptions_; }
  void setShowingCaptions(bool isShowing);
  bool languageIdentifierRequired() const { return languageIdentifierRequired_; }
  void setLanguageIdentifierRequired(bool isRequired);
  bool isExtractedAudioEnabled() const { return isExtractedAudioEnabled_; }
  void setExtractedAudioEnabled(bool isEnabled);
  bool isJobUsedAsReference() const { return isJobUsedAsReference_; }
  void setJobUsedAsReference(bool isUsed);
  bool isJobIsReference() const { return isJobIsReference_; }
  void setJobIsReference(bool isReference);
  bool jobProducedFile() const { return isExtractedAudioEnabled_ && !isJobUsedAsReference_; }

  /// The keys whose changes the host records for undo.
  static const Strings& propertyKeysForUndo();
  static const std::set<std::string>& ThreeSixtyPropertyKeysForUndo();
  static const std::set<std::string>& HDRPropertyKeysForUndo();
  static const std::set<std::string>& SpatialAudioKeysForUndo();

  // The targets: job_targets.cpp. An index outside the list is a programming error.

  Targets targets() const;
  size_t countTargets() const { return targets_.size(); }
  size_t countOfTargets() const { return countTargets(); }
  TargetRef targetAtIndex(size_t index) const;
  TargetRef objectInTargetsAtIndex(size_t index) const { return targetAtIndex(index); }
  TargetRef targetWithID(std::string_view identifier) const;
  /// `kNotFound` for a target that is not the job's.
  size_t indexOfTarget(const TargetRef& target) const;
  bool hasTarget(const TargetRef& target) const { return indexOfTarget(target) != kNotFound; }
  bool hasTargetOutput(std::string_view path) const;
  bool hasOtherTargetOutputSameAs(const TargetRef& target) const;

  // These announce "targets" and validate.
  void setTargets(const Targets& targets);
  void addTarget(const TargetRef& target) { insertObject(target, countTargets()); }
  void insertInTargets(const TargetRef& target) { addTarget(target); }
  void addTargets(const Targets& targets);
  void removeTarget(const TargetRef& target);
  void insertObject(const TargetRef& target, size_t index);
  void removeObjectFromTargetsAtIndex(size_t index);
  void insertTargets(const Targets& targets, const IndexSet& indexes);
  void removeTargetsAtIndexes(const IndexSet& indexes);
  /// Appends a target for a copy of `setting`, whose output lies beside the source.
  TargetRef createTargetForSetting(const std::shared_ptr<Setting>& setting);

  // These do neither.
  void insertTarget(const TargetRef& target, size_t index);
  void removeTargetAtIndex(size_t index);

  /// Runs the rules again that read the targets' encoder settings.
  void encoderSettingsDidChange();

  /// The limit of the largest of `settings` that still gives a larger picture for this source.
  Size largestNecessaryUpToDimensionsForSourceFromSettings(Settings settings);
  Settings settingsNoBiggerThanNecessaryForSourceFromSettings(Settings settings);

  // What the source is, and whether it is there: job_source.cpp.

  /// Extensions of the files that may be offered as sources.
  static const Strings& acceptableFileTypes();
  static bool isAcceptableFile(const std::string& path);
  static bool areAcceptableFiles(const Strings& paths);
  static bool isPromiseURL(const std::optional<URL>& url);

  /// The source target of a chained job, else `sourceURL`.
  Value source() const;
  std::optional<std::string> sourceURL() const;
  std::optional<std::string> sourcePath() const;
  MediaKind sourceKind() const;
  bool hasSource() const;
  bool isPromise() const;
  bool isWatchFolder() const;
  bool isSourceAnivoDocument() const;
  /// Whether another application serves the source, and which.
  bool isSourcePallox(std::optional<std::string>* bundleIdentifier = nullptr) const;
  bool isSourceMetaFile() const;
  bool isSourceImageSequence() const;
  bool isSourceMutableTrackMovie() const;

  bool sourceExists() const;
  /// Whether the source's media opens and may be encoded.
  bool sourceOpens() const;
  std::optional<URL> missingFileURL() const;
  /// The file or folder that stands for a surround group or an image sequence.
  std::optional<std::string> sourcePathFromMetaFile() const;
  void allSourcePathsFromMetaFile(const Value& /*paths*/, const Value& /*keys*/) {}

  /// Empty when the source will not open.
  MediaRef mediaRef() const;
  bool hasVideo() const;
  bool hasAudio() const;
  bool hasStereoscopicVideo() const;
  bool hasCompleteStereoscopicVideo() const;
  bool containsMVHEVC() const;
  bool supports360Metadata() const { return hasVideo() && !containsMVHEVC(); }

  // Checking, setting and analysing the source: job_source_analysis.cpp.

  /// These refuse a source that is there but is protected or will not open. They replace nothing.
  bool validateSource(const Value& source, Error* error = nullptr);
  bool validateSourceURL(const std::optional<std::string>& url, Error* error = nullptr);
  bool validateSourceFileName(const std::optional<std::string>& path, Error* error = nullptr);

  /// The text of a URL, another job's target, or null for none.
  void setSource(const Value& source);
  void setSourceURL(const std::optional<std::string>& url) { setSource(url); }
  void setSourceFileName(const std::optional<std::string>& path);
  /// Analyses the source, and leaves a chain as it is.
  void setSourceWithURL(const std::string& url);
  void sourceURLDidChange();
  /// Refits every target's setting to the source.
  void sourcePropertyDidChange();
  std::optional<std::string> sourceDefaultUniqueID(const std::optional<URL>& url) const;

  // What is known about the source: job_source_properties.cpp.

  std::optional<std::string> displayName() const;
  int64_t encodedWidth() const;
  int64_t encodedHeight() const;
  int64_t displayWidth() const;
  int64_t displayHeight() const { return encodedHeight(); }
  ustrel::CTimeCode::CRate sourceFrameRate() const;
  /// Stores no rate: that of an image sequence is in its URL.
  void setSourceFrameRate(ustrel::CTimeCode::CRate rate);

  std::shared_ptr<KRColorSpace> sourceRawColorSpace() const;
  std::shared_ptr<KRColorSpace> sourceColorSpace() const;
  void setSourceColorSpace(const std::shared_ptr<KRColorSpace>& space);
  std::shared_ptr<KRColorSpace> workingColorSpace() const;
  void setWorkingColorSpace(const std::shared_ptr<KRColorSpace>& space);
  std::vector<std::shared_ptr<KRColorSpace>> supportedColorSpaces() const;

  // What the user says about the source: job_source_info.cpp.

  std::optional<std::string> languageIdentifier() const;
  void setLanguageIdentifier(const std::optional<std::string>& identifier);
  Strings territoryCountryCodes() const;
  void setTerritoryCountryCodes(const Strings& codes);
  std::optional<std::string> burnedSubtitlesLanguageIdentifier() const;
  void setBurnedSubtitlesLanguageIdentifier(const std::optional<std::string>& identifier);
  std::optional<std::string> burnedForcedSubtitlesLanguageIdentifier() const;
  void setBurnedForcedSubtitlesLanguageIdentifier(const std::optional<std::string>& identifier);
  bool containsTextInVideo() const;
  void setContainsTextInVideo(bool contains);
  bool containsIndiaHealthWarning() const;
  void setContainsIndiaHealthWarning(bool contains);

  /// One dictionary for each, in the order of their keys.
  Array annotations() const;
  void setAnnotations(const Array& annotations);
  bool hasAnnotations() const;
  bool containsHiddenAnnotations() const { return containsHiddenAnnotations_; }

  bool isDescriptiveAudio() const;
  void setIsDescriptiveAudio(bool isDescriptive);
  bool isPrimaryAudio() const;
  void setIsPrimaryAudio(bool isPrimary);
  bool primaryAudioEligible() const;
  bool isSpatialAudio() const;
  bool downMixSpatialTo2_0() const;
  void setDownMixSpatialTo2_0(bool mixes);
  bool downMixSpatialTo5_1() const;
  void setDownMixSpatialTo5_1(bool mixes);
  bool downMixSpatialTo7_1() const;
  void setDownMixSpatialTo7_1(bool mixes);

  /// Lets a failure of the engine through.
  std::string sourceInfoAsXMLString() const;
  /// Announces and validates nothing.
  void setSourceInfoWithXMLString(std::string_view xml);

  // The part to encode: job_timing.cpp. In and out points count from the source's first frame; both
  // are encoded, and neither is checked against the duration.

  uint64_t inFrame() const;
  void setInFrame(uint64_t frame);
  uint64_t outFrame() const;
  void setOutFrame(uint64_t frame);
  void setInFrameOutFrame(uint64_t in, uint64_t out);
  std::optional<ZQTimecode> inTimeCode() const;
  void setInTimeCode(const std::optional<ZQTimecode>& in);
  std::optional<ZQTimecode> outTimeCode() const;
  void setOutTimeCode(const std::optional<ZQTimecode>& out);
  void setInTimeCodeOutTimeCode(const std::optional<ZQTimecode>& in,
                                const std::optional<ZQTimecode>& out);
  std::optional<ZQTimecode> inOutDurationTimeCode() const;
  MediaTime inTime() const;
  MediaTime outTime() const;
  TimeRange inOutTimeRange() const;
  /// In the source's own time code.
  std::optional<ZQTimecode> absoluteInTimeCode() const;
  std::optional<ZQTimecode> absoluteOutTimeCode() const;

  // Of the whole source. The start travels in its URL once it is set.
  ustrel::CTimeCode startTime() const;
  void setStartTime(const ustrel::CTimeCode& start);
  std::optional<ZQTimecode> startTimeCode() const;
  void setStartTimeCode(const std::optional<ZQTimecode>& start);
  std::optional<ZQTimecode> endTimeCode() const;
  MediaTime start() const { return startTime().getCMTime(); }
  MediaTime end() const { return start() + sourceDuration(); }
  ustrel::CTimeCode duration() const;
  uint64_t durationFrames() const;
  MediaTime sourceDuration() const { return duration().getCMTime(); }
  std::optional<ZQTimecode> durationTimeCode() const;
  std::string durationString() const;

  // Tracks: job_tracks.cpp. An edit makes the source a movie with mutable tracks, which lives in
  // the cache folder and belongs to this job alone.

  VideoTracks videoTracks() const;
  AudioTracks audioTracks() const;
  // These do nothing: the source decides which tracks there are.
  void insertAudioTracks(const AudioTracks& /*tracks*/, const IndexSet& /*indexes*/) {}
  void removeAudioTracksAtIndexes(const IndexSet& /*indexes*/) {}
  /// A track that is no longer in the job's list changes nothing.
  void videoTrackDidUpdate(const KRVideoTrack& track);
  void audioTrackDidUpdate(const KRAudioTrack& track);

  /// The URL of such a movie for the source, which is not set; `sourceURL` where none can be made.
  std::optional<std::string> promoteJobToMutableTrackMediaIfNecessary() const;
  void ReplaceUnderlyingAssetForMutable(const std::optional<URL>& asset);
  void videoTracksFromAdditionalFilesDidUpdateForIndex(size_t index, const std::optional<URL>& file,
                                                       trackPurpose purpose, bool enable);
  void audioTracksFromAdditionalFilesDidUpdateForIndex(size_t index, const std::optional<URL>& file,
                                                       trackPurpose purpose, bool enable);
  void videoTracksRemoveAdditionalFileForIndex(size_t index);
  void audioTracksRemoveAdditionalFileForIndex(size_t index);
  std::optional<URL> firstURLForFileBackedAudioTrack() const;
  std::optional<URL> additionalDescriptiveAudioFile() const {
    return firstURLForFileBackedAudioTrack();
  }
  void setAdditionalDescriptiveAudioFile(const std::optional<URL>& file);

  // Caption sets: job_captions.cpp. An index outside the list is a programming error.

  CaptionSets captionSets();
  /// Those of timed text, and those of closed captions.
  CaptionSets subtitleObjects();
  CaptionSets closedCaptionObjects();

  // These keep the caption targets in step. Only `setCaptionSets` gives a burn-in set none.
  void setCaptionSets(const CaptionSets& sets);
  void insertCaptionSets(const CaptionSets& sets, const IndexSet& indexes);
  void removeCaptionSetsAtIndexes(const IndexSet& indexes);
  void replaceCaptionSetsAtIndexes(const IndexSet& indexes, const CaptionSets& sets);
  /// Adds and removes no target.
  void setCaptionSetsWithoutSendingNotifications(const CaptionSets& sets);

  /// Whether each set has a target that writes its file, rather than going into the outputs.
  bool shouldSaveCaptionsAsSeparateFiles() const;
  void setShouldSaveCaptionsAsSeparateFiles(bool isSeparate);
  Targets captionTargets() const;
  CaptionSetRef captionSetForTarget(const TargetRef& target);
  /// A new caption target, which is not inserted.
  TargetRef targetWithCaptionSet(const CaptionSetRef& set) const;

  // Markers and the poster frame: job_markers.cpp.

  /// Copies. Of two at one frame only the later is there.
  Markers markers() const;
  /// The job shares these very markers from now on.
  void setMarkers(const Markers& markers);
  /// Appends those of a file of docs/markers.md; a file of another extension adds none. False when
  /// the file or the source does not read.
  bool addMarkersFrom(const std::string& path);
  /// Those between the other job's in and out points, counted from its in point.
  void copyMarkersFromJob(const Ref& job);
  void copyPosterFrameFromJob(const Ref& job);

  // These four let a failure of the engine through.
  int64_t posterFrame() const;
  void setPosterFrame(int64_t frame);
  bool hasPosterFrame() const;
  std::optional<ZQTimecode> posterTimeCode() const;
  void setPosterTimeCode(const std::optional<ZQTimecode>& timeCode);
  void clearPosterFrame() { setPosterFrame(kInvalidPosterFrame); }

  // 360-degree video: job_360.cpp. Without the metadata its values read 0 and cannot be set. The
  // validators correct a proposed value and always accept.

  bool hasVideo360Metadata() const;
  std::optional<Dictionary> video360Metadata() const;
  void setVideo360Metadata(const std::optional<Dictionary>& metadata);
  /// To the source's, or else to a whole sphere on the whole frame.
  void resetVideo360Metadata();

  int64_t stereoMode() const;
  void setStereoMode(int64_t value);
  int64_t projectionType() const;
  void setProjectionType(int64_t value);
  std::optional<std::string> sourceTool() const;
  void setSourceTool(const std::optional<std::string>& value);
  /// Without its fraction, although that is stored.
  double viewOriginYaw() const;
  void setViewOriginYaw(double value);
  double viewOriginPitch() const;
  void setViewOriginPitch(double value);
  double viewOriginRoll() const;
  void setViewOriginRoll(double value);
  int64_t equirectCroppingLeft() const;
  void setEquirectCroppingLeft(int64_t value);
  int64_t equirectCroppingTop() const;
  void setEquirectCroppingTop(int64_t value);
  int64_t equirectCroppingWidth() const;
  void setEquirectCroppingWidth(int64_t value);
  int64_t equirectCroppingHeight() const;
  void setEquirectCroppingHeight(int64_t value);
  int64_t cubicLayoutFormatLayout() const;
  void setCubicLayoutFormatLayout(int64_t value);
  int64_t cubicLayoutFormatPadding() const;
  void setCubicLayoutFormatPadding(int64_t value);

  bool validateViewOriginYaw(Value& value, Error* error = nullptr) const;
  bool validateViewOriginPitch(Value& value, Error* error = nullptr) const;
  bool validateViewOriginRoll(Value& value, Error* error = nullptr) const;
  bool validateEquirectCroppingLeft(Value& value, Error* error = nullptr) const;
  bool validateEquirectCroppingTop(Value& value, Error* error = nullptr) const;
  bool validateEquirectCroppingWidth(Value& value, Error* error = nullptr) const;
  bool validateEquirectCroppingHeight(Value& value, Error* error = nullptr) const;

  // HDR10: job_hdr.cpp. Its values and validators behave as those above.

  bool hasHDR10Metadata() const;
  bool hdr10MetadataValid() const;
  std::optional<Dictionary> HDR10Metadata() const;
  void setHDR10Metadata(const std::optional<Dictionary>& metadata);
  /// To the source's, or else to generic values.
  void resetHDR10Metadata();

  double redChromaX() const;
  void setRedChromaX(double value);
  double redChromaY() const;
  void setRedChromaY(double value);
  double greenChromaX() const;
  void setGreenChromaX(double value);
  double greenChromaY() const;
  void setGreenChromaY(double value);
  double blueChromaX() const;
  void setBlueChromaX(double value);
  double blueChromaY() const;
  void setBlueChromaY(double value);
  double whitePointChromaX() const;
  void setWhitePointChromaX(double value);
  double whitePointChromaY() const;
  void setWhitePointChromaY(double value);
  double displayLuminanceMin() const;
  void setDisplayLuminanceMin(double value);
  double displayLuminanceMax() const;
  void setDisplayLuminanceMax(double value);
  uint32_t maxContentLightLevel() const;
  void setMaxContentLightLevel(uint32_t value);
  uint32_t maxFrameAvgLightLevel() const;
  void setMaxFrameAvgLightLevel(uint32_t value);

  bool validateRedChromaX(Value& value, Error* error = nullptr) const;
  bool validateRedChromaY(Value& value, Error* error = nullptr) const;
  bool validateGreenChromaX(Value& value, Error* error = nullptr) const;
  bool validateGreenChromaY(Value& value, Error* error = nullptr) const;
  bool validateBlueChromaX(Value& value, Error* error = nullptr) const;
  bool validateBlueChromaY(Value& value, Error* error = nullptr) const;
  bool validateWhitePointChromaX(Value& value, Error* error = nullptr) const;
  bool validateWhitePointChromaY(Value& value, Error* error = nullptr) const;
  bool validateDisplayLuminanceMin(Value& value, Error* error = nullptr) const;
  bool validateDisplayLuminanceMax(Value& value, Error* error = nullptr) const;
  bool validateMaxContentLightLevel(Value& value, Error* error = nullptr) const;
  bool validateMaxFrameAvgLightLevel(Value& value, Error* error = nullptr) const;

  /// These two let a failure of the engine through.
  std::optional<Data> ambientVEMetadata() const;
  void setAmbientVEMetadata(const std::optional<Data>& metadata);

  std::optional<URL> dolbyVisionMetadataURL() const;
  void setDolbyVisionMetadataURL(const std::optional<URL>& url);
  bool HDRDolbyVisionIsSynthesized() const;
  /// Either value discards the HDR10 metadata.
  void setHDRDolbyVisionIsSynthesized(bool isSynthesized);

  // Camera log and raw video: job_camera_log.cpp.

  std::vector<std::shared_ptr<KRCameraLog>> supportedCameraLogSpaces() const;
  std::shared_ptr<KRCameraLog> cameraLog() const;
  /// Null stands for no camera log.
  void setCameraLog(const std::shared_ptr<KRCameraLog>& log);
  std::shared_ptr<KRCameraLog> sourceCameraLog() const;
  std::optional<Dictionary> cameraLogMetadata() const;
  bool hasCameraLogMetadata() const;
  bool hasRawToLogMetadata() const;
  bool isProResRAW() const;

  // The container: job_container.cpp.

  ObjectRef container() const { return container_.lock(); }
  void setContainer(const ObjectRef& container);
  /// The container, if it is a batch of any kind.
  std::shared_ptr<TramoJobBatch> containingBatch() const;
  /// The container, only if it is a production.
  std::shared_ptr<TramoJobProduction> batch() const;
  bool isEditable() const { return !isJobUsedAsReference_ && isEditableAlsoForUsedByReference(); }
  bool isEditableAlsoForUsedByReference() const;
  /// The host sets this while it watches the job's folder, during which the job is not editable.
  bool activeWatchFolder() const { return isActiveWatchFolder_; }
  void setActiveWatchFolder(bool isActive);

  ObjectSpecifier objectSpecifier() override;
  /// The source as scripts get and set it.
  std::optional<URL> sourceDromel() const;
  void setSourceDromel(const std::optional<URL>& url);

  // The job action and submission: job_submission.cpp.

  bool hasJobAction() const;
  /// A new wrapper on every call. An edit of it counts once it is set again.
  std::shared_ptr<JobAction> jobAction() const;
  void setJobAction(const std::shared_ptr<JobAction>& action);
  /// Lets a failure of the engine through.
  std::optional<std::string> jobActionAsXMLString() const;
  /// Announces, refits and validates nothing.
  void setJobActionWithXMLString(const std::optional<std::string>& xml);
  void setWriteStatusToPlistFile(bool writes);
  void updateSettingsForJobAction(const std::shared_ptr<JobAction>& action);
  void didChangeDeviceList();
  /// Those found by the last validation.
  Errors jobActionErrors();
  bool hasJobActionErrors() { return !jobActionErrors().empty(); }

  /// Points the job at a copy of a source description that the user could still change.
  void copyMutableFilesForSubmission();
  void finalize();

  // Chained jobs: job_chaining.cpp.

  /// The other job's target whose output is this job's source.
  TargetRef sourceTarget() const { return sourceTarget_; }
  /// Does nothing with a target that `canChainTo` refuses.
  void setSourceTarget(const TargetRef& target);
  /// False, with a line in the log, when the target's output depends on this job.
  bool canChainTo(const TargetRef& target) const;
  bool sourceIsChained() const;
  void setSourceIsChained(bool isChained);
  List dependencies() const;
  List dependentJobs() const;
  void addDependencyOnJob(const Ref& job);
  void removeDependencyOnJob(const Ref& job);
  /// Finds the source target again after the batch was read.
  void updateDependencies();

  // Validation: job_validation.cpp.

  /// Counts only if it is a `JobValidationDelegate`. It is asked once, until the next reset.
  ObjectRef validationDelegate() const { return validationDelegate_.lock(); }
  void setValidationDelegate(const ObjectRef& delegate);
  void resetValidationErrors() override;
  std::shared_ptr<Progress> validationProgress() override;
  Errors validateJobActionForSubmit();
  Errors validateTargetSettings();
  Errors _validateJobActionForSource();

 protected:
  TramoJob();

  void _validate(Errors& list) override;

 private:
  using Inputs = std::initializer_list<JobInput>;
  using EngineMarkers = std::vector<CSharedObjectRef<tramo::CMarker>>;
  using MovieEdit = std::function<void(const ustrel::CURL& movie)>;

  struct SourceChange;

  struct ListedTarget {
    TargetRef target;
    Observation encoderSettings;
    Observation validationErrors;
  };

  struct ListedCaptionSet {
    CaptionSetRef set;
    Observations observations;
  };

  // Each topic adds its own properties to the class's table.
  static void describeFields(ClassBuilder<TramoJob>& table);
  static void describeTargets(ClassBuilder<TramoJob>& table);
  static void describeSource(ClassBuilder<TramoJob>& table);
  static void describeSourceProperties(ClassBuilder<TramoJob>& table);
  static void describeSourceInfo(ClassBuilder<TramoJob>& table);
  static void describeTiming(ClassBuilder<TramoJob>& table);
  static void describeTracks(ClassBuilder<TramoJob>& table);
  static void describeCaptions(ClassBuilder<TramoJob>& table);
  static void describeMarkers(ClassBuilder<TramoJob>& table);
  static void describeVideo360(ClassBuilder<TramoJob>& table);
  static void describeHDR(ClassBuilder<TramoJob>& table);
  static void describeCameraLog(ClassBuilder<TramoJob>& table);
  static void describeContainer(ClassBuilder<TramoJob>& table);
  static void describeSubmission(ClassBuilder<TramoJob>& table);
  static void describeChaining(ClassBuilder<TramoJob>& table);
  static void describeValidation(ClassBuilder<TramoJob>& table);

  bool initialize(const EngineRef& engine);

  /// Drops the results of the rules that read any of `changed`, and validates.
  void inputsDidChange(Inputs changed);
  /// Drops them without validating.
  void forgetResultsOf(Inputs changed);

  void requireInsertable(const Targets& targets, bool replacesAll) const;
  bool _insertTarget(const TargetRef& target, size_t index);
  bool _removeTargetAtIndex(size_t index);
  void startObservingTargets(const Targets& targets);
  void stopObservingTargets();

  /// Takes what a job needs from a source that it was made with rather than given.
  void didLoadSource();
  /// The same source with another query.
  void setVariantOfSource(const ustrel::CURL& url);
  void replaceSource(const SourceChange& change);
  void openSource(const SourceChange& change);
  void analyse(const ustrel::CVideoUtilities::CMedia& media);
  void refitTargets(bool updatesDestinations);
  ustrel::CTimeCode cachedSourceTime(const ustrel::CTimeCode& cached,
                                     const char* operation = __builtin_FUNCTION()) const;

  // Each is the whole of a setter.
  template <class T>
  void setInfoValue(std::string_view key, T tramo::CSourceInfo::*field, T value, JobInput input,
                    const char* operation = __builtin_FUNCTION());
  template <class T>
  void set360Value(std::string_view key, T ustrel::CSphericalMetadata::*field, T value,
                   const char* operation = __builtin_FUNCTION());
  template <class T>
  void setHDR10Value(std::string_view key, T ustrel::CHDR10Metadata::*field, T value,
                     const char* operation = __builtin_FUNCTION());
  bool replaceMarkers(const std::function<EngineMarkers(const tramo::CJob&)>& makeList,
                      const char* operation = __builtin_FUNCTION());
  void setMarkersByKey(const Value& markers);

  void _removeCachedAudioTracks() { audioTracks_.reset(); }
  void _removeCachedVideoTracks() { videoTracks_.reset(); }
  ustrel::CURL promotedURL() const;
  void shareTrackMovie();
  void unshareTrackMovie();
  /// Converts the source, edits the movie and makes it the source. False when that fails.
  bool editTrackMovie(const MovieEdit& edit, const char* operation = __builtin_FUNCTION());
  /// The same for an edit that changes which tracks these lists hold.
  void editTrackFiles(std::initializer_list<std::string_view> keys, const MovieEdit& edit,
                      const char* operation = __builtin_FUNCTION());

  void insertCaptionSet(const CaptionSetRef& set, size_t index);
  void removeCaptionSetAtIndex(size_t index);
  void replaceCaptionSetAtIndex(size_t index, const CaptionSetRef& set);
  void cacheCaptionSets(const CaptionSets& sets);
  void releaseCaptionSets(const CaptionSets& staying);
  void startObservingCaptionSets();
  void stopObservingCaptionSets();

  bool takesSourceFrom(const TramoJobTarget& target) const;
  void startObservingSourceTarget(const TargetRef& target);
  void stopObservingSourceTarget();
  void followSourceTarget();

  std::vector<ListedTarget> targets_;
  /// Set while all settings are refitted, which ends with one `encoderSettingsDidChange`.
  bool ignoresEncoderSettingChanges_ = false;

  /// Filled when first read.
  std::optional<std::vector<ListedCaptionSet>> captionSets_;

  std::weak_ptr<Object> container_;
  std::weak_ptr<Object> validationDelegate_;
  Observation deviceListObservation_;

  TargetRef sourceTarget_;
  Ref sourceJob_;
  Observations sourceTargetObservations_;
  bool isFollowingSourceTarget_ = false;

  /// What the last source check opened, for the analysis that usually follows.
  URL checkedURL_;
  MediaRef checkedMedia_;
  // Keeps them found in the probe cache, so that a batch of any size validates without probing its
  // sources again.
  std::shared_ptr<const ustrel::CVideoUtilities::CMediaFacts> sourceFacts_;
  bool containsHiddenAnnotations_ = false;
  // Filled when first read.
  mutable ustrel::CTimeCode start_;
  mutable ustrel::CTimeCode duration_;
  mutable std::optional<Array> annotations_;
  mutable std::optional<VideoTracks> videoTracks_;
  mutable std::optional<AudioTracks> audioTracks_;
  /// While a track edit runs, it announces the lists and the analysis does not.
  int32_t trackEditDepth_ = 0;
  /// Held by every job whose source is the same movie with mutable tracks.
  std::shared_ptr<const void> trackMovieShare_;

  Value jobInfo_;
  Dictionary userInfo_;
  double promiseLoadingFractionDone_ = 0;
  bool showingCaptions_ = false;
  bool languageIdentifierRequired_ = false;
  bool isExtractedAudioEnabled_ = true;
  bool isJobUsedAsReference_ = false;
  bool isJobIsReference_ = false;
  bool isActiveWatchFolder_ = false;
};

}  // namespace tramoui
