/*
 * Runs work on detached threads that take items from a shared list until none is left unclaimed.
 * Adding an item starts a thread only while fewer than `concurrency` are at work; otherwise a
 * running one picks it up. One mutex guards the list and the counts, and is released while work
 * runs. Threads share ownership of the state, so it outlives the queue for as long as one of them
 * still drains it.
 */
#include <algorithm>
#include <condition_variable>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>

#include <tramoui/platform/log.h>
#include <tramoui/platform/operation_queue.h>

namespace tramoui::platform {

struct OperationQueue::State {
  struct Item {
    std::shared_ptr<Operation> operation;
    Work work;
    std::thread::id worker;
  };

  void drain() {
    std::unique_lock lock(mutex);
    for (;;) {
      // A default thread id marks an item that no worker has claimed. The iterator survives the
      // unlocked stretch because changes elsewhere in a `std::list` do not move its other nodes.
      const auto item = std::ranges::find(items, std::thread::id(), &Item::worker);
      if (item == items.end()) break;
      item->worker = std::this_thread::get_id();
      lock.unlock();
      try {
        if (!item->operation->isCancelled()) item->work(*item->operation);
      } catch (const std::exception& exception) {
        logFormat("exception caught in an operation: %s", exception.what());
      }
      // Destroys the work's captures before the lock is taken again, since their destructors may
      // call the queue and the mutex is not recursive.
      item->work = nullptr;
      lock.lock();
      item->operation->isFinished_ = true;
      items.erase(item);
      changed.notify_all();
    }
    // Lowered under the same lock as the search that found nothing, so `addOperation` cannot count
    // on a worker that has already stopped looking.
    --workers;
  }

  std::mutex mutex;
  std::condition_variable changed;
  std::list<Item> items;
  unsigned concurrency = 1;
  unsigned workers = 0;
};

OperationQueue::OperationQueue(unsigned concurrency) : state_(std::make_shared<State>()) {
  state_->concurrency = std::max(concurrency, 1U);
}

OperationQueue::~OperationQueue() {
  cancelAllOperations();
  waitUntilAllOperationsAreFinished();
}

std::shared_ptr<Operation> OperationQueue::addOperation(Work work) {
  auto operation = std::make_shared<Operation>();
  std::unique_lock lock(state_->mutex);
  state_->items.push_back({operation, std::move(work)});
  if (state_->workers >= state_->concurrency) return operation;
  ++state_->workers;
  try {
    std::thread([state = state_] { state->drain(); }).detach();
  } catch (const std::system_error& failure) {
    logFormat("-[OperationQueue addOperation]: %s", failure.what());
    lock.unlock();
    // A queue that cannot get a thread does the work here rather than never.
    state_->drain();
  }
  return operation;
}

size_t OperationQueue::operationCount() const {
  const std::lock_guard lock(state_->mutex);
  return state_->items.size();
}

// Cancelled items stay listed and counted until a worker claims and skips them.
void OperationQueue::cancelAllOperations() {
  const std::lock_guard lock(state_->mutex);
  for (const State::Item& item : state_->items) item.operation->cancel();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
  std::unique_lock lock(state_->mutex);
  auto& items = state_->items;
  // An operation may hold the last reference to the queue's owner; it cannot wait for itself.
  if (std::ranges::count(items, std::this_thread::get_id(), &State::Item::worker) > 0) return;
  state_->changed.wait(lock, [&] { return items.empty(); });
}

}  // namespace tramoui::platform
