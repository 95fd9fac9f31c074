#pragma once

#include <tramoui/platform/observation.h>

namespace tramoui::platform {

struct Notification {
  std::string name;
  ObjectRef object;
  Dictionary userInfo;
};

/// Named notices within the process, delivered at once on the thread that posts them.
class NotificationCenter {
 public:
  using Callback = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();

  /// With a `sender`, only that object's notifications arrive; it is not kept alive.
  Observation addObserver(std::string_view name, const ObjectRef& sender, Callback callback);
  Observation addObserver(std::string_view name, Callback callback) {
    return addObserver(name, nullptr, std::move(callback));
  }

  void post(std::string_view name, ObjectRef sender = nullptr, Dictionary userInfo = {});

 private:
  friend class DistributedNotificationCenter;
  struct Listener;
  struct State;

  NotificationCenter();

  State& state_;
};

}  // namespace tramoui::platform
