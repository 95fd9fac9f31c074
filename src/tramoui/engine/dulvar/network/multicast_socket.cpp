/*
 * Opens a UDP socket on a multicast group and moves Datagrams through it without blocking. `open`
 * gives a socket only when every step has succeeded, so a caller can simply try again later.
 */
#include <net/if.h>
#include <netinet/in.h>

#include <tramoui/engine/dulvar/network/multicast_socket.h>

namespace dulvar {

std::optional<MulticastSocket> MulticastSocket::open(const MulticastGroup& group,
                                                     const ustrel::CStringRef& interface,
                                                     int timeToLive) {
  const auto address = CAddress::parse(group.address);
  // Without a name the index is 0, which leaves the choice to the system. A name that is not found
  // also gives 0, and then opening fails instead of falling back to another interface.
  const auto index = static_cast<int>(interface ? if_nametoindex(interface->c_str()) : 0);
  if (!address || (interface && index == 0)) return std::nullopt;

  platform::Descriptor socket(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  const auto set = [&](int level, int option, const auto& value) {
    return setsockopt(socket.get(), level, option, &value, sizeof value) == 0;
  };
  // Bound to the group's address, not to any address, so that packets sent to this port at other
  // addresses stay out.
  const sockaddr_in place{AF_INET, htons(group.port), {address->networkOrder}};
  const ip_mreqn membership{place.sin_addr, {INADDR_ANY}, index};
  // Left to itself, a socket also hears the interfaces on which other sockets have joined.
  const bool isReady =
      set(SOL_SOCKET, SO_REUSEADDR, 1) && set(IPPROTO_IP, IP_MULTICAST_ALL, 0) &&
      set(IPPROTO_IP, IP_MULTICAST_TTL, timeToLive) &&
      set(IPPROTO_IP, IP_MULTICAST_IF, membership) &&
      bind(socket.get(), reinterpret_cast<const sockaddr*>(&place), sizeof place) == 0 &&
      set(IPPROTO_IP, IP_ADD_MEMBERSHIP, membership);
  // The chain stops at the first failure, and also when the socket itself could not be made.
  if (!isReady) return std::nullopt;
  return MulticastSocket(std::move(socket), *address, group.port);
}

std::optional<MulticastSocket::Arrival> MulticastSocket::receive() const {
  char bytes[Datagram::kMaxSize + 1];  // So that a longer packet, cut short, is still too long.
  sockaddr_in sender{};
  socklen_t senderSize = sizeof sender;
  const ssize_t size = recvfrom(socket_.get(), bytes, sizeof bytes, 0,
                                reinterpret_cast<sockaddr*>(&sender), &senderSize);
  // Nothing means that no packet could be read. A malformed one still gives an Arrival, with its
  // sender but no datagram, so that a caller can go on to the next.
  if (size < 0) return std::nullopt;
  return Arrival{Datagram::parse({bytes, static_cast<size_t>(size)}), {sender.sin_addr.s_addr}};
}

bool MulticastSocket::send(const Datagram& datagram) const {
  const auto bytes = datagram.serialize();
  const sockaddr_in place{AF_INET, htons(port_), {group_.networkOrder}};
  // False also when the texts did not fit, in which case nothing is sent.
  return bytes && sendto(socket_.get(), bytes->data(), bytes->size(), 0,
                         reinterpret_cast<const sockaddr*>(&place), sizeof place) >= 0;
}

}  // namespace dulvar
