#include <atomic>
#include <list>
#include <mutex>

#include <tramoui/platform/notification_center.h>

namespace tramoui::platform {

struct NotificationCenter::State {
  std::mutex mutex;
  std::map<std::string, std::list<std::weak_ptr<Listener>>, std::less<>> listeners;
};

struct NotificationCenter::Listener final : Observation::Subscription {
  void cancel() override {
    const std::lock_guard lock(*mutex);
    isActive = false;
    list->erase(place);
  }

  Callback callback;
  std::optional<std::weak_ptr<Object>> sender;
  std::atomic<bool> isActive = true;
  std::mutex* mutex = nullptr;
  std::list<std::weak_ptr<Listener>>* list = nullptr;
  std::list<std::weak_ptr<Listener>>::iterator place;
};

NotificationCenter::NotificationCenter() : state_(*new State) {}

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter center;
  return center;
}

Observation NotificationCenter::addObserver(std::string_view name, const ObjectRef& sender,
                                            Callback callback) {
  const auto listener = std::make_shared<Listener>();
  listener->callback = std::move(callback);
  if (sender) listener->sender = sender;

  const std::lock_guard lock(state_.mutex);
  listener->mutex = &state_.mutex;
  listener->list = &state_.listeners[std::string(name)];
  listener->place = listener->list->insert(listener->list->end(), listener);
  return Observation(listener);
}

void NotificationCenter::post(std::string_view name, ObjectRef sender, Dictionary userInfo) {
  std::vector<std::weak_ptr<Listener>> listeners;
  {
    const std::lock_guard lock(state_.mutex);
    const auto found = state_.listeners.find(name);
    if (found == state_.listeners.end()) return;
    listeners.assign(found->second.begin(), found->second.end());
  }
  const Notification notification{std::string(name), std::move(sender), std::move(userInfo)};
  for (const auto& weak : listeners) {
    const auto listener = weak.lock();
    if (!listener || !listener->isActive) continue;
    if (!listener->sender ||
        (notification.object && listener->sender->lock() == notification.object)) {
      listener->callback(notification);
    }
  }
}

}  // namespace tramoui::platform
