// The batch's rules, and the observations that tell it when to run them again.

#include <algorithm>

#include <tramoui/job_actions/job_action_batch.h>
#include <tramoui/jobs/batch_rules.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_batch.h>
#include <tramoui/jobs/job_roster.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/jobs/validation_progress.h>
#include <tramoui/platform/run_loop.h>

namespace tramoui {

using namespace platform;

using Batch = dulvar::IJobRequestBatch;

// The tables are built once and shared. Each row gives the key its result is kept under, the
// inputs that make that result stale, and the function that computes it. A rule that reads
// something new must name the matching input in its row, or inputsDidChange will leave an old
// result in place.
const TramoJobBatch::Rules& TramoJobBatch::rules() {
  using namespace batch_rule;
  using Self = TramoJobBatch;
  static constexpr Row own[] = {
      {"KRBatchHasNoJobsErrorKey",
       {JobCount},
       [](Self& batch) -> RuleResult {
         // Depends on JobCount alone, because swapping one job for another cannot make the batch
         // empty or end its being empty.
         return batch.jobs().empty() ? validationError(ErrorCode::BatchHasNoJobs, &batch,
                                                       localizedString("BatchHasNoJobsErrorMsg"))
                                     : Error();
       }},
      {kDuplicateOutputsKey,
       {JobList, Outputs},
       [](Self& batch) -> RuleResult { return batch.duplicateOutputURLErrors(); }},
      {"KRBatchFirewallBlockingExternalServicesErrorKey",
       {JobList},
       groupRule<&Self::firewallBlockingExternalServicesErrors, false>},
      {"KRBatchSMBSharingSetupErrorKey", {JobList}, groupRule<&Self::smbSharingSetupErrors>},
      {"KRBatchBaseDirectoriesForAutomaticFileSharingErrorKey",
       {JobList},
       groupRule<&Self::baseDirectoriesForAutomaticFileSharingErrors>},
      {"KRBatchServiceAvailabilityErrorKey",
       {JobList, Hosts},
       groupRule<&Self::serviceAvailabilityErrors>},
      {"KRBatchServiceUsabilityErrorKey",
       {JobList, Hosts},
       groupRule<&Self::serviceUsabilityErrors>},
  };
  static constexpr Row closing[] = {
      {"KRBatchActionErrorsKey",
       {Action},
       [](Self& batch) -> RuleResult {
         const auto action = batch.jobActionBatch();
         return action ? action->validateForBatch(batch) : Errors();
       }},
      // The roster keeps this rule's result, which may be too long to copy, as the list's tail.
      {"KRJobErrors",
       {JobList, JobErrors},
       [](Self& batch) -> RuleResult {
         batch.roster_->gatherErrors();
         return {};
       }},
  };
  static const Rules tables{Table(own), Table(closing)};
  return tables;
}

// The closing rows must run before the last line, since the KRJobErrors rule is what makes the
// roster gather the jobs' errors. Those errors are copied into the list only when errorTail()
// gives nothing.
void TramoJobBatch::_validate(Errors& list) {
  _validateBatch(list);
  rules().closing.run(*this, validationResults(), list);
  if (!errorTail()) list.insert(list.end(), roster_->errors().begin(), roster_->errors().end());
}

void TramoJobBatch::_validateBatch(Errors& list) {
  rules().own.run(*this, validationResults(), list);
}

// Results are forgotten even while the batch is being modified. validate() then does nothing, but
// the next validation after the modification finds the stale results gone and computes them
// afresh.
void TramoJobBatch::inputsDidChange(std::initializer_list<BatchInput> changed) {
  rules().own.forget(changed, validationResults());
  rules().closing.forget(changed, validationResults());
  validate();
}

// Gives one equal error for each group of clashing outputs, so three groups give a list of three.
// outputsDidChange relies on this, as it compares the length of the kept list with the group
// count.
Errors TramoJobBatch::duplicateOutputURLErrors() const {
  const size_t groups = outputs_->duplicateGroupCount();
  if (groups == 0) return {};
  return Errors(groups, validationError(ErrorCode::DuplicateOutputFiles, this,
                                        localizedString("BatchHasDuplicateOutputURLsErrorMsg")));
}

void TramoJobBatch::validate() {
  if (!inBatchModificationMode()) ValidatedObject::validate();
}

// During a modification, errors that were computed earlier are still handed out. If there are
// none, the answer is an empty list and the base class is not asked.
Errors TramoJobBatch::validationErrors() {
  if (inBatchModificationMode() && !hasComputedErrors()) return {};
  return ValidatedObject::validationErrors();
}

void TramoJobBatch::setValidationErrors(Errors errors) {
  RunLoop& loop = RunLoop::main();
  if (loop.isMainThread()) return validateError(std::move(errors));
  // Off the main thread an unchanged list ends here, which spares the caller a wait for the main
  // thread.
  if (hasComputedErrors() && errors == validationErrors()) return;
  // The closure may take the local list by reference because this call returns only after the
  // closure has run.
  loop.performAndWait([&] { validateError(std::move(errors)); });
}

bool TramoJobBatch::mayUpdateInPlace() const {
  return RunLoop::main().isMainThread();
}

void TramoJobBatch::validateError(Errors errors) {
  ValidatedObject::setValidationErrors(std::move(errors));
}

// The jobs are not observed while they are reset. Otherwise each job's change of validationErrors
// would come back through inputsDidChange and validate the whole batch once per job. Observing
// them again also tells the roster about every entry, so it does not keep what it knew before the
// reset.
void TramoJobBatch::resetValidationErrors() {
  const auto self = retain(this);
  const Jobs all = jobs();
  stopObservingJobs(all);
  for (const JobRef& job : all) job->resetValidationErrors();
  startObservingJobs(all);
  ValidatedObject::resetValidationErrors();
}

std::shared_ptr<Progress> TramoJobBatch::validationProgress() {
  std::vector<std::shared_ptr<Progress>> parts;
  for (const JobRef& job : jobs()) parts.push_back(job->validationProgress());
  return progressOver(parts);
}

void TramoJobBatch::jobsDidChange(ChangeKind kind) {
  // A replacement leaves the number of jobs as it was, so the rule that looks only at JobCount
  // keeps its result.
  if (kind == ChangeKind::Replacement) return inputsDidChange({BatchInput::JobList});
  inputsDidChange({BatchInput::JobList, BatchInput::JobCount});
}

void TramoJobBatch::startObservingJobs(const Jobs& jobs) {
  constexpr auto kOptions = ObservingOptions::New | ObservingOptions::Old | ObservingOptions::Prior;
  for (const JobRef& job : jobs) {
    for (JobRoster::Entry* entry : roster_->entriesOf(*job)) {
      // The errors may have changed while nobody was observing, so the roster is told before the
      // observation starts.
      roster_->errorsDidChange(*entry);
      // With Prior among the options the observer runs twice for each edit, before and after it.
      // The first call opens the batch's targetCount change and the second closes it.
      entry->targetList = job->observe("targets", kOptions, [this](const Change& change) {
        change.isPrior ? targetsWillChange(change) : targetsDidChange(change);
      });
      entry->validationErrors = job->observe("validationErrors", [this, entry] {
        roster_->errorsDidChange(*entry);
        inputsDidChange({BatchInput::JobErrors});
      });
    }
    // Stands outside the inner loop because it goes through all entries of the job by itself.
    observeTargetsOf(*job);
  }
}

// Dropping targetCountChange also ends a change of targetCount that is still open, as happens when
// a job leaves between the two calls for one edit of its targets.
void TramoJobBatch::stopObservingJobs(const Jobs& jobs) {
  for (const JobRef& job : jobs) {
    for (JobRoster::Entry* entry : roster_->entriesOf(*job)) {
      entry->targetList.reset();
      entry->validationErrors.reset();
      entry->targets.clear();
      entry->targetCountChange.reset();
    }
  }
}

// Goes by what the job holds rather than by what was announced, which the engine may have refused.
void TramoJobBatch::observeTargetsOf(const TramoJob& job) {
  for (JobRoster::Entry* entry : roster_->entriesOf(job)) {
    // Only the differences are worked out: targets that left are dropped, those already observed
    // are skipped below, and new ones are added. Calling this again for an unchanged job therefore
    // adds no second observation.
    std::erase_if(entry->targets, [&](const auto& each) { return !job.hasTarget(each.target); });
    entry->targets.reserve(job.targets().size());
    for (const TargetRef& target : job.targets()) {
      if (entry->observes(*target)) continue;
      entry->targets.push_back(
          {target, target->observe("destinationURL", [this] { outputsDidChange(); }),
           target->observe("setting.encoderSettings", [this, changed = target.get()] {
             // Retains the batch for the length of the call. The plain pointer to the target stays
             // valid because the entry holds a reference to the target beside the observation.
             retain(this)->targetEncoderSettingsDidChange(*changed);
           })});
    }
  }
}

void TramoJobBatch::targetsWillChange(const Change& change) {
  auto countChange = std::make_unique<ScopedChange>(*this, "targetCount");
  // The entry closes the change even if the job leaves the batch before its own change ends.
  const auto entries = roster_->entriesOf(static_cast<const TramoJob&>(change.object));
  // Only the first entry holds the change, so a job with several entries still announces
  // targetCount once. With no entry at all, the change ends when this function returns.
  if (!entries.empty()) entries.front()->targetCountChange = std::move(countChange);
}

void TramoJobBatch::targetsDidChange(const Change& change) {
  const auto self = retain(this);
  const auto& job = static_cast<const TramoJob&>(change.object);
  std::vector<std::unique_ptr<ScopedChange>> countChanges;
  // Begins as the targets the edit brought in, and is cut down below to those that need a unique
  // path.
  Targets inserted = change.newValue.as<Targets>();
  for (JobRoster::Entry* entry : roster_->entriesOf(job)) {
    countChanges.push_back(std::move(entry->targetCountChange));
    // Only a list that was set as a whole makes new targets of those that were there before.
    if (change.oldValue.isNull()) {
      // This test has to come before observeTargetsOf, which makes the entry observe the new
      // targets too and would leave nothing to tell old from new.
      std::erase_if(inserted, [&](const TargetRef& target) { return entry->observes(*target); });
    }
  }
  // Targets that are not observed yet can take their new paths without each one calling
  // outputsDidChange. The single call at the end covers them all.
  setUniquePathsForTargets(inserted);
  observeTargetsOf(job);
  // Ends the targetCount change only now, so its observers find the new targets already given
  // paths and observed.
  countChanges.clear();
  outputsDidChange();
}

// Every edit of a setting comes here, and validating takes as long as the list of errors is.
void TramoJobBatch::outputsDidChange() {
  // The errors differ only in number, not in the files they speak of. If one group was known and
  // there is still one, the result stands, even when other files make up the group. With no kept
  // result the rule has to run.
  const Errors* known = validationResults().find(batch_rule::kDuplicateOutputsKey);
  if (known && known->size() == outputs_->duplicateGroupCount()) return;
  inputsDidChange({BatchInput::Outputs});
}

std::shared_ptr<JobActionBatch> TramoJobBatch::jobActionBatch() {
  if (action_) return action_;
  // Wraps the engine's action on first use and keeps the wrapper, so later calls give the same
  // object and its observations last. Nothing is announced, as the batch itself has not changed.
  if (const auto engine = stored(&Batch::jobActionBatch)) {
    action_ = JobActionBatch::jobActionBatchWithJobActionBatchRef(engine);
    observeAction();
  }
  return action_;
}

void TramoJobBatch::setJobActionBatch(const std::shared_ptr<JobActionBatch>& action) {
  const auto change = changing("jobActionBatch");
  // Reading the former action through the getter also wraps one that so far only the engine holds,
  // so the comparisons below see it.
  const auto former = jobActionBatch();
  if (action == former) return;
  action_ = action;
  observeAction();
  actionDidChange();
  const auto choosesFolder = [](const std::shared_ptr<JobActionBatch>& each) {
    return each && each->isImplicitTargetOutput();
  };
  // Compares what the two actions answer, not the actions. Going from no action to one that does
  // not choose the folder is false on both sides, so the targets are left alone.
  if (choosesFolder(former) != choosesFolder(action)) targetFoldersDidChange();
}

void TramoJobBatch::observeAction() {
  // Clearing first ends the observations of the former action, also when there is no new one.
  actionObservations_.clear();
  if (!action_) return;
  for (const std::string& key : action_->mutableProperties()) {
    actionObservations_.push_back(action_->observe(key, [this] { actionDidChange(); }));
  }
  actionObservations_.push_back(
      action_->observe("implicitTargetOutput", [this] { targetFoldersDidChange(); }));
}

// Whether the targets write to their own folders depends on the action, and so do their encoders
// as for a job that joins the batch now.
void TramoJobBatch::targetFoldersDidChange() {
  const auto self = retain(this);
  // Goes over a copy of the list, because the calls on the targets may lead to observers that
  // change the batch's jobs.
  for (const JobRef& job : Jobs(jobs())) {
    for (const TargetRef& target : job->targets()) {
      guarded(this, [&] { adaptToAction(*target); });
      target->outputDidChange();
    }
  }
}

void TramoJobBatch::actionDidChange() {
  // The request gets the action's reference before the rules run, so whatever validation reads
  // from the engine is current. This also runs for each observed edit of the action's own
  // properties.
  write([&](Batch& batch) {
    batch.jobActionBatch = action_ ? action_->jobActionBatchRef() : nullptr;
  });
  inputsDidChange({BatchInput::Action});
}

}  // namespace tramoui
