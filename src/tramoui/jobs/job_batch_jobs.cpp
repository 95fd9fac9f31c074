#include <algorithm>

#include <tramoui/engine/dulvar/file_support.h>
#include <tramoui/engine/tramo/encoders/encoder_settings.h>
#include <tramoui/engine/tramo/job.h>
#include <tramoui/engine/tramo/job_target.h>
#include <tramoui/job_actions/job_action_batch.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_batch.h>
#include <tramoui/jobs/job_roster.h>
#include <tramoui/jobs/job_target.h>

namespace tramoui {

using namespace platform;

namespace {

using Batch = dulvar::IJobRequestBatch;
using Jobs = TramoJobBatch::Jobs;

template <class Test>
TramoJob::Ref firstOf(const Jobs& jobs, const Test& test) {
  const auto found = std::ranges::find_if(jobs, test);
  return found == jobs.end() ? nullptr : *found;
}

void requireJobsFor(const IndexSet& indexes, const Jobs& jobs) {
  requireParameter(indexes.size() == jobs.size(), "indexes.count == jobs.count");
  requireParameter(std::ranges::count(jobs, nullptr) == 0, "job != nil");
}

}  // namespace

void TramoJobBatch::describeJobs(ClassBuilder<TramoJobBatch>& table) {
  table.property("jobs", &Self::jobs)
      .listAccessors("jobs", &Self::insertObject, &Self::removeObjectFromJobsAtIndex,
                     &Self::replaceObjectInJobsAtIndex)
      .property("jobCount", &Self::jobCount)
      .property("targetCount", &Self::targetCount)
      .property("nonEmptyJobs", &Self::nonEmptyJobs)
      .property("visibleJobs", &Self::visibleJobs)
      .property("inBatchModificationMode", &Self::inBatchModificationMode)
      .affectedBy("nonEmptyJobs", {"jobs"})
      .affectedBy("visibleJobs", {"jobs"});
}

const Jobs& TramoJobBatch::jobs() const {
  return roster_->jobs();
}

size_t TramoJobBatch::targetCount() const {
  size_t count = 0;
  for (const JobRef& job : jobs()) count += job->countTargets();
  return count;
}

TramoJob::Ref TramoJobBatch::jobAtIndex(size_t index) const {
  requireParameter(index < jobCount(), "index < count");
  return jobs()[index];
}

Jobs TramoJobBatch::jobsAtIndexes(const IndexSet& indexes) const {
  Jobs chosen;
  for (const size_t index : indexes) chosen.push_back(jobAtIndex(index));
  return chosen;
}

size_t TramoJobBatch::indexOfJob(const TramoJob& job) const {
  return roster_->indexOf(job);
}

TramoJob::Ref TramoJobBatch::jobWithID(const std::string& identifier) const {
  return roster_->jobWithID(identifier);
}

TramoJob::Ref TramoJobBatch::findJobForTarget(const TargetRef& target) const {
  return firstOf(jobs(), [&](const JobRef& job) { return job->hasTarget(target); });
}

TramoJob::Ref TramoJobBatch::findJobWithSourceURL(std::string_view url) const {
  return firstOf(jobs(), [&](const JobRef& job) { return job->sourceURL() == url; });
}

Jobs TramoJobBatch::nonEmptyJobs() const {
  Jobs chosen = jobs();
  std::erase_if(chosen, [](const JobRef& job) { return !job->hasSource(); });
  return chosen;
}

Jobs TramoJobBatch::visibleJobs() const {
  Jobs chosen = nonEmptyJobs();
  std::erase_if(chosen, [](const JobRef& job) { return !job->jobProducedFile(); });
  return chosen;
}

void TramoJobBatch::changeJobs(ChangeKind kind, const IndexSet& indexes, Validating validating,
                               const std::function<void()>& change) {
  const auto listChange = changing("jobs", kind, indexes);
  std::optional<ModificationMode> mode;
  if (validating == Validating::AtEnd) mode.emplace(*this);
  {
    const auto jobCountChange = changing("jobCount");
    const auto targetCountChange = changing("targetCount");
    const auto supportChange = changing("supportsDistributedEncoding");
    change();
  }
  jobsDidChange(kind);
}

void TramoJobBatch::insertObject(const JobRef& job, size_t index) {
  requireParameter(job != nullptr, "job != nil");
  requireParameter(index <= jobCount(), "index <= count");
  changeJobs(ChangeKind::Insertion, {index}, Validating::Throughout,
             [&] { insertJob(JobRef(job), index); });
}

void TramoJobBatch::insertJobs(Jobs jobs, const IndexSet& indexes) {
  requireJobsFor(indexes, jobs);
  requireParameter(indexes.fitsInsertion(jobCount()), "index <= count");
  changeJobs(ChangeKind::Insertion, indexes, Validating::AtEnd, [&] {
    size_t targets = 0;
    for (const JobRef& job : jobs) targets += job ? job->countOfTargets() : 0;
    roster_->reserve(jobs.size());
    outputs_->reserve(targets);
    for (size_t next = 0; next < jobs.size(); ++next) {
      // The list is shorter than planned once the engine has refused a job.
      insertJob(jobs[next], std::min(indexes[next], jobCount()));
    }
  });
}

void TramoJobBatch::removeJob(const JobRef& job) {
  const size_t index = job ? indexOfJob(*job) : kNotFound;
  if (index != kNotFound) removeObjectFromJobsAtIndex(index);
}

void TramoJobBatch::removeObjectFromJobsAtIndex(size_t index) {
  requireParameter(index < jobCount(), "index < count");
  changeJobs(ChangeKind::Removal, {index}, Validating::Throughout,
             [&] { removeJobAtIndex(index); });
}

void TramoJobBatch::removeJobsAtIndexes(const IndexSet& indexes) {
  requireParameter(indexes.fitsList(jobCount()), "index < count");
  changeJobs(ChangeKind::Removal, indexes, Validating::AtEnd, [&] {
    for (const size_t index : indexes.descending()) removeJobAtIndex(index);
  });
}

void TramoJobBatch::replaceObjectInJobsAtIndex(size_t index, const JobRef& job) {
  requireParameter(job != nullptr, "job != nil");
  requireParameter(index < jobCount(), "index < count");
  changeJobs(ChangeKind::Replacement, {index}, Validating::Throughout,
             [&] { replaceJobAtIndex(index, JobRef(job)); });
}

void TramoJobBatch::replaceJobsAtIndexes(const IndexSet& indexes, Jobs jobs) {
  requireJobsFor(indexes, jobs);
  requireParameter(indexes.fitsList(jobCount()), "index < count");
  changeJobs(ChangeKind::Replacement, indexes, Validating::AtEnd, [&] {
    for (size_t next = 0; next < jobs.size(); ++next) replaceJobAtIndex(indexes[next], jobs[next]);
  });
}

TramoJob::Ref TramoJobBatch::createJobWithPath(const std::string& path) {
  const auto url = EscapedForXMLAbsolutePathForURL(path);
  return url ? createJobWithURL(*url) : nullptr;
}

TramoJob::Ref TramoJobBatch::createJobWithURL(const std::string& url) {
  JobRef job = TramoJob::initWithURL(url);
  if (job) addJob(job);
  return job;
}

// In the three primitives the engine goes first: when it refuses, nothing else has changed.

void TramoJobBatch::insertJob(const JobRef& job, size_t index) {
  requireParameter(job != nullptr, "job != nil");
  requireParameter(index <= jobCount(), "index <= count");
  if (!adoptJob(job, index)) return;
  setUniquePathsForTargets(job->targets());
  startObservingJobs({job});
}

void TramoJobBatch::removeJobAtIndex(size_t index) {
  const Jobs dependents = jobAtIndex(index)->dependentJobs();
  if (!write([&](Batch& batch) { batch.removeJobRequest(index); })) return;
  releaseJob(*roster_->remove(index), dependents);
}

void TramoJobBatch::replaceJobAtIndex(size_t index, const JobRef& job) {
  requireParameter(job != nullptr, "job != nil");
  const Jobs dependents = jobAtIndex(index)->dependentJobs();
  const auto previous = job->containingBatch();
  if (!write([&](Batch& batch) { batch.replaceJobRequest(index, job->jobRef()); })) return;
  releaseJob(*roster_->replace(index, job), dependents);
  job->setContainer(retain(this));
  takeFrom(previous, job);
  setUniquePathsForTargets(job->targets());
  startObservingJobs({job});
}

bool TramoJobBatch::adoptJob(const JobRef& job, size_t index) {
  const auto previous = job->containingBatch();
  const bool isInserted = write([&](Batch& batch) {
    for (const TargetRef& target : job->targets()) adaptToAction(*target);
    batch.insertJobRequest(job->jobRef(), index);
  });
  if (!isInserted) return false;
  roster_->insert(job, index);
  job->setContainer(retain(this));
  takeFrom(previous, job);
  return true;
}

// A job lives in one batch, and one request in one engine batch: the batch that held it lets it go
// as it would remove it. Within one batch, a job moves by standing in two places for a moment.
void TramoJobBatch::takeFrom(const Ref& previous, const JobRef& job) {
  if (previous && previous.get() != this) previous->removeJob(job);
}

void TramoJobBatch::releaseJob(TramoJob& job, const Jobs& dependents) {
  // The job may only have moved: to another place in the list, or to another batch.
  if (indexOfJob(job) != kNotFound) return;
  if (job.container().get() == this) job.setContainer(nullptr);
  for (const JobRef& dependent : dependents) dependent->setSourceURL(std::nullopt);
}

void TramoJobBatch::adaptToAction(const TramoJobTarget& target) {
  const auto action = jobActionBatch();
  if (!action || !action->jobActionBatchRef()) return;
  if (const auto encoder = target.jobTargetRef()->encoderSettings()) {
    encoder->adaptTo(*action->jobActionBatchRef());
  }
}

void TramoJobBatch::targetEncoderSettingsDidChange(TramoJobTarget& target) {
  guarded(this, [&] { adaptToAction(target); });
}

TramoJobBatch::ModificationMode::ModificationMode(TramoJobBatch& batch) : batch_(retain(&batch)) {
  batch_->enterBatchModificationMode();
}

TramoJobBatch::ModificationMode::~ModificationMode() {
  batch_->exitBatchModificationMode();
}

void TramoJobBatch::enterBatchModificationMode() {
  if (modificationDepth_++ == 0) outputs_->takeSnapshot();
}

void TramoJobBatch::exitBatchModificationMode() {
  if (modificationDepth_ == 0 || --modificationDepth_ > 0) return;
  outputs_->dropSnapshot();
  validate();
}

std::optional<std::set<std::string>> TramoJobBatch::targetDestinationPaths() const {
  return outputs_->snapshot();
}

bool TramoJobBatch::addTargetDestinationPath(const std::string& path) {
  return outputs_->addToSnapshot(path);
}

void TramoJobBatch::clearTargetDestinationPaths() {
  outputs_->clearSnapshot();
}

void TramoJobBatch::setUniquePathForTarget(const TargetRef& target) {
  if (target) target->avoidTakenPaths(*outputs_);
}

void TramoJobBatch::setUniquePathsForTargets(const Targets& targets) {
  for (const TargetRef& target : targets) {
    setUniquePathForTarget(target);
    // Its folder was judged under the action of the batch that it was in before, if any.
    target->outputDidChange();
  }
}

std::string TramoJobBatch::uniquePathForFileSystem(const std::string& path) const {
  return dulvar::FileSupport::uniqueFileName(path, "-");
}

}  // namespace tramoui
