#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace tramoui::platform {

using Task = std::function<void()>;

/// The queue of work for the main thread. Any thread may post to it; the host pumps it, either with
/// the `run` functions or by calling `runPending` whenever `fileDescriptor()` is readable.
/// Times are in seconds. A task that throws is logged and the loop goes on.
class RunLoop {
 public:
  static RunLoop& main();

  /// The main thread is the process's first, unless the host names another before any other use.
  void adoptCurrentThread();
  bool isMainThread() const;

  void post(Task task);
  void postAfter(double delay, Task task);
  /// Runs `task` on the main thread and returns when it has run.
  void performAndWait(const Task& task);

  /// Runs the tasks that were waiting or due when it was called, and answers how many.
  size_t runPending();
  /// Pumps until `done` answers true, which it reports, or `timeout` seconds of real time have
  /// passed.
  bool runUntil(const std::function<bool()>& done, double timeout);

  /// Readable while there is something to run.
  int fileDescriptor() const;

  /// The time that delays and timers go by.
  double now() const;
  /// Replaces that clock; an empty function restores the system's. The clock must be safe to read
  /// from any thread. After moving it on, call `runPending`.
  void setClock(std::function<double()> clock);

 private:
  friend class Timer;
  struct State;

  RunLoop();

  State& state_;
};

/// Runs a task on the main thread later, once or again and again, until it is invalidated or goes.
/// Used on the main thread.
class Timer {
 public:
  enum class Repeat : bool { No, Yes };

  Timer() = default;
  Timer(const Timer&) = delete;
  ~Timer() { invalidate(); }

  /// Takes the place of what was pending.
  void start(double interval, Task task, Repeat repeat = Repeat::No);
  void invalidate();
  bool isValid() const { return ticket_ != 0; }

 private:
  double due_ = 0;
  uint64_t ticket_ = 0;
};

}  // namespace tramoui::platform
