/*
 * Makes the wrapper that fits an engine action and answers what that action needs. The factories
 * meet in `jobActionWithJobActionRef`, which asks the engine action for its kind and builds an
 * instance of the class that belongs to it. The instance methods then read and write the engine
 * action, mostly through helpers of the base class that take a fallback value.
 */
#include <tramoui/engine/tramo/job.h>
#include <tramoui/job_actions/job_action.h>
#include <tramoui/jobs/job.h>

namespace tramoui {

using namespace platform;

using dulvar::IJobAction;

const Class& JobAction::classInfo() {
  static const Class info =
      describe<Self, ActionWrapper>("JobAction")
          .property("requiresVideo", &Self::requiresVideo)
          .property("requiresAudio", &Self::requiresAudio)
          .property("requiresCaptionsSidecarFile", &Self::requiresCaptionsSidecarFile)
          .property("isMinimalProcessingAction", &Self::isMinimalProcessingAction)
          .property("jobActionPrefersSizePrunedSettings", &Self::jobActionPrefersSizePrunedSettings)
          .property("jobCount", &Self::jobCount, &Self::setJobCount)
          .property("doesWriteStatusToPlistFile", &Self::doesWriteStatusToPlistFile);
  return info;
}

const Class& MediaBrowserJobAction::classInfo() {
  static const Class info = describe<Self, JobAction>("MediaBrowserJobAction");
  return info;
}

std::shared_ptr<JobAction> JobAction::jobActionWithJobActionRef(const EngineRef& engine) {
  const auto kind = engine ? guarded(classInfo(), {}, [&] { return engine->kind(); }) : "";
  // The cast is not checked at run time, so a class that `JobActionClassFromKind` answers has to
  // be `JobAction` or derive from it.
  return std::static_pointer_cast<JobAction>(make(JobActionClassFromKind(kind), engine));
}

std::shared_ptr<JobAction> JobAction::jobActionWithType(std::string_view kind) {
  return jobActionWithJobActionRef(IJobAction::New(kind));
}

std::shared_ptr<JobAction> JobAction::jobActionWithXML(std::string_view xml) {
  const auto engine = guarded(classInfo(), {}, [&] { return IJobAction::NewFromXMLString(xml); });
  // A null engine action must stop here: passed on, it would be looked up under an empty kind
  // instead of giving the null that callers test for.
  return engine ? jobActionWithJobActionRef(engine) : nullptr;
}

bool JobAction::isActionTypeAvailable(std::string_view kind) {
  return jobActionWithType(kind)->isAvailable();
}

ActionWrapper::ActionRef JobAction::engineFromXML(std::string_view xml) const {
  return IJobAction::NewFromXMLString(xml);
}

const Class& JobAction::classOfKind() const {
  return JobActionClassFromKind(actionType());
}

// Calls the engine method that `flag` points to. Without an engine action, or when the engine
// throws, the answer is false, so the action then counts as having no such need. `name` is the
// caller's `__func__`, which makes the log line show the public method.
bool JobAction::requirement(bool (IJobAction::*flag)() const, const char* name) const {
  const EngineRef engine = jobActionRef();
  try {
    return engine && ((*engine).*flag)();
  } catch (const ustrel::CException&) {
    logFormat("Action::%s() raised an exception, assuming NO\n", name);
    return false;
  }
}

bool JobAction::requiresVideo() const {
  return requirement(&IJobAction::requiresVideo, __func__);
}

bool JobAction::requiresAudio() const {
  return requirement(&IJobAction::requiresAudio, __func__);
}

bool JobAction::requiresCaptionsSidecarFile() const {
  // Here the engine has a stored value, not a method that computes the answer, so `requirement` is
  // not used.
  return stored(&IJobAction::requiresCaptionsSidecarFile, false);
}

int32_t JobAction::jobCount() const {
  return stored(&IJobAction::jobCount, 0);
}

void JobAction::setJobCount(int32_t count) {
  store("jobCount", &IJobAction::jobCount, count);
}

// With a `jobCount` of 3 the localized text replaces the title; with 0 or 1 the title is answered
// unchanged, even when it is empty.
JobAction::Text JobAction::shownTitle(const Text& title) const {
  return jobCount() > 1 ? localizedString("titleWillBeAuto") : title;
}

bool JobAction::doesWriteStatusToPlistFile() const {
  return read(false, [](const IJobAction& action) {
    return (action.options & IJobAction::kWritesStatusFile) != 0;
  });
}

Errors JobAction::validateInputsForJob(const TramoJob& job) const {
  // An empty list is also the fallback of `read`, so by itself it does not prove that the engine
  // has checked the job.
  return read({}, [&](const IJobAction& action) {
    return remakeEngineErrors(action.validateInputs(*job.jobRef()), &job);
  });
}

}  // namespace tramoui
