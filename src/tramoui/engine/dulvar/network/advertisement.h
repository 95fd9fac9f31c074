#pragma once

#include <tramoui/engine/ustrel/shared_object.h>
#include <tramoui/engine/ustrel/url.h>

namespace dulvar {

/// What a service says about itself. A text that it leaves out is absent.
struct ServiceDescription {
  static constexpr uint32_t kBusy = 4;
  static constexpr uint32_t kPasswordProtected = 8;

  /// The generation of the protocol; see `CPaxlinkStrings`.
  ustrel::CStringRef serviceType;
  ustrel::CStringRef serviceKind;
  ustrel::CStringRef serviceID;
  ustrel::CStringRef address;
  ustrel::CStringRef hostName;
  ustrel::CStringRef hostID;
  ustrel::CStringRef hostModel;
  /// Of a host service; see `CDOHostService`.
  ustrel::CStringRef hostServiceInfo;
  uint32_t flags = 0;

  bool operator==(const ServiceDescription&) const = default;
};

/// A description that was heard on the network. It never changes, so any thread may read it.
class IAdvertisement : public ustrel::CSharedObject, public ServiceDescription {
 public:
  /// Whether a receiver only waits for announcements, or also asks for them when it starts.
  enum class Kind { Announced = 1, AnnouncedOrAskedFor = 3 };
  /// Whose advertisements a receiver takes.
  enum class Scope { ThisComputer = 1, OtherComputers = 2, Everywhere = 3 };
  static constexpr Scope kDefaultAdvertisementScope = Scope::Everywhere;

  explicit IAdvertisement(ServiceDescription description)
      : ServiceDescription(std::move(description)) {}

  ustrel::CURL url() const { return ustrel::CURL(address.value_or("")); }
  /// Whether it has an identifier, and an address with a port.
  bool isValid() const;
};

using IAdvertisementRef = ustrel::CSharedObjectRef<const IAdvertisement>;
/// By service identifier.
using AdvertisementMap = std::map<std::string, IAdvertisementRef>;

/// One packet of discovery; docs/network-encoding.md has its layout.
struct Datagram {
  enum class Message : uint8_t { Announcement = 1, Farewell = 2, Query = 3 };

  static constexpr size_t kMaxSize = 1200;

  /// Nothing for anything but one whole, well-formed datagram of this version.
  static std::optional<Datagram> parse(std::string_view bytes);
  /// Nothing when the texts do not fit.
  std::optional<std::string> serialize() const;

  Message message = Message::Announcement;
  /// A query has only the type and the kind that it asks for.
  ServiceDescription service;
};

/// The service that speaks for a whole computer.
struct CDOHostService {
  struct Info {
    std::string systemVersion;
    std::string softwareVersion;
    /// The type under which the computer's transcoders advertise.
    std::string serviceType;
    bool isSharing = false;
  };

  static std::optional<Info> parseHostServiceInfo(std::string_view text);
};

}  // namespace dulvar
