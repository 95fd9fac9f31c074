#pragma once

#include <set>
#include <unordered_map>

#include <tramoui/shared/validation.h>

namespace tramoui {

class TramoJob;
class TramoJobTarget;

/// A batch's list of jobs. Finding a job, appending one, and gathering the errors after one job's
/// have changed do not visit the others.
class JobRoster {
 public:
  using JobRef = std::shared_ptr<TramoJob>;

  struct ObservedTarget {
    std::shared_ptr<TramoJobTarget> target;
    Observation destination;
    Observation encoderSettings;
  };

  /// One place in the list, with the batch's observations of the job there. A job has two places
  /// while it is being moved by a replacement.
  struct Entry {
    bool observes(const TramoJobTarget& target) const;

    size_t position = 0;
    std::string jobID;
    Observation targetList;
    Observation validationErrors;
    std::vector<ObservedTarget> targets;
    /// Open while the job's list of targets changes.
    std::unique_ptr<ScopedChange> targetCountChange;
  };

  const std::vector<JobRef>& jobs() const { return jobs_; }
  std::vector<Entry*> entriesOf(const TramoJob& job) const;
  // Of the first that matches.
  size_t indexOf(const TramoJob& job) const;
  JobRef jobWithID(const std::string& identifier) const;

  void insert(const JobRef& job, size_t index);
  /// Room for `count` more jobs, where a caller is about to insert them.
  void reserve(size_t count);
  JobRef remove(size_t index);
  JobRef replace(size_t index, const JobRef& job);

  /// The job's errors are read again at the next gathering.
  void errorsDidChange(Entry& entry) { outdated_.insert(&entry); }
  void gatherErrors();
  /// Those of every job, in order, as last gathered.
  const Errors& errors() const { return errors_.errors(); }
  ErrorTail& errorTail() { return errors_; }

 private:
  struct InListOrder {
    bool operator()(const Entry* a, const Entry* b) const { return a->position < b->position; }
  };

  void enrol(size_t index);
  std::unique_ptr<Entry> withdraw(size_t index);
  void renumberFrom(size_t index);
  void setErrors(const Entry& entry, const Errors& errors);

  std::vector<JobRef> jobs_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_multimap<const TramoJob*, Entry*> byJob_;
  std::unordered_multimap<std::string_view, Entry*> byID_;
  // Renumbering keeps the entries' order, and so leaves these two sorted.
  std::set<Entry*, InListOrder> outdated_;
  std::vector<const Entry*> errorOwners_;  // One for each of the errors.
  ErrorTail errors_;
};

}  // namespace tramoui
