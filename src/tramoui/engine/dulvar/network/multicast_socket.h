#pragma once

#include <tramoui/engine/dulvar/network/advertisement.h>
#include <tramoui/engine/dulvar/network/network_utils.h>
#include <tramoui/platform/descriptor.h>

namespace dulvar {

struct MulticastGroup {
  std::string address = "226.45.45.45";
  uint16_t port = 1334;
};

/// A member of a multicast group, one of any number on this computer. It never blocks.
class MulticastSocket {
 public:
  struct Arrival {
    /// Nothing for a packet that is no datagram of ours.
    std::optional<Datagram> datagram;
    CAddress sender;
  };

  /// Nothing while there is no such network. An interface that is named is the only one tried.
  static std::optional<MulticastSocket> open(const MulticastGroup& group,
                                             const ustrel::CStringRef& interface, int timeToLive);

  /// Readable while a packet waits.
  int descriptor() const { return socket_.get(); }
  /// Nothing when none does.
  std::optional<Arrival> receive() const;
  bool send(const Datagram& datagram) const;

 private:
  MulticastSocket(platform::Descriptor socket, CAddress group, uint16_t port)
      : socket_(std::move(socket)), group_(group), port_(port) {}

  platform::Descriptor socket_;
  CAddress group_;
  uint16_t port_;
};

}  // namespace dulvar
