/*
 * Lets a job take the output of another job as its source and keeps the two in step.
 * setSourceTarget makes a link: it refuses rings, copies what the jobs share, records the
 * dependency by identifier and then starts observing. From there each change upstream brings its
 * own reaction, and a new output location passes down the chain one job at a time.
 * updateDependencies restores a link from the recorded identifiers without copying anything. The
 * target lists its chained jobs as plain pointers, so a link has to be ended through
 * stopObservingSourceTarget.
 */
#include <algorithm>

#include <tramoui/captions/caption_set.h>
#include <tramoui/engine/tramo/job.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_batch.h>
#include <tramoui/jobs/job_target.h>

namespace tramoui {

using namespace platform;

namespace {

using Job = tramo::CJob;

// Null where the chain ends: the job has no source target, or the target belongs to no job.
TramoJob::Ref upstreamOf(const TramoJob& job) {
  const auto target = job.sourceTarget();
  return target ? target->container() : nullptr;
}

}  // namespace

void TramoJob::describeChaining(ClassBuilder<TramoJob>& table) {
  table.property("sourceTarget", &Self::sourceTarget, &Self::setSourceTarget)
      .property("sourceIsChained", &Self::sourceIsChained, &Self::setSourceIsChained)
      .property("dependencies", &Self::dependencies)
      .property("dependentJobs", &Self::dependentJobs);
}

bool TramoJob::takesSourceFrom(const TramoJobTarget& target) const {
  // A target with no chained jobs cannot be anywhere up the chain, which saves the walk.
  if (target.chainedJobs_.empty()) return false;
  for (const TramoJob* job = this; job; job = upstreamOf(*job).get()) {
    if (job->sourceTarget_.get() == &target) return true;
  }
  return false;
}

bool TramoJob::canChainTo(const TargetRef& target) const {
  // Walks up from the job that owns the target and refuses if it meets this job. If B takes its
  // source from A, then A asking for an output of B goes from B to A, finds itself and gets false.
  // A null target is accepted, as it ends a link.
  for (Ref job = target ? target->container() : nullptr; job; job = upstreamOf(*job)) {
    if (job.get() != this) continue;
    logFormat("The job \"%@\" cannot take an output that depends on it as its source.",
              displayName().value_or(defaultName()));
    return false;
  }
  return true;
}

void TramoJob::setSourceTarget(const TargetRef& target) {
  if (!canChainTo(target)) return;
  const auto change = changing("sourceTarget");
  if (target == sourceTarget_) return;

  // Holds its own reference, since stopObservingSourceTarget clears the member and the old target
  // is still needed after it.
  if (const TargetRef old = sourceTarget_) {
    // Has to come first, because stopping also clears sourceJob_.
    removeDependencyOnJob(sourceJob_);
    stopObservingSourceTarget();
    // By now this job is off the target's list, so the target stays marked as chained only if
    // other jobs still use it.
    old->setResultIsChained(!old->chainedJobs_.empty());
    setSourceIsChained(false);
  }
  if (!target) return;

  // A target without a job can still be chained to. There is then nothing to copy and no job to
  // depend on.
  if (const Ref upstream = target->container()) {
    copyPosterFrameFromJob(upstream);
    copyMarkersFromJob(upstream);
    write([&](Job& job) {
      job.setSourceCloseCaptionFile(upstream->jobRef()->sourceCloseCaptionFile());
    });
    setAnnotations(upstream->annotations());
    addDependencyOnJob(upstream);
  }
  target->setResultIsChained(true);
  setSourceIsChained(true);
  startObservingSourceTarget(target);
}

void TramoJob::startObservingSourceTarget(const TargetRef& target) {
  // Ends an earlier link first, so a job is observed through one source target at a time and
  // appears once in its list.
  stopObservingSourceTarget();
  sourceTarget_ = target;
  sourceJob_ = target->container();
  target->chainedJobs_.push_back(this);

  // Each reaction keeps both jobs alive, whatever their own observers do.
  using Reaction = void (*)(TramoJob & job, const Ref& upstream);
  const auto follow = [this](Object& object, std::string_view keyPath, Reaction react) {
    sourceTargetObservations_.push_back(
        object.observe(keyPath, [this, react] { react(*retain(this), Ref(sourceJob_)); }));
  };

  for (const char* keyPath :
       {"destinationURL", "setting",
        "setting.encoderSettings.videoMediaEncoderSettings.actualColorSpace"}) {
    follow(*target, keyPath, [](TramoJob& job, const Ref&) { job.followSourceTarget(); });
  }
  if (!sourceJob_) return;
  for (const char* key : {"inFrame", "outFrame"}) {
    // New in and out points call for the output to be looked at again, and the poster frame and
    // markers to be copied anew.
    follow(*sourceJob_, key, [](TramoJob& job, const Ref& upstream) {
      job.followSourceTarget();
      job.copyPosterFrameFromJob(upstream);
      job.copyMarkersFromJob(upstream);
    });
  }
  follow(*sourceJob_, "posterFrame",
         [](TramoJob& job, const Ref& upstream) { job.copyPosterFrameFromJob(upstream); });
  follow(*sourceJob_, "markers",
         [](TramoJob& job, const Ref& upstream) { job.copyMarkersFromJob(upstream); });
  follow(*sourceJob_, "annotations",
         [](TramoJob& job, const Ref& upstream) { job.setAnnotations(upstream->annotations()); });
  // Copies, since a set is timed by the one job that it belongs to.
  follow(*sourceJob_, "captionSets", [](TramoJob& job, const Ref& upstream) {
    CaptionSets copies;
    for (const CaptionSetRef& set : upstream->captionSets()) {
      if (CaptionSetRef copy = set->copy()) copies.push_back(std::move(copy));
    }
    job.setCaptionSets(copies);
  });
}

void TramoJob::stopObservingSourceTarget() {
  sourceTargetObservations_.clear();
  // Takes the plain pointer back, so the target cannot reach this job after the link has ended.
  if (sourceTarget_) std::erase(sourceTarget_->chainedJobs_, this);
  sourceTarget_.reset();
  sourceJob_.reset();
}

// One edit reaches a chained job as several notices, and each new source it took would reach the
// next job as several again. So a job takes a source only when it differs, and only once the job
// before it has settled.
void TramoJob::followSourceTarget() {
  const Ref upstream = upstreamOf(*this);
  if (!upstream || upstream->isFollowingSourceTarget_) return;
  const auto url = sourceTarget_->proxyURL();
  if (!url || url == sourceURL()) return;

  // While the flag is set, jobs chained to this one ignore the notices that the new source causes.
  // In a chain A, B, C, B takes its source with the flag up, C returns early each time, and the
  // loop at the end then calls C once.
  const bool wasFollowing = std::exchange(isFollowingSourceTarget_, true);
  setSourceWithURL(*url);
  isFollowingSourceTarget_ = wasFollowing;

  // The jobs are collected and retained before any is called, because following may change the
  // lists being read.
  List chained;
  for (const ListedTarget& listed : targets_) {
    for (TramoJob* job : listed.target->chainedJobs_) chained.push_back(retain(job));
  }
  for (const Ref& job : chained) job->followSourceTarget();
}

bool TramoJob::sourceIsChained() const {
  return stored<Job>(&Job::sourceIsChained, false);
}

void TramoJob::setSourceIsChained(bool isChained) {
  store<Job>("sourceIsChained", &Job::sourceIsChained, isChained);
}

TramoJob::List TramoJob::dependencies() const {
  return read({}, [&](const Job& job) {
    List jobs;
    const auto holder = job.dependencies ? containingBatch() : nullptr;
    if (!holder) return jobs;
    for (const std::string& identifier : job.dependencies->identifiers) {
      // Identifiers that match no job in the batch are left out, as is everything for a job that
      // is in no batch.
      if (Ref found = holder->jobWithID(identifier)) jobs.push_back(std::move(found));
    }
    return jobs;
  });
}

TramoJob::List TramoJob::dependentJobs() const {
  List jobs;
  for (const ListedTarget& listed : targets_) {
    for (Ref& job : listed.target->dependentJobs()) jobs.push_back(std::move(job));
  }
  return jobs;
}

void TramoJob::addDependencyOnJob(const Ref& job) {
  if (!job) return;
  write([&](Job& own) {
    // The link is kept by identifier and not by reference, so dependencies() can find the job
    // again through the batch.
    const std::string& identifier = job->jobRef()->uniqueID();
    if (!own.dependencies) own.dependencies = dulvar::IRequestDependencyList::New();
    own.dependencies->identifiers.push_back(identifier);
  });
}

void TramoJob::removeDependencyOnJob(const Ref& job) {
  if (!job) return;
  write([&](Job& own) {
    if (own.dependencies) std::erase(own.dependencies->identifiers, job->jobRef()->uniqueID());
  });
}

void TramoJob::updateDependencies() {
  const List jobs = dependencies();
  if (jobs.empty()) return;
  // Only the first dependency is considered, and the output is recognised by its path being equal
  // to this job's source path.
  const Targets candidates = jobs.front()->targets();
  const auto found = std::ranges::find_if(candidates, [&](const TargetRef& target) {
    return target->destinationPath() == sourcePath();
  });
  // A batch file may describe a ring.
  if (found != candidates.end() && canChainTo(*found)) startObservingSourceTarget(*found);
}

}  // namespace tramoui
