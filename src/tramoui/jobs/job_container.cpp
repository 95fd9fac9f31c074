/*
 * Ties a job to the object that holds it and answers the questions that depend on that holder. One
 * stored reference, container_, feeds the batch lookups, the editing check and the job's place in
 * its holder's "jobs" list, so setContainer changes what all of these give.
 */
#include <algorithm>

#include <tramoui/delivery/job_production.h>
#include <tramoui/engine/tramo/job.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_target.h>

namespace tramoui {

// In affectedBy the derived key comes first and the keys it is computed from follow.
void TramoJob::describeContainer(ClassBuilder<TramoJob>& table) {
  table.property("container", &Self::container, &Self::setContainer)
      .property("batch", &Self::batch)
      .property("isEditable", &Self::isEditable)
      .property("isEditableAlsoForUsedByReference", &Self::isEditableAlsoForUsedByReference)
      .property("activeWatchFolder", &Self::activeWatchFolder, &Self::setActiveWatchFolder)
      .property("sourceDromel", &Self::sourceDromel, &Self::setSourceDromel)
      .affectedBy("batch", {"container"})
      .affectedBy("isEditable", {"isJobUsedAsReference", "activeWatchFolder"});
}

void TramoJob::setContainer(const ObjectRef& container) {
  const auto change = changing("container");
  container_ = container;
  // The outputs are listed after container_ is assigned, so this step runs with the new holder in
  // place.
  for (const ListedTarget& listed : targets_) listed.target->listOutput();
}

// Null when the job has no container or its container is of another type.
std::shared_ptr<TramoJobBatch> TramoJob::containingBatch() const {
  return std::dynamic_pointer_cast<TramoJobBatch>(container());
}

std::shared_ptr<TramoJobProduction> TramoJob::batch() const {
  return std::dynamic_pointer_cast<TramoJobProduction>(container());
}

// The job's own use as a reference is not looked at here; only the batch and the watch folder
// state decide. A job outside a batch is not editable.
bool TramoJob::isEditableAlsoForUsedByReference() const {
  const auto holder = containingBatch();
  return holder && holder->isEditable() && !isActiveWatchFolder_;
}

void TramoJob::setActiveWatchFolder(bool isActive) {
  assign("activeWatchFolder", isActiveWatchFolder_, isActive);
}

ObjectSpecifier TramoJob::objectSpecifier() {
  const ObjectRef holder = container();
  // Stays kNotFound when there is no holder, the holder has no "jobs" key, or the list lacks this
  // job. Otherwise it is zero-based: the third job gives 2.
  size_t index = kNotFound;
  if (holder && holder->objectClass().findKey("jobs")) {
    const auto jobs = holder->valueForKey("jobs").as<List>();
    const auto found = std::ranges::find(jobs, retain(this));
    if (found != jobs.end()) index = static_cast<size_t>(found - jobs.begin());
  }
  return ObjectSpecifier::indexed(holder, "jobs", index);
}

std::optional<URL> TramoJob::sourceDromel() const {
  return read(std::nullopt, [](const tramo::CJob& job) {
    return job.sourceURL ? std::optional<URL>(job.sourceURL) : std::nullopt;
  });
}

void TramoJob::setSourceDromel(const std::optional<URL>& url) {
  const auto change = changing("sourceDromel");
  // No URL is passed on as an empty one, and a failed escape as an empty string.
  setSourceWithURL(ustrel::CURL(url.value_or(URL())).getEscapedString("&<>\"").value_or(""));
}

}  // namespace tramoui
