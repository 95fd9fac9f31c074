#pragma once

#include <tramoui/engine/dulvar/network/ad_receiver.h>

namespace dulvar {

/// Turns a receiver's advertisements into news of single services.
class IServiceManager : public ustrel::CSharedObject {
 public:
  /// Called on engine threads: in order for one service, but for several at a time, so that a call
  /// may wait for its service without holding up the others. Each answers 0.
  class Listener {
   public:
    virtual ~Listener() = default;

    /// Also for a known service at a new address, and for each live one when listening restarts.
    virtual int serviceAvailable(const IAdvertisementRef& advertisement) = 0;
    virtual int serviceUnavailable(const IAdvertisementRef& advertisement) = 0;
    virtual int serviceChanged(const IAdvertisementRef& advertisement) = 0;
  };

  static ustrel::CSharedObjectRef<IServiceManager> New(const IAdReceiverRef& receiver);
  static ustrel::CSharedObjectRef<IServiceManager> New(std::string_view serviceType = {}) {
    return New(IAdReceiver::New(serviceType));
  }

  virtual IAdReceiverRef adReceiver() const = 0;

  virtual void addListener(const std::shared_ptr<Listener>& listener) = 0;
  virtual void removeListener(const Listener* listener) = 0;

  virtual void startListening() = 0;
  virtual void stopListening() = 0;
  /// Tells `listener` now, on this thread, of every service that is available.
  virtual void updateAdvertisements(Listener& listener) = 0;
};

using IServiceManagerRef = ustrel::CSharedObjectRef<IServiceManager>;

}  // namespace dulvar
