#pragma once

#include <set>

#include <tramoui/engine/dulvar/job_request_batch.h>
#include <tramoui/platform/archive.h>
#include <tramoui/platform/object_specifier.h>
#include <tramoui/platform/url.h>
#include <tramoui/shared/validation.h>

/// Opens the body of every batch class, and gives it the initializers that answer that class.
#define TRAMO_JOB_BATCH(Name)                                                              \
  TRAMO_OBJECT(Name)                                                                       \
 public:                                                                                   \
  static std::shared_ptr<Name> init() {                                                    \
    return std::static_pointer_cast<Name>(makeNew(classInfo(), defaultName()));            \
  }                                                                                        \
  static std::shared_ptr<Name> initWithBatchRef(const EngineRef& engine) {                 \
    return std::static_pointer_cast<Name>(make(classInfo(), engine));                      \
  }                                                                                        \
  static std::shared_ptr<Name> initWithXML(std::string_view xml) {                         \
    return initWithBatchRef(engineBatchFromXML(xml));                                      \
  }                                                                                        \
  static std::shared_ptr<Name> initWithContentsOfFile(const std::string& path,             \
                                                      ::tramoui::Error* error = nullptr) { \
    return std::static_pointer_cast<Name>(makeFromFile(&classInfo(), path, error));        \
  }                                                                                        \
                                                                                           \
 private:

namespace tramoui {

/// What a batch's rules read: jobs/batch_rules.h.
enum class BatchInput : uint8_t;

class JobActionBatch;
class JobRoster;
class OutputIndex;
class TramoJob;
class TramoJobTarget;

using BatchType = dulvar::IJobRequestBatch::Type;

/// `TramoJobBatch` for a type that has no class of its own.
const Class& BatchClassFromType(BatchType type);

/// The file URL of `path`, with nothing left in it that XML would have to quote.
std::optional<std::string> EscapedForXMLAbsolutePathForURL(const std::string& path);

/// The document that a host edits and submits: an ordered list of jobs whose outputs are kept
/// apart.
class TramoJobBatch : public ValidatedObject, public Coding, public Scriptable {
 public:
  using Ref = std::shared_ptr<TramoJobBatch>;
  using EngineRef = CSharedObjectRef<dulvar::IJobRequestBatch>;
  using JobRef = std::shared_ptr<TramoJob>;
  using Jobs = std::vector<JobRef>;
  using TargetRef = std::shared_ptr<TramoJobTarget>;
  using Targets = std::vector<TargetRef>;

  TRAMO_JOB_BATCH(TramoJobBatch)

 public:
  // The batch itself: job_batch.cpp.

  static std::string defaultName();
  static std::string defaultIconFileName() { return "GenericTemplateIcon.png"; }
  static Strings propertyKeysForUndo() { return {"name", "jobActionBatch"}; }

  /// In the class of the engine batch's type.
  static Ref batchWithBatchRef(const EngineRef& engine);
  ~TramoJobBatch() override;

  /// Of the same class, with an identifier of its own, and as if never saved or submitted.
  Ref copy() const;
  std::optional<std::string> asXML() const;
  static bool supportsSecureCoding() { return true; }
  void encodeWithCoder(Archiver& coder) const override;
  bool initWithCoder(Unarchiver& coder) override;

  /// What the host submits.
  EngineRef jobRequestBatchRef() const;
  EngineRef jobBatchRef() const { return jobRequestBatchRef(); }

  std::optional<std::string> batchID() const;
  std::optional<std::string> name() const;
  void setName(const std::string& name) { setNameRenameJobs(name, false); }
  /// Renaming gives each job the name of its source, and each target that of its output.
  void setNameRenameJobs(const std::string& name, bool renamesJobs);
  std::string suggestedName() const;
  std::optional<std::string> localizedNameKey() const;
  void setLocalizedNameKey(const std::optional<std::string>& key);
  /// The text that was set, followed by the first job's settings and action.
  std::string description() const override;
  void setDescription(const std::optional<std::string>& description);
  std::optional<std::string> localizedDescriptionKey() const;
  void setLocalizedDescriptionKey(const std::optional<std::string>& key);
  std::optional<std::string> ownerID() const;
  void setOwnerID(const std::optional<std::string>& identifier);
  std::optional<std::string> iconFileName() const;
  void setIconFileName(const std::optional<std::string>& name);
  /// The bytes of the picture file, for the host to decode.
  std::optional<Data> icon() const;
  std::optional<Date> submissionDate() const;
  void setSubmissionDate(const std::optional<Date>& date);
  bool usesDefaultDestination() const;
  void setUsesDefaultDestination(bool uses);
  virtual bool supportsAllPresets() const { return true; }

  std::optional<std::string> sharingFavoriteID() const;
  /// Lets the enabled members of that computer group share the work, except those whose password is
  /// missing. An identifier that no group has leaves no group and no computers.
  void setSharingFavoriteID(const std::optional<std::string>& identifier);
  bool useLocalServices() const;
  void setUseLocalServices(bool uses);
  bool manageFileSharing() const;
  void setManageFileSharing(bool manages);

  std::shared_ptr<JobActionBatch> jobActionBatch();
  void setJobActionBatch(const std::shared_ptr<JobActionBatch>& action);
  double jobActionBatchProgressWeight() const;
  void setJobActionBatchProgressWeight(double weight);

  // What the host learns from the service. The last two mark the batch modified.
  std::optional<std::string> clusterID() const { return clusterID_; }
  void setClusterID(const std::optional<std::string>& identifier);
  std::string progress() const { return progress_; }
  void setProgress(const std::optional<std::string>& progress);
  /// A dictionary or null. Each job gets its own entry.
  Value batchInfo() const { return batchInfo_; }
  void setBatchInfo(const Value& info);

  bool isModified() const { return isModified_; }
  void setModified(bool isModified) { assign("isModified", isModified_, isModified); }
  bool isEditable() const { return isEditable_; }
  void setEditable(bool isEditable) { assign("isEditable", isEditable_, isEditable); }
  bool hasUserModifiedName() const { return hasUserModifiedName_; }
  void setHasUserModifiedName(bool has) {
    assign("hasUserModifiedName", hasUserModifiedName_, has);
  }

  /// The host's object that holds the batch.
  ObjectRef container() const { return container_.lock(); }
  void setContainer(const ObjectRef& container) { assign("container", container_, container); }
  ObjectSpecifier objectSpecifier() override;

  // Batch files and the history: job_batch_files.cpp.

  static std::string extension() { return "korvidJobBatch"; }
  static std::string oldExtension() { return "tramoJobBatch"; }

  /// In the class of the batch's type.
  static Ref batchWithContentsOfFile(const std::string& path, Error* error = nullptr);
  /// What the file does not give is left as it is.
  static std::optional<std::string> batchXMLWithContentsOfFile(
      const std::string& path, std::optional<std::string>* clusterID = nullptr,
      std::optional<std::string>* progress = nullptr, Value* batchInfo = nullptr,
      Error* error = nullptr);
  static std::optional<std::string> batchIdentifierFromBatchXML(std::string_view xml);
  /// The file that the batch was read from.
  std::optional<std::string> path() const { return path_; }
  bool writeToFile(const std::string& path, Error* error = nullptr) const;

  /// Nothing for an identifier that is not one path component.
  static std::optional<URL> nonFinalizedBatchHistoryURLForBatchID(std::string_view batchID);
  bool createNonFinalizedBatchHistoryFolderIfNeeded(const URL& folder) const;
  bool writeNonFinalizedBatchToHistory() const;

  // The jobs: job_batch_jobs.cpp. An index outside the list is a programming error.

  const Jobs& jobs() const;
  size_t jobCount() const { return jobs().size(); }
  size_t countOfJobs() const { return jobCount(); }
  size_t targetCount() const;
  JobRef jobAtIndex(size_t index) const;
  JobRef objectInJobsAtIndex(size_t index) const { return jobAtIndex(index); }
  Jobs jobsAtIndexes(const IndexSet& indexes) const;
  /// `kNotFound` for a job that is not in the batch.
  size_t indexOfJob(const TramoJob& job) const;
  JobRef jobWithID(const std::string& identifier) const;
  JobRef findJobForTarget(const TargetRef& target) const;
  JobRef findJobWithSourceURL(std::string_view url) const;
  /// Those with a source, and of those the ones that write a file.
  Jobs nonEmptyJobs() const;
  Jobs visibleJobs() const;

  // These announce "jobs" and validate.
  void addJob(const JobRef& job) { insertObject(job, jobCount()); }
  void insertInJobs(const JobRef& job) { addJob(job); }
  void addJobs(const Jobs& jobs) { insertJobs(jobs, IndexSet::range(jobCount(), jobs.size())); }
  void removeJob(const JobRef& job);
  void insertObject(const JobRef& job, size_t index);
  void removeObjectFromJobsAtIndex(size_t index);
  void replaceObjectInJobsAtIndex(size_t index, const JobRef& job);
  void insertJobs(Jobs jobs, const IndexSet& indexes);
  void removeJobsAtIndexes(const IndexSet& indexes);
  void replaceJobsAtIndexes(const IndexSet& indexes, Jobs jobs);
  /// Appends a new job; null when the source cannot be used.
  JobRef createJobWithPath(const std::string& path);
  JobRef createJobWithURL(const std::string& url);

  // These do neither.
  virtual void insertJob(const JobRef& job, size_t index);
  virtual void removeJobAtIndex(size_t index);
  virtual void replaceJobAtIndex(size_t index, const JobRef& job);

  /// While in this mode, which nests, the batch does not validate, and new outputs keep clear of
  /// the paths that were in use when it began.
  void enterBatchModificationMode();
  void exitBatchModificationMode();
  bool inBatchModificationMode() const { return modificationDepth_ > 0; }
  std::optional<std::set<std::string>> targetDestinationPaths() const;
  bool addTargetDestinationPath(const std::string& path);
  void clearTargetDestinationPaths();

  /// Gives an output whose path is in use the first free one of the suffixes "-1", "-2", ...
  void setUniquePathForTarget(const TargetRef& target);
  void setUniquePathsForTargets(const Targets& targets);
  std::string uniquePathForFileSystem(const std::string& path) const;

  // All jobs at once: job_batch_submission.cpp.

  void updateJobDependencies();
  bool supportsDistributedEncoding() const;
  /// Whether any job allows them.
  bool allowUnmanagedServices() const;
  void setAllowUnmanagedServices(bool allows);
  void setCopyAtSubmit(bool copies);
  void setWriteStatusToPlistFile(bool writes);
  void setClusterStorageSetting(uint32_t setting);
  void setPriority(uint32_t priority);
  void setProjectHistoryID(const std::optional<std::string>& identifier);
  /// Those of the jobs' actions, each once.
  Array userAgreementsInfo() const;
  void stripIdentity();
  /// The last step before the batch is written or submitted.
  virtual void finalize();

  // Validation: job_batch_rules.cpp.

  void validate() override;
  /// In modification mode the list stays as it was, or empty if it was never asked for.
  Errors validationErrors() override;
  /// From any thread; observers are told on the main one.
  void setValidationErrors(Errors errors) override;
  void resetValidationErrors() override;
  std::shared_ptr<Progress> validationProgress() override;
  /// One for each URL that several targets have.
  Errors duplicateOutputURLErrors() const;

  // For the computer group that the user has selected, which need not be the batch's own:
  // job_batch_network.cpp.

  Errors firewallBlockingExternalServicesErrors() const;
  Errors smbSharingSetupErrors() const;
  /// The same check, on purpose: a batch never offers to install the tool.
  Errors smbSharingToolErrors() const { return smbSharingSetupErrors(); }
  Errors baseDirectoriesForAutomaticFileSharingErrors() const;
  Errors serviceAvailabilityErrors() const;
  Errors serviceUsabilityErrors() const;
  /// Without an identifier, any computer may have changed.
  void sharingFavoritesHostChanged(const std::optional<std::string>& hostID);

 protected:
  /// Batch modification mode for the length of a scope.
  class ModificationMode {
   public:
    explicit ModificationMode(TramoJobBatch& batch);
    ModificationMode(const ModificationMode&) = delete;
    ~ModificationMode();

   private:
    Ref batch_;
  };

  TramoJobBatch();

  // What the initializers of each class are made of. A null class is that of the file's type.
  static Ref make(const Class& batchClass, const EngineRef& engine);
  static Ref makeNew(const Class& batchClass, std::string name);
  static Ref makeFromFile(const Class* batchClass, const std::string& path, Error* error);
  static EngineRef engineBatchFromXML(std::string_view xml, Error* error = nullptr);
  /// A property list of the batch's XML followed by `rest`.
  bool writeBatchFile(const std::string& path, const Array& rest, Error* error = nullptr) const;

  /// The type of the engine batch that `init` makes.
  virtual BatchType typeOfNewBatch() const { return BatchType::Batch; }
  /// Takes over the engine batch and its jobs. False refuses it.
  virtual bool initialize(const EngineRef& engine);

  /// Not called in modification mode. The jobs' errors follow, as the roster gathered them: in
  /// the list, or as its tail.
  void _validate(Errors& list) override;
  /// On the main thread only, where observers are told.
  bool mayUpdateInPlace() const override;
  /// The batch's own rules, which come before those of its action and its jobs.
  virtual void _validateBatch(Errors& list);
  /// Drops the results of the rules that read any of `changed`, and validates.
  void inputsDidChange(std::initializer_list<BatchInput> changed);
  /// A target came or went, or its output URL was written.
  virtual void outputsDidChange();
  virtual void targetEncoderSettingsDidChange(TramoJobTarget& target);

 private:
  friend class TramoJobTarget;

  enum class Validating { Throughout, AtEnd };
  struct Rules;

  static const Rules& rules();

  static void describeJobs(ClassBuilder<TramoJobBatch>& table);
  static void describeSubmission(ClassBuilder<TramoJobBatch>& table);

  void changeJobs(ChangeKind kind, const IndexSet& indexes, Validating validating,
                  const std::function<void()>& change);
  bool adoptJob(const JobRef& job, size_t index);
  void takeFrom(const Ref& previous, const JobRef& job);
  void releaseJob(TramoJob& job, const Jobs& dependents);
  void adaptToAction(const TramoJobTarget& target);

  void jobsDidChange(ChangeKind kind);
  void startObservingJobs(const Jobs& jobs);
  void stopObservingJobs(const Jobs& jobs);
  void observeTargetsOf(const TramoJob& job);
  void targetsWillChange(const Change& change);
  void targetsDidChange(const Change& change);
  void observeAction();
  void actionDidChange();
  void targetFoldersDidChange();
  void validateError(Errors errors);
  void observeHosts();

  std::unique_ptr<JobRoster> roster_;
  std::shared_ptr<OutputIndex> outputs_;
  int32_t modificationDepth_ = 0;
  std::shared_ptr<JobActionBatch> action_;
  Observations actionObservations_;
  Observation hostChanges_;

  std::weak_ptr<Object> container_;
  std::optional<std::string> path_;
  std::optional<std::string> clusterID_ = "";
  std::string progress_;
  Value batchInfo_;
  bool isModified_ = false;
  bool isEditable_ = true;
  bool hasUserModifiedName_ = false;
};

/// A batch whose jobs are folders to watch.
class TramoJobWatchFolderList : public TramoJobBatch {
  TRAMO_JOB_BATCH(TramoJobWatchFolderList)

 public:
  static std::string defaultName();

 protected:
  TramoJobWatchFolderList() = default;

  BatchType typeOfNewBatch() const override { return BatchType::WatchFolders; }
};

}  // namespace tramoui
