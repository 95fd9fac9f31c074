#pragma once

#include <tramoui/platform/run_loop.h>

namespace ustrel {

/// Calls `userTimer` once per period while it runs. It ticks on the main run loop, so a tick needs
/// no lock to look at the model, and may stop or destroy the timer.
class CIntervalTimer {
 public:
  explicit CIntervalTimer(int32_t milliseconds) : period_(milliseconds / 1000.0) {}
  virtual ~CIntervalTimer() = default;

  /// The first tick comes one period later. A timer that runs is left alone.
  void start() {
    if (isRunning()) return;
    timer_.start(
        period_, [this] { userTimer(); }, Timer::Repeat::Yes);
  }
  void stop() { timer_.invalidate(); }
  bool isRunning() const { return timer_.isValid(); }

  virtual void userTimer() = 0;

 private:
  using Timer = tramoui::platform::Timer;

  double period_;
  Timer timer_;
};

}  // namespace ustrel
