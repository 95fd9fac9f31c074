#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace dulvar {

/// The listeners of one source. They are held weakly: one that is being called stays alive until
/// the call returns, so that removing it never has to wait. Safe on any thread.
template <class Listener>
class Listeners {
 public:
  void add(const std::shared_ptr<Listener>& listener) {
    const std::lock_guard lock(mutex_);
    entries_.push_back({listener.get(), listener});
  }
  void remove(const Listener* listener) {
    const std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const Entry& entry) { return entry.identity == listener; });
  }

  template <class Call>
  void tell(const Call& call) const {
    for (const Entry& entry : snapshot()) {
      if (const auto listener = entry.listener.lock()) call(*listener);
    }
  }

 private:
  struct Entry {
    const Listener* identity;
    std::weak_ptr<Listener> listener;
  };

  std::vector<Entry> snapshot() const {
    const std::lock_guard lock(mutex_);
    return entries_;
  }

  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace dulvar
