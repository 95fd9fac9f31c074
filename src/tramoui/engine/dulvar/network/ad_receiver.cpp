/*
 * Listens for service advertisements on a multicast group and keeps those that pass the filters in
 * a table by service identifier. Starting a CAdReceiver copies its settings into a Listening,
 * whose thread takes packets, updates the Table and then tells the listeners. The Table has a
 * mutex of its own and is shared by receiver and thread, so it can be read while packets arrive.
 * Entries leave by a farewell from their sender or by silence, and only while the thread runs.
 */
#include <mutex>
#include <system_error>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>

#include <tramoui/engine/dulvar/network/ad_receiver.h>
#include <tramoui/engine/dulvar/network/listeners.h>
#include <tramoui/engine/dulvar/network/names.h>
#include <tramoui/platform/run_loop.h>

namespace dulvar {
namespace {

using Message = Datagram::Message;
using Scope = IAdvertisement::Scope;

// So that a flood neither hides a request to stop nor keeps the listeners uninformed.
constexpr int kPacketsPerRound = 256;

// A service of this computer is trusted without being asked, so no other may pose as one.
bool mayAdvertise(CAddress sender, const IAdvertisement& advertisement) {
  const auto address = CAddress::parse(advertisement.url().host());
  if (!address) return false;
  if (address->isLocal()) return sender.isLocal();
  // An address that is neither local nor loopback is accepted from any sender.
  return !address->isLoopback() || sender.isLoopback();
}

// What the receiver shares with its thread, which may outlive it.
class Table {
 public:
  // Keeps the entries, but makes the next announcement of each count as news, since `announce`
  // passes over repeats only of confirmed ones.
  void restart() {
    const std::lock_guard lock(mutex_);
    for (auto& [id, entry] : entries_) entry.isConfirmed = false;
  }

  // These three answer whether the listeners must hear of it.

  bool announce(const ServiceDescription& service, CAddress sender, double now) {
    const std::lock_guard lock(mutex_);
    const auto known = entries_.find(*service.serviceID);
    if (known == entries_.end()) {
      // A full table turns away new identifiers but goes on updating those it holds.
      if (entries_.size() >= IAdReceiver::kMaxAdvertisements) return false;
    } else if (Entry& entry = known->second; entry.isConfirmed && service == *entry.advertisement) {
      // The same words from another address are no sign of life, so they do not keep the entry
      // from ageing.
      if (sender == entry.sender) entry.lastHeard = now;
      return false;
    }
    // A change makes a new object, because listeners may still hold maps that point to the old
    // one.
    const IAdvertisementRef advertisement = ustrel::makeRef<IAdvertisement>(service);
    if (!advertisement->isValid() || !mayAdvertise(sender, *advertisement)) return false;
    entries_[*service.serviceID] = {advertisement, sender, now};
    return true;
  }

  bool withdraw(const std::string& serviceID, CAddress sender) {
    const std::lock_guard lock(mutex_);
    const auto known = entries_.find(serviceID);
    // Only the address that the entry was last stored from can end it.
    if (known == entries_.end() || known->second.sender != sender) return false;
    entries_.erase(known);
    return true;
  }

  // With a threshold of 15 at time 100, an entry last heard at 84.9 goes and one heard at exactly
  // 85 stays.
  bool forgetSilentSince(double time) {
    const std::lock_guard lock(mutex_);
    return std::erase_if(entries_, [&](const auto& item) { return item.second.lastHeard < time; });
  }

  AdvertisementMap advertisements() const {
    const std::lock_guard lock(mutex_);
    AdvertisementMap all;
    // The items come in key order, so each belongs at the end and the hint spares a search.
    for (const auto& [id, entry] : entries_) all.emplace_hint(all.end(), id, entry.advertisement);
    return all;
  }

  Listeners<IAdReceiver::Listener> listeners;

 private:
  struct Entry {
    IAdvertisementRef advertisement;
    CAddress sender;
    double lastHeard = 0;
    bool isConfirmed = true;  // Heard since listening last started.
  };

  mutable std::mutex mutex_;
  std::map<std::string, Entry> entries_;
};

// One stretch of listening, from start to stop.
struct Listening {
  void run() {
    for (;;) {
      if (!socket) join();
      // `poll` skips a negative descriptor, so without a socket this is a timed wait that a
      // request to stop still ends, and the next round tries to join again.
      pollfd waiting[] = {{stop.get(), POLLIN}, {socket ? socket->descriptor() : -1, POLLIN}};
      // At least 1 ms: 0 would spin, and a negative timeout would wait without end.
      poll(waiting, 2, std::max(1, platform::saturate<int>(options.updateFrequency * 1000)));
      if (waiting[0].revents) return;
      if (!update(platform::RunLoop::main().now())) continue;
      const AdvertisementMap all = table->advertisements();
      // Works on a copy, with the table unlocked, so a listener may call back into the receiver.
      table->listeners.tell([&](IAdReceiver::Listener& listener) { listener.adUpdate(all); });
    }
  }

  // Runs first on the thread that starts listening, then only on the listening thread, so `socket`
  // needs no lock.
  void join() {
    socket = MulticastSocket::open(options.group, interface, timeToLive);
    if (socket && options.kind == IAdvertisement::Kind::AnnouncedOrAskedFor) {
      socket->send({Message::Query, wanted});
    }
  }

  bool update(double now) {
    bool hasChanged = false;
    for (int count = 0; socket && count < kPacketsPerRound; ++count) {
      const auto arrival = socket->receive();
      if (!arrival) break;
      // A packet that does not parse is dropped but still counts towards the round.
      if (arrival->datagram) hasChanged |= take(*arrival->datagram, arrival->sender, now);
    }
    // The table comes first, as `||` would otherwise skip the ageing whenever a packet had changed
    // something.
    return table->forgetSilentSince(now - options.agingThreshold) || hasChanged;
  }

  bool take(const Datagram& datagram, CAddress sender, double now) const {
    const ServiceDescription& service = datagram.service;
    if (datagram.message == Message::Query || !service.serviceID) return false;
    if (service.serviceType != wanted.serviceType) return false;
    if (wanted.serviceKind && service.serviceKind != wanted.serviceKind) return false;
    // For ThisComputer the sender must be local, for OtherComputers it must not be.
    if (options.scope != Scope::Everywhere &&
        sender.isLocal() != (options.scope == Scope::ThisComputer)) {
      return false;
    }
    return datagram.message == Message::Farewell ? table->withdraw(*service.serviceID, sender)
                                                 : table->announce(service, sender, now);
  }

  std::shared_ptr<Table> table;
  // Copies, so that the receiver's setters cannot disturb a running thread and take effect at the
  // next start.
  ServiceDescription wanted;
  IAdReceiver::Options options;
  ustrel::CStringRef interface;
  int timeToLive;
  platform::Descriptor stop{eventfd(0, EFD_CLOEXEC)};
  std::optional<MulticastSocket> socket;
};

class CAdReceiver final : public IAdReceiver {
 public:
  CAdReceiver(std::string_view serviceType, Options options) : options_(std::move(options)) {
    wanted_.serviceType = serviceType.empty() ? CPaxlinkStrings::dulvarTypeStr : serviceType;
    options_.group.port = CNetworkUtils::discoveryPort(options_.group.port);
  }
  ~CAdReceiver() override { stopListening(); }

  void restrictToServiceKind(std::string_view kind) override { wanted_.serviceKind = kind; }
  void setTimeToLive(int hops) override { timeToLive_ = hops; }

  void addListener(const std::shared_ptr<Listener>& listener, bool isToldAtOnce) override {
    table_->listeners.add(listener);
    // The listener is added before the table is read, so a change in between is not lost, though
    // it may be told twice.
    if (const auto held = advertisements(); isToldAtOnce && !held.empty()) listener->adUpdate(held);
  }
  void removeListener(const Listener* listener) override { table_->listeners.remove(listener); }

  void startListening() override {
    if (listening_) return;
    auto listening = std::make_shared<Listening>(
        Listening{table_, wanted_, options_, CNetworkUtils::discoveryInterface(), timeToLive_});
    if (!listening->stop) throw ustrel::CException("too many open files to listen for services");
    table_->restart();
    listening->join();  // Here, so that nothing announced after this call is missed.
    try {
      // The thread's own reference keeps the Listening, and through it the Table and the stop
      // descriptor, alive after a detach.
      thread_ = std::thread([listening] { listening->run(); });
    } catch (const std::system_error& failure) {
      throw ustrel::CException(failure.what());
    }
    // Set only once the thread exists; after a failure the receiver still counts as stopped and
    // can be started again.
    listening_ = std::move(listening);
  }

  void stopListening() override {
    if (!listening_) return;
    // Nothing reads the event back, so it stays signalled until the thread sees it.
    eventfd_write(listening_->stop.get(), 1);
    // A listener may have held the last reference to this receiver.
    if (thread_.get_id() == std::this_thread::get_id()) {
      // A thread cannot join itself; this one ends when it next comes to `poll`.
      thread_.detach();
    } else {
      thread_.join();
    }
    listening_.reset();
  }

  AdvertisementMap advertisements() const override { return table_->advertisements(); }

 private:
  const std::shared_ptr<Table> table_ = std::make_shared<Table>();
  ServiceDescription wanted_;
  Options options_;
  int timeToLive_ = 1;
  std::shared_ptr<Listening> listening_;
  std::thread thread_;
};

}  // namespace

IAdReceiverRef IAdReceiver::New(std::string_view serviceType, const Options& options) {
  return ustrel::makeRef<CAdReceiver>(serviceType, options);
}

}  // namespace dulvar
