/*
 * Carries the settings and the last preparations that concern a batch as it is submitted. The
 * batch keeps none of these settings itself: a setter announces one change on the batch and hands
 * the value to each job, while the questions are answered by asking the jobs at that moment. A job
 * added later therefore does not receive a value that was set before. finalize works in a fixed
 * order, from the jobs to the list, the name and at last the output folders.
 */
#include <algorithm>

#include <tramoui/engine/tramo/job.h>
#include <tramoui/engine/ustrel/media/video_utilities.h>
#include <tramoui/job_actions/job_action.h>
#include <tramoui/job_actions/job_action_batch.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_batch.h>
#include <tramoui/jobs/job_target.h>

namespace tramoui {

using namespace platform;

namespace {

// Over a copy of the list, which an observer of any job may change.
template <class Operation, class... Arguments>
void tellEach(const TramoJob::List& jobs, Operation operation, const Arguments&... arguments) {
  for (const TramoJob::Ref& job : TramoJob::List(jobs)) (*job.*operation)(arguments...);
}

// The whole of a setter whose value the batch does not keep.
template <class Setter, class New>
void passOn(TramoJobBatch& batch, std::string_view key, Setter setter, const New& value) {
  // Lives until the function returns, so observers of the batch get one change that spans the
  // setters of all jobs.
  const ScopedChange change(batch, key);
  tellEach(batch.jobs(), setter, value);
}

}  // namespace

void TramoJobBatch::describeSubmission(ClassBuilder<TramoJobBatch>& table) {
  table.property("supportsDistributedEncoding", &Self::supportsDistributedEncoding)
      .property("allowUnmanagedServices", &Self::allowUnmanagedServices,
                &Self::setAllowUnmanagedServices)
      .property("userAgreementsInfo", &Self::userAgreementsInfo)
      .setter("copyAtSubmit", &Self::setCopyAtSubmit)
      .setter("writeStatusToPlistFile", &Self::setWriteStatusToPlistFile)
      .setter("clusterStorageSetting", &Self::setClusterStorageSetting)
      .setter("priority", &Self::setPriority)
      .setter("projectHistoryID", &Self::setProjectHistoryID);
}

void TramoJobBatch::updateJobDependencies() {
  tellEach(jobs(), &TramoJob::updateDependencies);
}

// Only this computer can reach the media of its other applications.
bool TramoJobBatch::supportsDistributedEncoding() const {
  using ustrel::CVideoUtilities::MediaKind;
  // One job with such a source is enough for a no, whatever the others hold. A batch without jobs
  // gives true.
  return guarded(this, true, [&] {
    return std::ranges::none_of(jobs(), [](const JobRef& job) {
      const MediaKind kind = ustrel::CVideoUtilities::getFileMediaType(job->jobRef()->sourceURL);
      return kind == MediaKind::ServedItem || kind == MediaKind::AnivoDocument;
    });
  });
}

bool TramoJobBatch::allowUnmanagedServices() const {
  // One job that allows them is enough. A batch without jobs answers false, even right after the
  // setter was called with true, because there was no job to take the value.
  return std::ranges::any_of(jobs(), &TramoJob::allowUnmanagedServices);
}

void TramoJobBatch::setAllowUnmanagedServices(bool allows) {
  passOn(*this, "allowUnmanagedServices", &TramoJob::setAllowUnmanagedServices, allows);
}

void TramoJobBatch::setCopyAtSubmit(bool copies) {
  passOn(*this, "copyAtSubmit", &TramoJob::setCopyAtSubmit, copies);
}

void TramoJobBatch::setWriteStatusToPlistFile(bool writes) {
  passOn(*this, "writeStatusToPlistFile", &TramoJob::setWriteStatusToPlistFile, writes);
}

void TramoJobBatch::setClusterStorageSetting(uint32_t setting) {
  // Values beyond the signed 32-bit range are held at its top: 3000000000 becomes 2147483647,
  // where a plain conversion would make it negative.
  passOn(*this, "clusterStorageSetting", &TramoJob::setClusterStorageSetting,
         saturate<int32_t>(setting));
}

void TramoJobBatch::setPriority(uint32_t priority) {
  passOn(*this, "priority", &TramoJob::setPriority, saturate<int32_t>(priority));
}

void TramoJobBatch::setProjectHistoryID(const std::optional<std::string>& identifier) {
  passOn(*this, "projectHistoryID", &TramoJob::setProjectHistoryID, identifier);
}

Array TramoJobBatch::userAgreementsInfo() const {
  Array agreements;
  for (const JobRef& job : jobs()) {
    const auto action = job->jobAction();
    const Value info = action ? action->userAgreementInfo() : Value();
    // Keeps the first of equal entries and the order of the jobs, so A, A, B gives A, B. Jobs
    // without an action or without agreement info add nothing.
    if (!info.isNull() && std::ranges::count(agreements, info) == 0) agreements.push_back(info);
  }
  return agreements;
}

void TramoJobBatch::stripIdentity() {
  for (const JobRef& job : Jobs(jobs())) {
    if (const auto action = job->jobAction()) {
      action->stripIdentity();
      // The altered action goes back through the job's setter, so the job takes it over as it
      // would any new action.
      job->setJobAction(action);
    }
  }
}

void TramoJobBatch::finalize() {
  const auto self = retain(this);
  tellEach(jobs(), &TramoJob::finalize);

  // The positions are collected first and removed together. With empty jobs at 1 and 3, removing 1
  // at once would move the other to 2 and the loop would miss its place.
  IndexSet empty;
  for (size_t index = 0; index < jobCount(); ++index) {
    const TramoJob& job = *jobs()[index];
    // Both must be missing: a job without a source that still has targets stays in the batch.
    if (!job.hasSource() && job.countTargets() == 0) empty.add(index);
  }
  if (!empty.empty()) removeJobsAtIndexes(empty);
  setNameRenameJobs(name().value_or(""), true);

  const auto action = jobActionBatch();
  const auto folder =
      action && action->isImplicitTargetOutput() ? action->implicitTargetOutputURL() : std::nullopt;
  // Without an action that chooses the folder, or when it names none, the targets keep the
  // destinations they have.
  if (!folder) return;
  for (const JobRef& job : Jobs(jobs())) {
    for (const TargetRef& target : job->targets()) target->setDestinationDirectory(folder->path());
  }
}

}  // namespace tramoui
