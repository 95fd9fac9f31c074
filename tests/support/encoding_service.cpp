/*
 * Plays a network encoding service in a second process started from the test program itself. The
 * child opens a port, prints its number, then loops over commands on standard input, discovery
 * queries and client requests until its input ends. EncodingService drives it from the test with a
 * verb line and an encoded argument line, and waits for "done" after each command. The discovery
 * port must be reserved before a child starts, since the child learns it from the environment.
 */
#include "support/encoding_service.h"

#include <cstdio>
#include <cstdlib>

#include <arpa/inet.h>
#include <net/if.h>
#include <poll.h>
#include <unistd.h>

#include <tramoui/engine/dulvar/network/multicast_socket.h>
#include <tramoui/engine/dulvar/network/names.h>
#include <tramoui/platform/distributed_notification_center.h>
#include <tramoui/platform/property_list.h>

namespace tramoui::test {
namespace {

using namespace platform;
using dulvar::Datagram;
using dulvar::ServiceDescription;

constexpr int kAnnouncementMilliseconds = 5000;

sockaddr_in placeOf(const std::string& ip, uint16_t port) {
  return {AF_INET, htons(port), {inet_addr(ip.c_str())}};
}

Descriptor boundSocket(int type, const std::string& ip) {
  Descriptor socket(::socket(AF_INET, type | SOCK_CLOEXEC, 0));
  // Port 0 lets the system pick a free port, which portOf() then reads back.
  const sockaddr_in place = placeOf(ip, 0);
  if (bind(socket.get(), reinterpret_cast<const sockaddr*>(&place), sizeof place) != 0) {
    throw std::runtime_error("cannot bind to " + ip);
  }
  return socket;
}

std::string portOf(const Descriptor& socket) {
  sockaddr_in place{};
  socklen_t size = sizeof place;
  getsockname(socket.get(), reinterpret_cast<sockaddr*>(&place), &size);
  return std::to_string(ntohs(place.sin_port));
}

dulvar::MulticastGroup discoveryGroup() {
  dulvar::MulticastGroup group;
  group.port = dulvar::CNetworkUtils::discoveryPort(group.port);
  return group;
}

void say(const std::string& line) {
  std::puts(line.c_str());
  // Standard output is a socket here and so is buffered; without the flush the parent would wait
  // for a line that never left.
  std::fflush(stdout);
}

class Server {
 public:
  explicit Server(EncodingService::Behavior behavior) : behavior_(std::move(behavior)) {}

  void run() {
    listen(door_.get(), SOMAXCONN);
    // The port is told only after listen(), so a client that knows the address can already
    // connect.
    say(portOf(door_));
    for (;;) {
      pollfd waiting[] = {{STDIN_FILENO, POLLIN},
                          {group_.descriptor(), POLLIN},
                          {behavior_.verdict.empty() ? -1 : door_.get(), POLLIN}};
      // A result of 0 means that nothing happened for the whole interval, so the repeated
      // announcement comes only in quiet times.
      if (poll(waiting, 3, kAnnouncementMilliseconds) == 0) send(Datagram::Message::Announcement);
      if (waiting[1].revents) hear();
      if (waiting[2].revents) answer(Descriptor(accept(door_.get(), nullptr, nullptr)));
      // The end of the input also wakes poll(); obey() then answers false, and the farewell is the
      // last thing sent.
      if (waiting[0].revents && !obey()) return send(Datagram::Message::Farewell);
    }
  }

 private:
  void send(Datagram::Message message) const { multicast(behavior_.ip, {message, description_}); }

  bool obey() {
    const auto verb = readLine(STDIN_FILENO);
    if (!verb) return false;
    // Base64 keeps an argument with line breaks or binary data on a single line. A verb without a
    // second line throws and ends the service.
    const std::string argument(asBytes(base64Decode(readLine(STDIN_FILENO).value()).value()));
    if (verb == "announce") {
      // The new description also serves later announcements, the matching of queries and the
      // farewell.
      description_ = Datagram::parse(argument).value().service;
      send(Datagram::Message::Announcement);
    } else {
      DistributedNotificationCenter::defaultCenter().post(
          *verb, parsePropertyList(argument).value().as<Dictionary>());
    }
    // Sent after the work, so the parent's call returns only once the datagram or notification has
    // been handed over.
    say("done");
    return true;
  }

  void hear() const {
    const auto arrival = group_.receive();
    // Announcements sent to the group, including this service's own, are no queries and get no
    // reply.
    if (arrival && arrival->datagram && arrival->datagram->message == Datagram::Message::Query &&
        arrival->datagram->service.serviceType == description_.serviceType) {
      send(Datagram::Message::Announcement);
    }
  }

  void answer(const Descriptor& client) const {
    const std::string request = readLine(client.get()).value_or("");
    const bool isAboutTrust = request.starts_with("GVP/1 TRUST ");
    const std::string& body = isAboutTrust ? behavior_.verdict : behavior_.log;
    // A request about trust needs no key; another must end with the right one or gets "NO". The
    // size tells the client how much follows: the verdict "trusted" gives "OK 7", a line break and
    // the word.
    const std::string reply =
        isAboutTrust || request.ends_with(" key=" + percentEncode(behavior_.accessKey))
            ? "OK " + std::to_string(body.size()) + "\n" + body
            : "NO\n";
    ::send(client.get(), reply.data(), reply.size(), MSG_NOSIGNAL);
  }

  // Members are initialized in this order, and door_ needs the address in behavior_.
  const EncodingService::Behavior behavior_;
  const Descriptor door_ = boundSocket(SOCK_STREAM, behavior_.ip);
  const dulvar::MulticastSocket group_ =
      dulvar::MulticastSocket::open(discoveryGroup(), "lo", 0).value();
  ServiceDescription description_;
};

}  // namespace

int runEncodingService(const Strings& arguments) {
  // The order is that of the fields of Behavior, and the EncodingService constructor passes its
  // arguments in the same one.
  Server({arguments.at(0), arguments.at(1), arguments.at(2), arguments.at(3)}).run();
  return 0;
}

void reserveDiscoveryPort() {
  // Receivers bind to the group's address, so holding the port on another does not hinder them.
  static const Descriptor reservation = boundSocket(SOCK_DGRAM, "127.0.0.254");
  setenv("TRAMO_DISCOVERY_PORT", portOf(reservation).c_str(), 1);
}

void multicast(const std::string& sender, std::string_view bytes) {
  const Descriptor socket = boundSocket(SOCK_DGRAM, sender);
  // The interface index sends the packet out through loopback, while the bound sender address
  // makes it seem to come from another computer.
  const ip_mreqn loopback{{}, {}, static_cast<int>(if_nametoindex("lo"))};
  const sockaddr_in group = placeOf(discoveryGroup().address, discoveryGroup().port);
  if (setsockopt(socket.get(), IPPROTO_IP, IP_MULTICAST_IF, &loopback, sizeof loopback) != 0 ||
      sendto(socket.get(), bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&group),
             sizeof group) < 0) {
    throw std::runtime_error("cannot multicast on the loopback interface");
  }
}

void multicast(const std::string& sender, const Datagram& datagram) {
  multicast(sender, datagram.serialize().value());
}

ServiceDescription transcoder(const std::string& hostID, const std::string& serviceID,
                              const std::string& ip) {
  return {dulvar::CPaxlinkStrings::dulvarTypeStr,
          dulvar::DulvarCorePrivate::kAdvertisedTranscoderServiceKind,
          serviceID,
          "gravlo://" + ip + ":1",
          "Computer " + hostID,
          hostID,
          "Tower"};
}

ServiceDescription hostService(const std::string& hostID, const std::string& info) {
  ServiceDescription description = transcoder(hostID, "host service of " + hostID);
  description.serviceType = dulvar::CPaxlinkStrings::hostServerTypeStr;
  description.serviceKind = dulvar::DulvarCorePrivate::kHostServiceKind;
  description.hostServiceInfo = info;
  return description;
}

EncodingService::EncodingService(ServiceDescription description, const Behavior& behavior)
    : description_(std::move(description)),
      process_({"/proc/self/exe", kEncodingServiceMode, behavior.ip, behavior.verdict,
                behavior.accessKey, behavior.log}) {
  description_.address = "gravlo://" + behavior.ip + ":" + process_.readLine();
  setFlags(description_.flags);
}

void EncodingService::setFlags(uint32_t flags) {
  description_.flags = flags;
  // The verb "announce" is taken, so a notification of that name cannot be sent through post().
  command("announce", Datagram{Datagram::Message::Announcement, description_}.serialize().value());
}

void EncodingService::post(const std::string& name, const Dictionary& userInfo) const {
  command(name, serializePropertyList(userInfo).value());
}

void EncodingService::command(const std::string& verb, std::string_view argument) const {
  process_.writeLine(verb + "\n" + base64Encode(toData(argument)));
  // A dead child yields an empty line, which ends up here as an exception instead of a hang.
  if (process_.readLine() != "done") throw std::runtime_error("the service has died");
}

}  // namespace tramoui::test
