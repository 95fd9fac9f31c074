#pragma once

#include <tramoui/engine/dulvar/network/multicast_socket.h>

namespace dulvar {

/// Keeps the current advertisements of one type. It listens on a thread of its own; without a
/// network it hears nothing, says nothing, and goes on looking for one.
///
/// One thread sets it up, starts and stops it; the other operations are safe on any.
class IAdReceiver : public ustrel::CSharedObject {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    /// On the receiver's thread, when an advertisement has come, gone or changed, or is heard for
    /// the first time since listening started. The others are the same objects as before.
    virtual void adUpdate(const AdvertisementMap& advertisements) = 0;
  };

  /// Seconds between two looks for services that have fallen silent.
  static constexpr double kDefaultUpdateFrequency = 1;
  /// Seconds of silence, by the run loop's clock, after which a service has gone.
  static constexpr double kDefaultAgingThreshold = 15;
  static constexpr size_t kMaxAdvertisements = 2048;

  struct Options {
    IAdvertisement::Kind kind = IAdvertisement::Kind::AnnouncedOrAskedFor;
    IAdvertisement::Scope scope = IAdvertisement::kDefaultAdvertisementScope;
    double updateFrequency = kDefaultUpdateFrequency;
    double agingThreshold = kDefaultAgingThreshold;
    MulticastGroup group;
  };

  /// An empty type is that of this version's transcoders.
  static ustrel::CSharedObjectRef<IAdReceiver> New(std::string_view serviceType,
                                                   const Options& options);
  static ustrel::CSharedObjectRef<IAdReceiver> New(std::string_view serviceType) {
    return New(serviceType, Options());
  }

  // These two count from the next start.
  virtual void restrictToServiceKind(std::string_view kind) = 0;
  /// How many routers a query may cross.
  virtual void setTimeToLive(int hops) = 0;

  /// With `isToldAtOnce`, the listener hears now, on this thread, of any advertisements held.
  virtual void addListener(const std::shared_ptr<Listener>& listener, bool isToldAtOnce) = 0;
  virtual void removeListener(const Listener* listener) = 0;

  virtual void startListening() = 0;
  /// What was heard is kept, and goes on ageing.
  virtual void stopListening() = 0;

  virtual AdvertisementMap advertisements() const = 0;
};

using IAdReceiverRef = ustrel::CSharedObjectRef<IAdReceiver>;

}  // namespace dulvar
