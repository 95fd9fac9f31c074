#pragma once

#include <tramoui/engine/dulvar/job_action_batch.h>
#include <tramoui/job_actions/action_wrapper.h>

/// Opens the body of every batch-action class.
#define TRAMO_JOB_ACTION_BATCH(Name) TRAMO_ACTION_WRAPPER(Name, initWithJobActionBatchRef)

/// The same for the class that belongs to one engine class.
#define TRAMO_JOB_ACTION_BATCH_OF_KIND(Name, Engine)                                  \
  TRAMO_JOB_ACTION_BATCH(Name)                                                        \
 public:                                                                              \
  using EngineKind = Engine;                                                          \
  static std::shared_ptr<Name> init() {                                               \
    return initWithJobActionBatchRef(::dulvar::IJobActionBatch::New(Engine::Kind())); \
  }                                                                                   \
                                                                                      \
 private:

namespace tramoui {

class ChainlyJobActionBatch;
class OpenJobActionBatch;
class SonvexStorePackageAction;
class TramoJobBatch;

/// What happens once to the outputs of a whole batch, after all of its jobs.
class JobActionBatch : public ActionWrapper {
 public:
  using EngineRef = CSharedObjectRef<dulvar::IJobActionBatch>;

  TRAMO_JOB_ACTION_BATCH(JobActionBatch)

 public:
  // These answer an instance of the class of the action's kind.

  /// Without an engine action when the kind is unknown.
  static std::shared_ptr<JobActionBatch> jobActionBatchWithType(std::string_view kind);
  /// Null when the XML is not that of a batch action.
  static std::shared_ptr<JobActionBatch> jobActionBatchWithXML(std::string_view xml);
  static std::shared_ptr<JobActionBatch> jobActionBatchWithJobActionBatchRef(
      const EngineRef& engine);

  // Within this class and its subclasses, the classes of these names need their namespace.
  static std::shared_ptr<tramoui::ChainlyJobActionBatch> ChainlyJobActionBatch();
  static std::shared_ptr<tramoui::OpenJobActionBatch> OpenJobActionBatch();
  static std::shared_ptr<SonvexStorePackageAction> SonvexStorePackageBatch();

  static bool isActionTypeAvailable(std::string_view kind);

  EngineRef jobActionBatchRef() const { return engineRef<dulvar::IJobActionBatch>(); }

  /// Whether the action decides the output folder of every target.
  bool isImplicitTargetOutput() const;
  void setImplicitTargetOutput(bool isImplicit);
  std::optional<URL> implicitTargetOutputURL() const;
  void setImplicitTargetOutputURL(const std::optional<URL>& url);

  /// Whether the outputs are passed on as they are.
  bool isMinimalProcessingAction() const;
  virtual bool makesStorePackage() const { return false; }

  /// The batch is the object at fault in each error.
  virtual Errors validateForBatch(const TramoJobBatch& batch) const;

 protected:
  JobActionBatch() = default;

 private:
  std::string_view archiveKey() const final { return "jobActionBatch"; }
  ActionRef engineFromXML(std::string_view xml) const final;
  const Class& classOfKind() const final;
};

/// `JobActionBatch` itself for a kind without a class of its own.
const Class& JobActionBatchClassFromKind(const std::optional<std::string_view>& kind);

}  // namespace tramoui
