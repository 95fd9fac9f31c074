#include <algorithm>

#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_roster.h>
#include <tramoui/platform/containers.h>

namespace tramoui {
namespace {

template <class Index, class Key>
size_t firstPosition(const Index& index, const Key& key) {
  size_t first = kNotFound;
  for (auto [match, end] = index.equal_range(key); match != end; ++match) {
    first = std::min(first, match->second->position);
  }
  return first;
}

template <class Index, class Key>
void unlist(Index& index, const Key& key, const JobRoster::Entry* entry) {
  const auto [begin, end] = index.equal_range(key);
  index.erase(std::find_if(begin, end, [&](const auto& match) { return match.second == entry; }));
}

}  // namespace

bool JobRoster::Entry::observes(const TramoJobTarget& target) const {
  return std::ranges::any_of(targets,
                             [&](const auto& each) { return each.target.get() == &target; });
}

std::vector<JobRoster::Entry*> JobRoster::entriesOf(const TramoJob& job) const {
  std::vector<Entry*> entries;
  for (auto [match, end] = byJob_.equal_range(&job); match != end; ++match) {
    entries.push_back(match->second);
  }
  return entries;
}

size_t JobRoster::indexOf(const TramoJob& job) const {
  return firstPosition(byJob_, &job);
}

JobRoster::JobRef JobRoster::jobWithID(const std::string& identifier) const {
  const size_t index = firstPosition(byID_, identifier);
  return index == kNotFound ? nullptr : jobs_[index];
}

void JobRoster::insert(const JobRef& job, size_t index) {
  const auto offset = static_cast<ptrdiff_t>(index);
  jobs_.insert(jobs_.begin() + offset, job);
  entries_.emplace(entries_.begin() + offset);
  renumberFrom(index + 1);
  enrol(index);
}

void JobRoster::reserve(size_t count) {
  platform::reserveMore(jobs_, count);
  platform::reserveMore(entries_, count);
  platform::reserveMore(byJob_, count);
  platform::reserveMore(byID_, count);
}

JobRoster::JobRef JobRoster::remove(size_t index) {
  const auto entry = withdraw(index);
  JobRef job = std::move(jobs_[index]);
  const auto offset = static_cast<ptrdiff_t>(index);
  jobs_.erase(jobs_.begin() + offset);
  entries_.erase(entries_.begin() + offset);
  renumberFrom(index);
  return job;
}

JobRoster::JobRef JobRoster::replace(size_t index, const JobRef& job) {
  const auto entry = withdraw(index);
  JobRef old = std::exchange(jobs_[index], job);
  enrol(index);
  return old;
}

void JobRoster::enrol(size_t index) {
  const TramoJob& job = *jobs_[index];
  entries_[index] = std::make_unique<Entry>(Entry{index, job.uniqueID().value_or("")});
  Entry* entry = entries_[index].get();
  byJob_.emplace(&job, entry);
  byID_.emplace(entry->jobID, entry);
  outdated_.insert(entry);
}

// The caller drops the entry once the list is whole again: that may close a change.
std::unique_ptr<JobRoster::Entry> JobRoster::withdraw(size_t index) {
  Entry* entry = entries_[index].get();
  unlist(byJob_, jobs_[index].get(), entry);
  unlist(byID_, entry->jobID, entry);
  outdated_.erase(entry);
  setErrors(*entry, {});
  return std::move(entries_[index]);
}

void JobRoster::renumberFrom(size_t index) {
  for (; index < entries_.size(); ++index) entries_[index]->position = index;
}

void JobRoster::setErrors(const Entry& entry, const Errors& errors) {
  const auto [first, last] =
      std::equal_range(errorOwners_.begin(), errorOwners_.end(), &entry, InListOrder());
  const auto count = static_cast<size_t>(last - first);
  errors_.replace(static_cast<size_t>(first - errorOwners_.begin()), count, errors);
  if (errors.size() != count) {
    errorOwners_.insert(errorOwners_.erase(first, last), errors.size(), &entry);
  }
}

void JobRoster::gatherErrors() {
  while (!outdated_.empty()) {
    // A job's first validation runs observers, which may change the list.
    const JobRef job = jobs_[(*outdated_.begin())->position];
    const Errors errors = job->validationErrors();
    for (Entry* entry : entriesOf(*job)) {
      setErrors(*entry, errors);
      outdated_.erase(entry);
    }
  }
}

}  // namespace tramoui
