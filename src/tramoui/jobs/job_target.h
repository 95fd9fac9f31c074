#pragma once

#include <array>

#include <tramoui/jobs/output_index.h>
#include <tramoui/platform/object_specifier.h>
#include <tramoui/platform/pasteboard.h>
#include <tramoui/shared/validation.h>

namespace tramo {
class CJobTarget;
}

namespace tramoui {

class DestinationTemplate;
class KREncoderSettings;
class Setting;
class TramoJob;

inline constexpr char KRPasteboardTypeTarget[] = "com.velnor.tramoui.target";

/// One output of a job: a setting of its own, written through a destination template to one URL.
class TramoJobTarget : public ValidatedObject,
                       public Coding,
                       public PasteboardWriting,
                       public Scriptable {
  TRAMO_OBJECT(TramoJobTarget)

 public:
  using Ref = std::shared_ptr<TramoJobTarget>;
  using EngineRef = CSharedObjectRef<tramo::CJobTarget>;
  using SettingRef = std::shared_ptr<Setting>;
  using TemplateRef = std::shared_ptr<DestinationTemplate>;

  // Making, copying and storing: job_target.cpp.

  /// With the placeholder setting and the placeholder template.
  static Ref init();
  /// With the setting's own default destination, else the user's.
  static Ref initWithSetting(const SettingRef& setting);
  static Ref targetWithSetting(const SettingRef& setting) { return initWithSetting(setting); }
  /// The same, with the default for watch folders if `job` is one.
  static Ref initWithSettingForCharacteristicsOfJob(const SettingRef& setting,
                                                    const std::shared_ptr<TramoJob>& job);
  /// Without a template the output lies beside the source.
  static Ref initWithSetting(const SettingRef& setting, const TemplateRef& destinationTemplate);
  static Ref initWithSettingNoCopy(const SettingRef& setting,
                                   const TemplateRef& destinationTemplate);
  static Ref initWithXML(std::string_view xml);
  static Ref initWithTargetRef(const EngineRef& engine);
  ~TramoJobTarget() override;

  /// With an identifier and a setting of its own, and in no job.
  Ref copy() const;
  std::optional<std::string> asXML() const;

  static bool supportsSecureCoding() { return true; }
  void encodeWithCoder(Archiver& coder) const override;
  bool initWithCoder(Unarchiver& coder) override;

  static Strings readableTypesForPasteboard() { return {KRPasteboardTypeTarget}; }
  static PasteboardReadingOptions readingOptionsForType(std::string_view type);
  Strings writableTypesForPasteboard() const override;
  std::optional<Data> pasteboardPropertyListForType(std::string_view type) override;

  EngineRef jobTargetRef() const;
  std::optional<std::string> uniqueID() const;
  std::optional<std::string> name() const;
  void setName(const std::optional<std::string>& name);
  std::optional<std::string> encoderName() const;
  void setEncoderName(const std::optional<std::string>& name);
  /// The service's last report on the target, a dictionary or null.
  Value targetInfo() const { return targetInfo_; }
  void setTargetInfo(const Value& info) { assign("targetInfo", targetInfo_, info); }

  SettingRef setting() const { return setting_; }
  /// Keeps a copy.
  void setSetting(const SettingRef& setting) { setSettingCopy(setting, true); }
  void setSettingNoCopy(const SettingRef& setting) { setSettingCopy(setting, false); }
  void setSettingCopy(const SettingRef& setting, bool copies);
  /// False for the placeholder too.
  bool hasSetting() const;
  /// Those of the setting.
  std::shared_ptr<KREncoderSettings> encoderSettings() const;
  /// Lets the setting adapt to the job.
  void updateSetting();
  void updateDestinationUniqueID();

  std::shared_ptr<TramoJob> container() const { return container_.lock(); }
  void setContainer(const std::shared_ptr<TramoJob>& job);
  bool isEditable() const;
  ObjectSpecifier objectSpecifier() override;
  Dictionary scriptingProperties();

  /// The jobs of the batch whose source is this target's output, in batch order.
  std::vector<std::shared_ptr<TramoJob>> dependentJobs() const;
  bool resultIsChained() const;
  void setResultIsChained(bool isChained);
  /// A source URL that opens as the media which this target will write.
  std::optional<std::string> proxyURL() const;

  // The output: job_target_destination.cpp. Without an output URL its parts are "".

  /// A new wrapper over the target's own template: change a copy, and set that.
  TemplateRef destinationTemplate() const;
  /// Keeps a copy; null stands for the placeholder.
  void setDestinationTemplate(const TemplateRef& destinationTemplate);
  void setDestinationWithTemplate(const TemplateRef& destinationTemplate);
  /// False for the placeholder too.
  bool hasDestinationTemplate() const;
  /// The path that the template takes the source's name and folder from.
  std::optional<std::string> sourcePath() const;
  /// Makes the output URL anew from the template, the source and the setting.
  void updateDestinationURL();

  std::string destinationURL() const;
  std::string destinationPath() const;
  std::string lastDestinationComponent() const;
  std::string destinationFileName() const { return lastDestinationComponent(); }
  std::string parentDestinationComponent() const;
  std::string parentDestinationDisplayComponent() const;
  std::string destinationDisplayName() const;
  std::string destinationFullDisplayPath() const;

  // These change the template, and so last.
  void setDestinationDirectory(const std::string& path);
  /// The setting's extension takes the place of the name's.
  void setDestinationFileName(const std::string& name);
  bool validateDestinationFileName(std::optional<std::string>& name, Error* error = nullptr) const;

  // These write the URL alone, which holds until it is next made from the template.
  void setDestinationWithURL(const std::optional<std::string>& url, bool escapeIfNecessary);
  void setDestinationWithPath(const std::optional<std::string>& path);
  void setDestinationPath(const std::optional<std::string>& path) { setDestinationWithPath(path); }
  void setLastDestinationComponent(const std::string& name);
  bool validateLastDestinationComponent(std::optional<std::string>& name,
                                        Error* error = nullptr) const;

  bool isDestinationRemote() const { return false; }
  bool isDestinationClusterStorage() const { return isDestinationClusterStorage_; }
  void setDestinationClusterStorage(bool isClusterStorage);
  void setDestinationAccessInfoURL(const std::string& url);

  // Validation: job_target_rules.cpp. What was found on the disk stands until the output URL is
  // written again or the errors are reset.

  void resetValidationErrors() override;
  std::shared_ptr<Progress> validationProgress() override;

 protected:
  TramoJobTarget() = default;

  void _validate(Errors& list) override;

 private:
  friend class TramoJob;
  friend class TramoJobBatch;

  bool initialize(const EngineRef& engine);
  void adoptSetting(SettingRef setting);
  void startObservingSetting();
  void stopObservingSetting() { settingObservations_ = {}; }
  void settingErrorsDidChange();
  void outputDidChange();

  TemplateRef effectiveTemplate(const TemplateRef& own) const;
  std::optional<std::string> formattedURL(const DestinationTemplate& destinationTemplate) const;
  /// Brings the target's entry in its batch's index up to date.
  void listOutput();
  /// Numbers the output's name if `outputs` has its path already.
  void avoidTakenPaths(OutputIndex& outputs);
  void numberOutput(OutputIndex& outputs);

  SettingRef setting_;
  std::array<Observation, 3> settingObservations_;
  std::weak_ptr<TramoJob> container_;
  /// The jobs whose source target this is, in any batch or none.
  std::vector<TramoJob*> chainedJobs_;
  std::unique_ptr<OutputIndex::Listing> listing_;
  Value targetInfo_;
  bool isDestinationClusterStorage_ = false;
};

}  // namespace tramoui
