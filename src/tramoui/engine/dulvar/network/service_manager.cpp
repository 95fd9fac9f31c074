/*
 * Compares the receiver's latest advertisements with what the listeners were last told and
 * delivers each difference as one call about one service. The manager registers a dispatcher with
 * the receiver; an update replaces the current map and makes sure that a worker will look at it.
 * Workers pick news under the mutex but tell it with the mutex released. The set of services being
 * told keeps the calls for one service in order while others proceed.
 */
#include <set>

#include <tramoui/engine/dulvar/network/listeners.h>
#include <tramoui/engine/dulvar/network/service_manager.h>
#include <tramoui/platform/operation_queue.h>

namespace dulvar {
namespace {

using ServiceListener = IServiceManager::Listener;

// The news is the difference between what the receiver holds and what the listeners were told, so
// however fast a service changes and however slow a listener is, nothing piles up.
class Dispatcher : public IAdReceiver::Listener, public std::enable_shared_from_this<Dispatcher> {
 public:
  void adUpdate(const AdvertisementMap& advertisements) override {
    const std::lock_guard lock(mutex_);
    current_ = advertisements;
    addWorker();
  }

  // Only marks the entries: the next differing advertisement from the same host is then told as
  // available instead of changed.
  void reintroduceAll() {
    const std::lock_guard lock(mutex_);
    for (auto& [id, told] : told_) told.isForgotten = true;
  }

  Listeners<ServiceListener> listeners;

 private:
  static constexpr unsigned kMaxWorkers = 32;

  struct Told {
    IAdvertisementRef advertisement;
    bool isForgotten = false;
  };

  struct News {
    int (ServiceListener::*tell)(const IAdvertisementRef&);
    IAdvertisementRef advertisement;
  };

  // Keeps one worker beside those that are telling, to pick up whatever else there is.
  void addWorker() {
    // The caller holds the mutex. With 3 workers and 2 services being told, the third is about to
    // look for news, so none is added; with 2 and 2, one is.
    if (workers_ > beingTold_.size() || workers_ == kMaxWorkers) return;
    ++workers_;
    queue_.addOperation([self = shared_from_this()](const platform::Operation&) { self->work(); });
  }

  void work() {
    std::unique_lock lock(mutex_);
    while (const auto news = takeNews()) {
      // takeNews() skips by map key and this marks by serviceID, so the two must agree. The
      // iterator stays valid while other workers insert and erase.
      const auto mark = beingTold_.insert(*news->advertisement->serviceID).first;
      // This worker now counts as telling, so a spare is arranged before a listener can hold it
      // up.
      addWorker();
      lock.unlock();
      listeners.tell(
          [&](ServiceListener& listener) { (listener.*news->tell)(news->advertisement); });
      lock.lock();
      beingTold_.erase(mark);
    }
    // Still under the lock in which no news was found, so a later update sees the lower count and
    // adds a worker.
    --workers_;
  }

  // Needs the mutex. It records the news as told before it is delivered, and looks at known
  // services before new ones.
  std::optional<News> takeNews() {
    for (auto known = told_.begin(); known != told_.end(); ++known) {
      // Whatever changes meanwhile is found when the worker that is telling this service comes
      // back for more.
      if (beingTold_.contains(known->first)) continue;
      const auto now = current_.find(known->first);
      if (now != current_.end() && now->second == known->second.advertisement) continue;

      const Told before = known->second;
      // The same id from another host is another service: the old one is withdrawn here, and a
      // later pass finds the id unknown and announces it.
      if (now == current_.end() || now->second->hostID != before.advertisement->hostID) {
        told_.erase(known);
        return News{&ServiceListener::serviceUnavailable, before.advertisement};
      }
      known->second = {now->second};
      const bool isNew =
          before.isForgotten || now->second->address != before.advertisement->address;
      return News{isNew ? &ServiceListener::serviceAvailable : &ServiceListener::serviceChanged,
                  now->second};
    }
    for (const auto& [id, advertisement] : current_) {
      // The check for a telling in progress comes first, since try_emplace would already record
      // the service as told.
      if (!beingTold_.contains(id) && told_.try_emplace(id, Told{advertisement}).second) {
        return News{&ServiceListener::serviceAvailable, advertisement};
      }
    }
    return std::nullopt;
  }

  std::mutex mutex_;
  AdvertisementMap current_;
  std::map<std::string, Told> told_;
  std::set<std::string> beingTold_;
  // Workers queued or running, including those inside a listener.
  unsigned workers_ = 0;
  platform::OperationQueue queue_{kMaxWorkers};
};

class CServiceManager final : public IServiceManager {
 public:
  explicit CServiceManager(IAdReceiverRef receiver) : receiver_(std::move(receiver)) {
    receiver_->addListener(dispatcher_, true);
  }
  ~CServiceManager() override { receiver_.get()->removeListener(dispatcher_.get()); }

  IAdReceiverRef adReceiver() const override { return receiver_; }

  void addListener(const std::shared_ptr<Listener>& listener) override {
    dispatcher_->listeners.add(listener);
  }
  void removeListener(const Listener* listener) override {
    dispatcher_->listeners.remove(listener);
  }

  void startListening() override {
    receiver_->stopListening();
    // Done between stop and start, so that what arrives after the restart meets the marks.
    dispatcher_->reintroduceAll();
    receiver_->startListening();
  }
  void stopListening() override { receiver_->stopListening(); }

  void updateAdvertisements(Listener& listener) override {
    // Reads the receiver directly and leaves the dispatcher's record alone, so a registered
    // listener may hear of the same service again from a worker.
    for (const auto& [id, advertisement] : receiver_->advertisements()) {
      listener.serviceAvailable(advertisement);
    }
  }

 private:
  const IAdReceiverRef receiver_;
  const std::shared_ptr<Dispatcher> dispatcher_ = std::make_shared<Dispatcher>();
};

}  // namespace

IServiceManagerRef IServiceManager::New(const IAdReceiverRef& receiver) {
  return ustrel::makeRef<CServiceManager>(receiver);
}

}  // namespace dulvar
