#pragma once

#include <set>

#include <tramoui/engine/tramo/caption_format.h>
#include <tramoui/platform/geometry.h>
#include <tramoui/platform/object_specifier.h>
#include <tramoui/platform/pasteboard.h>
#include <tramoui/platform/url.h>
#include <tramoui/platform/xml.h>
#include <tramoui/settings/library_item.h>
#include <tramoui/shared/rule_table.h>
#include <tramoui/shared/undo_registration.h>
#include <tramoui/shared/validation.h>

namespace tramo {
class CCoreSettings;
class CVideoMediaEncoderSettings;
}  // namespace tramo

namespace tramoui {

class DestinationTemplate;
class KREncoderSettings;
class KRFilter;
class TramoJob;
class TramoJobTarget;

inline constexpr char KRPasteboardTypeSetting[] = "com.velnor.Korvid.setting";
inline constexpr char KRDropletBundleIdentifier[] = "com.velnor.Korvid.Droplet";
/// Posted by a setting, with the filter under "filter".
inline constexpr char KRSettingDidChangeFilterNotification[] =
    "KRSettingDidChangeFilterNotification";

inline constexpr char SettingMediaTypeAudio[] = "Audio";
inline constexpr char SettingMediaTypeVideo[] = "Video";

inline constexpr char dataRatePurpose_WebService[] = "dataRatePurpose_WebService";
inline constexpr char dataRatePurpose_MobixDevice[] = "dataRatePurpose_MobixDevice";
inline constexpr char dataRatePurpose_desktop[] = "dataRatePurpose_desktop";

/// By its extension alone.
bool IsValidSettingFile(std::string_view path);
bool IsValidDropletFile(const std::string& path);
/// Whether there is a path, and each is a setting file or a droplet.
bool AreValidSettingFiles(const Strings& paths);
std::string TramoSetting_customDataDescriptionPListKey();

/// An encoding preset: a name, an output format with its parameters, and filters. It lives in a
/// setting group or in a job's target.
class Setting : public ValidatedObject,
                public LibraryItem,
                public Coding,
                public PasteboardWriting,
                public Scriptable,
                public UndoRegistration {
  TRAMO_OBJECT(Setting)

 public:
  using List = std::vector<std::shared_ptr<Setting>>;
  using Filters = std::vector<std::shared_ptr<KRFilter>>;
  using Sizes = std::vector<Size>;
  using Text = std::optional<std::string>;
  using EngineRef = CSharedObjectRef<tramo::CCoreSettings>;

  // Creation. What names no format that the engine knows gives null.

  static std::shared_ptr<Setting> init();
  static std::shared_ptr<Setting> placeholderSetting() { return init(); }
  /// Over that very engine object.
  static std::shared_ptr<Setting> initWithSettingsRef(const EngineRef& engine);
  static std::shared_ptr<Setting> initWithXML(const Text& xml, Error* error = nullptr);
  static std::shared_ptr<Setting> initWithContentsOfFile(const std::string& path,
                                                         Error* error = nullptr);
  static std::shared_ptr<Setting> initWithContentsOfURL(const URL& url, Error* error = nullptr);
  /// A setting that makes media like that at `url`.
  static std::shared_ptr<Setting> initWithMediaURL(const URL& url, Error* error = nullptr);
  /// One setting for each codec family that the media conforms to.
  static List formatWriterSettingsConformingTo(const URL& url);
  /// `CaptionSetFormat::None` leaves the format to the job.
  static std::shared_ptr<Setting> captionsSettingForPurpose(tramo::CaptionSetPurpose purpose,
                                                            tramo::CaptionSetFormat type,
                                                            const Text& locale);
  ~Setting() override;

  /// Modified, editable and without a container.
  std::shared_ptr<Setting> copy() const;
  EngineRef coreSettingsRef() const;

  // What it is called.

  Text name() const override;
  void setName(const Text& name);
  bool validateName(Text& name, Error* error = nullptr) const;
  std::string sortName() const;
  std::string description() const override { return storedDescription().value_or(""); }
  void setDescription(const Text& description);

  std::shared_ptr<DestinationTemplate> defaultDestination() const;
  void setDefaultDestination(const std::shared_ptr<DestinationTemplate>& destination);

  // Setting files and XML.

  static std::string classExtension() { return "setting"; }
  static std::string extension2() { return "krvdstng"; }
  /// The one that new files get.
  static std::string extension3() { return "korvidsetting"; }
  static bool isValidSettingFileExtension(std::string_view extension);

  std::string fileName() const override;
  static std::string fileNameForName(std::string_view name);
  /// The file that the setting was read from until it is modified, else `fileName()`.
  std::string originalFileName() const override;
  void setOriginalFileName(Text name);
  bool writeToFile(const std::string& path, Error* error = nullptr);
  bool writeToFileTidy(const std::string& path, Error* error = nullptr);

  Text xmlData() const;
  Text tidyXMLData() const;
  /// Replaces the encoder settings and the filters with new objects. Bad XML changes nothing.
  void setXMLData(const std::string& xml);

  // Elements of the host's own inside the setting, by their names.
  std::string xmlDataForEntity(const std::string& entity) const;
  void setXMLData(const std::string& xml, const std::string& entity);
  void removeXMLForEntity(const std::string& entity);

  // Property lists of the host's own. Setting them does not mark the setting modified.
  Value customData() const;
  void setCustomData(const Value& data);
  Value outputRoles() const;
  void setOutputRoles(const Value& roles);

  /// Scripts are no longer supported: there never is one.
  std::optional<URL> dromelURL() const { return std::nullopt; }
  void setDromelURL(const std::optional<URL>& url);

  // State and place.

  bool isModified() const { return isModified_; }
  void setModified(bool isModified);
  /// Inside a target, the target's.
  bool isEditable() const;
  void setEditable(bool isEditable) { assign("isEditable", isEditable_, isEditable); }

  /// A `SettingGroup` or a `TramoJobTarget`.
  ObjectRef container() const override { return container_.lock(); }
  void setContainer(const ObjectRef& container) override;
  std::shared_ptr<TramoJobTarget> target() const;
  std::shared_ptr<TramoJob> job() const;
  /// Null: a setting is a leaf of the library's tree.
  Value children() const { return {}; }
  Value visibleChildren() const { return {}; }

  // Whether it can be used and shown.

  bool encoderTypeAvailable() const;
  bool encoderTypeVisible() const override;
  bool settingAvailable() const;
  bool settingInspectable() const;
  bool showInKorvidKit() const;
  bool neverHide() const;
  Text notAvailableReason() const;
  bool isPlaceholder() const;
  bool isCaptionSetting() const;
  static Text localeIDForSetting(const std::shared_ptr<Setting>& setting);

  // The encoder settings.

  /// Never null.
  std::shared_ptr<KREncoderSettings> encoderSettings() const { return encoderSettings_; }
  /// Does not mark the setting modified.
  void setEncoderSettings(std::shared_ptr<KREncoderSettings> encoderSettings);

  /// The bracket around every edit of the encoder settings. The calls nest, and the last one to
  /// close adapts to the job, validates, announces "encoderSettings" and marks the setting
  /// modified.
  void willChangeEncoderSettings();
  void didChangeEncoderSettings();
  uint64_t willChangeEncoderSettingsCount() const { return willChangeEncoderSettingsCount_; }

  /// Resolves the automatic values from the job's source; answers whether anything changed.
  bool updateForJob(const std::shared_ptr<TramoJob>& job);
  void resetValidationErrors() override;
  std::shared_ptr<Progress> validationProgress() override;

  // The output.

  Text encoderName() const;
  /// Of the output file; "/" for a folder.
  Text extension() const;
  /// Ignores an empty text. The encoder settings do not announce "filenameExtension" for it.
  void setExtension(const std::string& extension);
  /// The files that an encode to `path` writes.
  Strings outputFilesFor(const std::string& path) const;
  bool canOutputBeUsedAsSource() const;
  bool usesAllSourceProperties() const;

  std::set<std::string> mediaTypes() const;
  /// Neither marks the setting modified nor validates it.
  void setMediaTypes(const std::set<std::string>& types);
  bool supportsRetiming() const;
  /// Without a positive duration: that of the job's range, else an hour.
  bool supportsParallelizationForSourceDuration(double seconds) const;

  Text summary() const;
  Text nutshellSummary() const;
  Text fileSummaryWithLevel(uint32_t level) const;
  Text videoSummaryWithLevel(uint32_t level) const;
  Text audioSummaryWithLevel(uint32_t level) const;
  Text estimatedFileSizeString() const;
  Text dataRateString() const;
  std::string videoCodecType() const;
  std::string audioCodecType() const;
  Dictionary properties() const;

  // The video stream.

  uint32_t squarePixelWidth() const;
  uint32_t squarePixelHeight() const;
  uint32_t encodedPixelWidth() const;
  uint32_t encodedPixelHeight() const;
  uint32_t potentialSquarePixelWidth() const;
  uint32_t potentialSquarePixelHeight() const;
  void setUptoEncodedWidth(uint32_t width, uint32_t height);
  double pixelAspectRatio() const;
  bool supportsNonSquarePixels() const;
  void setSupportsNonSquarePixels(bool supports);
  double rotationDegrees() const;
  uint32_t flip() const;
  bool preserveAlpha() const;
  double frameRate() const;
  Text frameRateString() const;

  bool multipassEnabled() const;
  /// Is no change of "encoderSettings", and does not mark the setting modified.
  void setMultipassEnabled(bool isEnabled);

  bool allowsBitRateEditing() const;
  uint64_t videoBitRate() const;
  void setVideoBitRate(uint64_t bitsPerSecond);
  Text videoBitRateString() const;
  int64_t minVideoBitRate() const;
  int64_t maxVideoBitRate() const;
  uint32_t bitRatePurpose() const;
  void setBitRatePurpose(uint32_t purpose);

  /// The kinds of device that will play the output, by name.
  Strings playbackCompatibility() const;
  /// Only H.264 for devices has this choice.
  void setPlaybackCompatibilityForMostDevices(bool isForMostDevices);

  // Frame sizes to offer. The lists are empty without video, or when its size is fixed.

  Sizes usefulSizes() const;
  Sizes usefulSizesWithAspectRatio(double ratio) const;
  /// Lets a failure of the engine through.
  Sizes tryGettingUsefulSizesWithAspectRatio(double ratio) const;
  static Sizes usefulSizesWithAspectRatio(double ratio,
                                          const tramo::CVideoMediaEncoderSettings& video);
  static std::vector<int32_t> usefulDimensionsWithAspectRatio(double ratio);
  static std::vector<int32_t> usefulDimensionsForSquareVideo();
  static std::vector<int32_t> usefulDimensionForNonSquareVideo();
  /// A square for each number.
  static Sizes usefulSizesWithDimensions(const std::vector<int32_t>& dimensions);
  static void finishSizesList(Sizes& sizes, const tramo::CVideoMediaEncoderSettings* video);
  static Size largestVideoResolutionWithSettings(const tramo::CVideoMediaEncoderSettings* video);

  // Filters.

  const Filters& imageFilters() const { return imageFilters_; }
  void setImageFilters(const Filters& filters);
  void insertObjectInImageFiltersAtIndex(const std::shared_ptr<KRFilter>& filter, size_t index);
  void insertImageFilters(const Filters& filters, const IndexSet& indexes);
  void removeObjectFromImageFiltersAtIndex(size_t index);
  void removeImageFiltersAtIndexes(const IndexSet& indexes);
  void replaceObjectInImageFiltersAtIndex(size_t index, const std::shared_ptr<KRFilter>& filter);
  void replaceImageFiltersAtIndexes(const IndexSet& indexes, const Filters& filters);

  const Filters& audioFilters() const { return audioFilters_; }
  void setAudioFilters(const Filters& filters);
  void insertObjectInAudioFiltersAtIndex(const std::shared_ptr<KRFilter>& filter, size_t index);
  void insertAudioFilters(const Filters& filters, const IndexSet& indexes);
  void removeObjectFromAudioFiltersAtIndex(size_t index);
  void removeAudioFiltersAtIndexes(const IndexSet& indexes);
  void replaceObjectInAudioFiltersAtIndex(size_t index, const std::shared_ptr<KRFilter>& filter);
  void replaceAudioFiltersAtIndexes(const IndexSet& indexes, const Filters& filters);

  /// Whether either list has a filter of the same display name.
  bool hasFilter(const KRFilter& filter) const;
  /// Writes both lists to the engine.
  void didChangeFilters();
  void didChangeFilter(const std::shared_ptr<KRFilter>& filter);
  Text getWaterMarkFilePath() const;

  // For the host's undo, scripting, archives and pasteboard.

  Strings propertyKeysForUndo() const { return {"name", "description", "defaultDestination"}; }
  Strings mutableProperties() const { return {"name"}; }
  ObjectSpecifier objectSpecifier() override;

  static bool supportsSecureCoding() { return true; }
  void encodeWithCoder(Archiver& coder) const override;
  bool initWithCoder(Unarchiver& coder) override;
  static Strings readableTypesForPasteboard() { return {KRPasteboardTypeSetting}; }
  static PasteboardReadingOptions readingOptionsForType(std::string_view type);
  Strings writableTypesForPasteboard() const override { return readableTypesForPasteboard(); }
  std::optional<Data> pasteboardPropertyListForType(std::string_view type) override;

 private:
  Setting() : ValidatedObject(Announcing::EveryRun) {}

  static std::shared_ptr<Setting> initWithUsable(const std::function<EngineRef()>& make,
                                                 Error* error,
                                                 const char* operation = __builtin_FUNCTION());
  void initialize(const EngineRef& engine);
  void editXML(const std::function<void(XMLElement&)>& edit,
               const char* operation = __builtin_FUNCTION());
  void loadFilters();
  void changeFilters(Filters& list, Filters changed, ChangeKind kind, const IndexSet& indexes = {});
  void adoptFilters(Filters& list, Filters changed);
  Text storedDescription() const;
  bool writeXML(const Text& xml, const std::string& path, Error* error, const char* operation);

  void adoptEncoderSettings(std::shared_ptr<KREncoderSettings> encoderSettings);
  void startObservingEncoderSettings();
  void stopObservingEncoderSettings() { encoderErrorsObservation_.reset(); }
  bool _updateForJob(const std::shared_ptr<TramoJob>& job);
  ObjectRef willEdit() override;
  void didEdit(Object& setting) override;

  /// What the setting's rules read.
  enum class Input : uint8_t {
    Encoder,  ///< Which one, and whether it is available.
    Name,
    Source,      ///< Of its job.
    Parameters,  ///< Of the encoder settings.
    EncoderErrors,
  };

  static const RuleTable<Setting, Input>& rules();

  /// Drops the results of the rules that read any of `changed`, and validates.
  void inputsDidChange(std::initializer_list<Input> changed);

  void _validate(Errors& list) override;
  RuleResult errorForUnavailableEncoder() const;
  RuleResult _cqErrorForMVHEVCCannotBeDecodedAsStereo() const;

  std::shared_ptr<KREncoderSettings> encoderSettings_;
  Filters imageFilters_;
  Filters audioFilters_;
  std::weak_ptr<Object> container_;
  Text originalFileName_;
  mutable Text readableString_;
  Observation encoderErrorsObservation_;
  uint64_t willChangeEncoderSettingsCount_ = 0;
  bool isModified_ = false;
  bool isEditable_ = true;
};

}  // namespace tramoui
