/*
 * Keeps tasks in a map ordered by due time and posting order, and runs those that are due when
 * `runPending` is called. A timer descriptor is set to the first due time whenever the tasks or
 * the clock change, so a host can poll it to learn when to run. Other threads may post under the
 * mutex, which is not held while a task runs. `Timer` builds on this by scheduling a task that can
 * schedule its successor.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <tramoui/platform/log.h>
#include <tramoui/platform/run_loop.h>

namespace tramoui::platform {
namespace {

double systemTime() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

struct RunLoop::State {
  // Due time, then order of posting.
  using Place = std::pair<double, uint64_t>;

  // Called with the mutex held, since `setClock` may replace the clock.
  double now() const { return clock ? clock() : systemTime(); }

  Place schedule(double delay, Task task) {
    const std::lock_guard lock(mutex);
    // Tickets order tasks that are due at the same time, and start at 1, which leaves 0 for a
    // `Timer` with nothing scheduled. A negative or NaN delay counts as 0.
    const Place place{now() + (delay > 0 ? delay : 0), ++tickets};
    tasks.emplace(place, std::move(task));
    arm();
    return place;
  }

  void cancel(Place place) {
    decltype(tasks)::node_type cancelled;  // Its captures go outside the lock.
    const std::lock_guard lock(mutex);
    cancelled = tasks.extract(place);
    arm();
  }

  Task takeFirst(Place limit) {
    const std::lock_guard lock(mutex);
    Task task;
    if (!tasks.empty() && tasks.begin()->first <= limit) {
      task = std::move(tasks.extract(tasks.begin()).mapped());
    }
    arm();
    return task;
  }

  // Setting the timer also clears its readiness; all zeroes stop it.
  void arm() const {
    itimerspec setting{};
    if (!tasks.empty()) {
      double seconds = 0;
      // Splits the wait into seconds and nanoseconds: 2.5 becomes 2 and 500000000. A wait beyond
      // 1e6 seconds ends early, and `takeFirst` then finds nothing due and sets the timer again.
      const double fraction =
          std::modf(std::clamp(tasks.begin()->first.first - now(), 0.0, 1e6), &seconds);
      // At least one nanosecond, because a task that is already due would otherwise give all
      // zeroes and stop the timer.
      setting.it_value = {saturate<time_t>(seconds), std::max(1L, saturate<long>(fraction * 1e9))};
    }
    timerfd_settime(descriptor, 0, &setting, nullptr);
  }

  std::mutex mutex;
  std::map<Place, Task> tasks;
  uint64_t tickets = 0;
  std::function<double()> clock;
  // On Linux the first thread's id equals the process id.
  std::atomic<pid_t> mainThread = getpid();
  const int descriptor = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
};

RunLoop::RunLoop() : state_(*new State) {
  if (state_.descriptor < 0) throw std::system_error(errno, std::generic_category(), "run loop");
}

RunLoop& RunLoop::main() {
  static RunLoop loop;
  return loop;
}

void RunLoop::adoptCurrentThread() {
  state_.mainThread = gettid();
}

bool RunLoop::isMainThread() const {
  return state_.mainThread == gettid();
}

void RunLoop::post(Task task) {
  postAfter(0, std::move(task));
}

void RunLoop::postAfter(double delay, Task task) {
  // An empty task is dropped here, since `runPending` takes one as the sign that nothing is left.
  if (task) state_.schedule(delay, std::move(task));
}

void RunLoop::performAndWait(const Task& task) {
  // Waiting on the main thread for a task that this thread must run would never end.
  if (isMainThread()) return task();
  // The task may be held by reference because the caller waits for it. An exception from it is
  // rethrown by `get`.
  const auto call = std::make_shared<std::packaged_task<void()>>(std::cref(task));
  std::future<void> result = call->get_future();
  post([call] { (*call)(); });
  result.get();
}

size_t RunLoop::runPending() {
  State::Place limit;
  {
    const std::lock_guard lock(state_.mutex);
    // Tasks posted during the run wait for the next call, so a task that reposts itself cannot
    // keep this one going. With the clock at 5 and 3 tickets given, the limit is (5, 3), and a new
    // task without delay gets (5, 4) or later.
    limit = {state_.now(), state_.tickets};
  }
  // One at a time, so that a task may cancel a later one or pump the loop itself.
  for (size_t count = 0;; ++count) {
    const Task task = state_.takeFirst(limit);
    if (!task) return count;
    try {
      task();
    } catch (const std::exception& exception) {
      logFormat("exception caught in the run loop: %s", exception.what());
    }
  }
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeout) {
  // `done` may hang on another thread that posts nothing.
  constexpr double kLongestNap = 0.01;
  // Measured by the system's clock, so a clock set with `setClock` does not affect the timeout.
  const double deadline = systemTime() + timeout;
  while (!done()) {
    if (runPending() > 0 && done()) break;
    const double remaining = deadline - systemTime();
    if (!(remaining > 0)) return false;
    pollfd readable{state_.descriptor, POLLIN, 0};
    // Rounded up, so that a remainder below a millisecond waits for one instead of spinning.
    poll(&readable, 1, saturate<int>(std::ceil(std::min(remaining, kLongestNap) * 1000)));
  }
  return true;
}

int RunLoop::fileDescriptor() const {
  return state_.descriptor;
}

double RunLoop::now() const {
  const std::lock_guard lock(state_.mutex);
  return state_.now();
}

void RunLoop::setClock(std::function<double()> clock) {
  const std::lock_guard lock(state_.mutex);
  state_.clock = std::move(clock);
  // The first due time is now measured against another clock, so the wait must be worked out anew.
  state_.arm();
}

void Timer::start(double interval, Task task, Repeat repeat) {
  invalidate();
  Task fire = [this, interval, repeat, task = std::move(task)] {
    // The task has already left the map, so there is nothing to cancel. The next round is
    // scheduled before the task runs, which lets the task stop it; its interval counts from this
    // firing, not from the previous due time.
    ticket_ = 0;
    if (repeat == Repeat::Yes) start(interval, task, repeat);
    task();  // Last, since it may destroy the timer.
  };
  std::tie(due_, ticket_) = RunLoop::main().state_.schedule(interval, std::move(fire));
}

void Timer::invalidate() {
  // Due time and ticket together are the key in the map. The ticket is zeroed as it is handed
  // over.
  if (isValid()) RunLoop::main().state_.cancel({due_, std::exchange(ticket_, 0)});
}

}  // namespace tramoui::platform
