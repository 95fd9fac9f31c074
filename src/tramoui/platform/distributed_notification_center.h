#pragma once

#include <tramoui/platform/error.h>
#include <tramoui/platform/notification_center.h>

namespace tramoui::platform {

/// Named notices to every process of the user, this one included. They arrive through the main run
/// loop and have no sender. Delivery is not certain: a process that has stopped reading is passed
/// over. Safe on any thread.
class DistributedNotificationCenter {
 public:
  static DistributedNotificationCenter& defaultCenter();

  Observation addObserver(std::string_view name, NotificationCenter::Callback callback);

  /// `userInfo` must be a property list, and small. Answers whether the notice went out.
  bool post(std::string_view name, const Dictionary& userInfo = {}, Error* error = nullptr);

 private:
  DistributedNotificationCenter() = default;

  void openMailbox();

  NotificationCenter arrivals_;
};

}  // namespace tramoui::platform
