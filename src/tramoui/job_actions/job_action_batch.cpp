#include <tramoui/engine/dulvar/job_request_batch.h>
#include <tramoui/job_actions/job_action_batch.h>
#include <tramoui/jobs/job_batch.h>

namespace tramoui {

using namespace platform;

using dulvar::IJobActionBatch;

const Class& JobActionBatch::classInfo() {
  static const Class info =
      describe<Self, ActionWrapper>("JobActionBatch")
          .property("isImplicitTargetOutput", &Self::isImplicitTargetOutput,
                    &Self::setImplicitTargetOutput)
          .property("implicitTargetOutputURL", &Self::implicitTargetOutputURL,
                    &Self::setImplicitTargetOutputURL)
          .property("isMinimalProcessingAction", &Self::isMinimalProcessingAction)
          .mutableKeys({"implicitTargetOutput", "implicitTargetOutputURL"});
  return info;
}

std::shared_ptr<JobActionBatch> JobActionBatch::jobActionBatchWithJobActionBatchRef(
    const EngineRef& engine) {
  const auto kind = engine ? guarded(classInfo(), {}, [&] { return engine->kind(); }) : "";
  return std::static_pointer_cast<JobActionBatch>(make(JobActionBatchClassFromKind(kind), engine));
}

std::shared_ptr<JobActionBatch> JobActionBatch::jobActionBatchWithType(std::string_view kind) {
  return jobActionBatchWithJobActionBatchRef(IJobActionBatch::New(kind));
}

std::shared_ptr<JobActionBatch> JobActionBatch::jobActionBatchWithXML(std::string_view xml) {
  const auto engine =
      guarded(classInfo(), {}, [&] { return IJobActionBatch::NewFromXMLString(xml); });
  return engine ? jobActionBatchWithJobActionBatchRef(engine) : nullptr;
}

bool JobActionBatch::isActionTypeAvailable(std::string_view kind) {
  return jobActionBatchWithType(kind)->isAvailable();
}

ActionWrapper::ActionRef JobActionBatch::engineFromXML(std::string_view xml) const {
  return IJobActionBatch::NewFromXMLString(xml);
}

const Class& JobActionBatch::classOfKind() const {
  return JobActionBatchClassFromKind(actionType());
}

bool JobActionBatch::isImplicitTargetOutput() const {
  return stored(&IJobActionBatch::isImplicitTargetOutput, false);
}

void JobActionBatch::setImplicitTargetOutput(bool isImplicit) {
  store("isImplicitTargetOutput", &IJobActionBatch::isImplicitTargetOutput, isImplicit);
}

std::optional<URL> JobActionBatch::implicitTargetOutputURL() const {
  return stored(&IJobActionBatch::implicitTargetOutputURL);
}

void JobActionBatch::setImplicitTargetOutputURL(const std::optional<URL>& url) {
  store("implicitTargetOutputURL", &IJobActionBatch::implicitTargetOutputURL, url);
}

Errors JobActionBatch::validateForBatch(const TramoJobBatch& batch) const {
  return read({}, [&](const IJobActionBatch& action) {
    return remakeEngineErrors(action.validate(*batch.jobRequestBatchRef()), &batch);
  });
}

}  // namespace tramoui
