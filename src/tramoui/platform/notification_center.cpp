/*
 * Delivers named notifications through a list of listeners for each name. The lists hold bare
 * pointers; the Observation given to the caller holds the listener, and cancel takes it off its
 * list. post retains the listeners under the mutex but calls them after releasing it, so a
 * callback may add, cancel or post without deadlock.
 */
#include <atomic>
#include <list>
#include <mutex>

#include <tramoui/platform/notification_center.h>

namespace tramoui::platform {

struct NotificationCenter::State {
  std::mutex mutex;
  std::map<std::string, std::list<Listener*>, std::less<>> listeners;
};

struct NotificationCenter::Listener final : Observation::Subscription {
  void cancel() override {
    const std::lock_guard lock(*mutex);
    isActive = false;
    list->erase(place);
  }

  Callback callback;
  // Empty means any sender; an expired pointer means one particular object that has gone, which
  // matches nothing.
  std::optional<std::weak_ptr<Object>> sender;
  std::atomic<bool> isActive = true;
  std::mutex* mutex = nullptr;
  std::list<Listener*>* list = nullptr;  // Left, under the mutex, before the last hold goes.
  std::list<Listener*>::iterator place;
};

NotificationCenter::NotificationCenter() : state_(*new State) {}

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter center;
  return center;
}

Observation NotificationCenter::addObserver(std::string_view name, const ObjectRef& sender,
                                            Callback callback) {
  Retained<Listener> listener(new Listener);
  listener->callback = std::move(callback);
  if (sender) listener->sender = sender;

  const std::lock_guard lock(state_.mutex);
  listener->mutex = &state_.mutex;
  // Map nodes do not move, so this pointer stays good while other names are added. The entry
  // remains when its list runs empty.
  listener->list = &state_.listeners[std::string(name)];
  listener->place = listener->list->insert(listener->list->end(), listener.get());
  return Observation(std::move(listener));
}

void NotificationCenter::post(std::string_view name, ObjectRef sender, Dictionary userInfo) {
  std::vector<Retained<Listener>> listeners;
  {
    const std::lock_guard lock(state_.mutex);
    const auto found = state_.listeners.find(name);
    if (found == state_.listeners.end()) return;
    for (Listener* listener : found->second) listeners.emplace_back(listener);
  }
  const Notification notification{std::string(name), std::move(sender), std::move(userInfo)};
  for (const auto& listener : listeners) {
    // An earlier callback in this round may have cancelled this listener.
    if (!listener->isActive) continue;
    // Without the test for an object, a notification with no sender would equal the null that
    // lock() answers for a sender that has gone.
    if (!listener->sender ||
        (notification.object && listener->sender->lock() == notification.object)) {
      listener->callback(notification);
    }
  }
}

}  // namespace tramoui::platform
