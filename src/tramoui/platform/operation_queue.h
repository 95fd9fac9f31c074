#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace tramoui::platform {

/// One piece of background work. Cancelling keeps it from starting; once started, it is the work's
/// part to look at the flag.
class Operation {
 public:
  void cancel() { isCancelled_ = true; }
  bool isCancelled() const { return isCancelled_; }
  bool isFinished() const { return isFinished_; }

 private:
  friend class OperationQueue;

  std::atomic<bool> isCancelled_ = false;
  std::atomic<bool> isFinished_ = false;
};

/// Runs work on background threads, which exist only while there is work. Safe on any thread.
class OperationQueue {
 public:
  using Work = std::function<void(const Operation&)>;

  /// With a concurrency of 1, operations run in the order in which they were added.
  explicit OperationQueue(unsigned concurrency = 1);
  OperationQueue(const OperationQueue&) = delete;
  /// Cancels every operation and waits for those that have started, which therefore must not wait
  /// for the thread that drops the queue.
  ~OperationQueue();

  std::shared_ptr<Operation> addOperation(Work work);
  /// The operations that wait or run.
  size_t operationCount() const;
  void cancelAllOperations();
  void waitUntilAllOperationsAreFinished();

 private:
  struct State;

  std::shared_ptr<State> state_;
};

}  // namespace tramoui::platform
