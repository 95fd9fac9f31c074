#pragma once

#include <set>

#include <tramoui/engine/tramo/job_type.h>
#include <tramoui/platform/geometry.h>
#include <tramoui/platform/object_specifier.h>
#include <tramoui/platform/pasteboard.h>
#include <tramoui/platform/url.h>
#include <tramoui/shared/undo_registration.h>
#include <tramoui/shared/validation.h>

namespace tramo {
class CJob;
}

namespace tramoui {

class JobAction;
class Setting;
class TramoJobBatch;
class TramoJobProduction;
class TramoJobTarget;

using tramo::JobType;

inline constexpr char KRPasteboardTypeJob[] = "com.velnor.tramoui.job";

/// The keys of the job's rules that depend on its list of targets.
std::span<const std::string_view> KRTargetRelatedKeys();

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

  // Validation: job_rules.cpp.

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
  struct ListedTarget {
    TargetRef target;
    Observation encoderSettings;
    Observation validationErrors;
  };

  // Each topic adds its own properties to the class's table.
  static void describeFields(ClassBuilder<TramoJob>& table);
  static void describeTargets(ClassBuilder<TramoJob>& table);
  static void describeContainer(ClassBuilder<TramoJob>& table);
  static void describeSubmission(ClassBuilder<TramoJob>& table);
  static void describeChaining(ClassBuilder<TramoJob>& table);
  static void describeValidation(ClassBuilder<TramoJob>& table);

  bool initialize(const EngineRef& engine);

  size_t indexOfTarget(const TargetRef& target) const;
  bool _insertTarget(const TargetRef& target, size_t index);
  void _removeTargetAtIndex(size_t index);
  void startObservingTargets(const Targets& targets);
  void stopObservingTargets(const Targets& targets);

  bool takesSourceFrom(const TramoJobTarget& target) const;
  void startObservingSourceTarget(const TargetRef& target);
  void stopObservingSourceTarget();
  void followSourceTarget();

  std::vector<ListedTarget> targets_;
  /// Set while all settings are refitted, which ends with one `encoderSettingsDidChange`.
  bool ignoresEncoderSettingChanges_ = false;

  std::weak_ptr<Object> container_;
  std::weak_ptr<Object> validationDelegate_;
  Observation deviceListObservation_;

  TargetRef sourceTarget_;
  Ref sourceJob_;
  Observations sourceTargetObservations_;
  bool isFollowingSourceTarget_ = false;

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
