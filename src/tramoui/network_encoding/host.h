#pragma once

#include <tramoui/network_encoding/service.h>

namespace tramoui {

enum class HostState : int32_t { Unavailable = 0, Available = 1, Busy = 2 };

/// One computer: a member of a group, or one that is on the network with its services.
class KRNetworkEncodingHost : public Object {
  TRAMO_OBJECT(KRNetworkEncodingHost)

 public:
  using Ref = std::shared_ptr<KRNetworkEncodingHost>;
  /// By host identifier.
  using Table = std::map<std::string, Ref>;
  using Text = std::optional<std::string>;
  using Service = KRNetworkEncodingService;
  using Services = std::map<std::string, Service::Ref>;

  /// The identifier of this computer inside a group.
  static constexpr char kLocalMemberID[] = "localhost";
  /// Where saved hosts once had their password.
  static constexpr char kOldPasswordKey[] = "accessKey";

  /// The identifier under which others know this computer.
  static Text localHostID();

  static Ref init();
  /// The computer that runs `service`.
  static Ref initWithService(const Service::Ref& service);
  /// A copy that shares the service records.
  static Ref initWithHost(const KRNetworkEncodingHost& host);

  /// The saved form has neither the password nor what the network tells: state, trust, services.
  Dictionary toDict() const;
  void fromDict(const Dictionary& saved);
  /// Without the password.
  std::string description() const override;
  /// -1, 0 or 1.
  int compareHostNameWithHost(const KRNetworkEncodingHost& other) const;

  const Text& hostName() const { return fields_.name; }
  void setHostName(const Text& name) { assign("hostName", fields_.name, name); }
  const Text& hostID() const { return fields_.id; }
  /// The password follows the host to its new identifier.
  void setHostID(const Text& id);
  const Text& hostModel() const { return fields_.model; }
  void setHostModel(const Text& model) { assign("hostModel", fields_.model, model); }
  const std::optional<URL>& hostAddress() const { return fields_.address; }
  void setHostAddress(const std::optional<URL>& url) {
    assign("hostAddress", fields_.address, url);
  }
  /// Whether it takes part in its group's work.
  bool isEnabled() const { return fields_.isEnabled; }
  void setIsEnabled(bool isEnabled) { assign("isEnabled", fields_.isEnabled, isEnabled); }
  bool isLocal() const { return fields_.isLocal; }
  void setIsLocal(bool isLocal) { assign("isLocal", fields_.isLocal, isLocal); }

  /// A loaded host asks the keychain only now, so that looking at groups never unlocks it.
  Text hostPassword() const;
  void setHostPassword(const Text& password);
  /// Brings the keychain in line with a password that was set or cleared here.
  bool savePassword();
  bool isPasswordProtected() const { return fields_.isProtected; }
  void setIsPasswordProtected(bool is) { assign("isPasswordProtected", fields_.isProtected, is); }

  // Kept for the host application.
  int64_t hostPasswordState() const { return fields_.passwordState; }
  void setHostPasswordState(int64_t state) {
    assign("hostPasswordState", fields_.passwordState, state);
  }
  bool isRemoteAdHost() const { return fields_.isRemoteAdHost; }
  void setIsRemoteAdHost(bool is) { assign("isRemoteAdHost", fields_.isRemoteAdHost, is); }

  HostState hostState() const { return fields_.state; }
  void setHostState(HostState state) { assign("hostState", fields_.state, state); }
  TrustInfo hostTrustInfo() const { return fields_.trust; }
  void setHostTrustInfo(TrustInfo trust) { assign("hostTrustInfo", fields_.trust, trust); }
  bool isTrusted() const { return fields_.trust == TrustInfo::Trusted; }
  /// Also decides `isPasswordProtected`.
  void updateHostStateFromServices();
  /// Trusted only when all its services are.
  void updateHostTrustInfoFromServices();

  Services services() const { return fields_.services; }
  /// Leaves the table empty, on purpose: services enter through `addService` alone.
  void setServices(const Services&) { assign("services", fields_.services, Services()); }
  void clearServices() { fields_.services.clear(); }
  Service::Ref findService(const Text& serviceID) const;
  /// False for a service without an identifier, or with one that is there already.
  bool addService(const Service::Ref& service);
  bool removeService(const Service::Ref& service);

 private:
  enum class PasswordPlace { Here, Keychain, ClearedHere };

  struct Fields {
    Text name;
    Text id;
    Text model;
    std::optional<URL> address;
    Text password;
    PasswordPlace passwordPlace = PasswordPlace::Here;
    bool isEnabled = false;
    bool isLocal = false;
    bool isProtected = false;
    int64_t passwordState = 0;
    bool isRemoteAdHost = false;
    HostState state = HostState::Unavailable;
    TrustInfo trust = TrustInfo::NotEvaluated;
    Services services;
  };

  KRNetworkEncodingHost() = default;

  Fields fields_;
};

/// A table of hosts, each under its identifier.
class HostTable {
 public:
  using Host = KRNetworkEncodingHost;

  /// A copy of the table; the records are shared.
  Host::Table hosts() const { return hosts_; }
  Host::Ref findHostWithID(const Host::Text& hostID) const;
  /// False for a host without an identifier, or with one that is there already.
  bool addHost(const Host::Ref& host);
  /// Removes whichever host has the identifier of this one.
  bool removeHost(const Host::Ref& host);
  void clearHosts() { hosts_.clear(); }

 protected:
  ~HostTable() = default;

  bool hasHost(bool (*test)(const Host&)) const;

 private:
  Host::Table hosts_;
};

}  // namespace tramoui
