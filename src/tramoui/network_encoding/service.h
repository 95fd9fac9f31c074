/*
 * Defines the record of one transcoder service together with its state and trust. All values sit
 * in one private struct; getters read it, and setters go through assign with the name of the
 * property. Records are made by the static factories and handled by shared pointer, so a change
 * made through one pointer is seen by all who hold the same record.
 */
#pragma once

#include <tramoui/engine/dulvar/network/advertisement.h>
#include <tramoui/shared/base.h>

namespace tramoui {

// Unavailable is the state that makes HostBrowser take a service off its host; a service in Error
// stays with it.
enum class ServiceState : int32_t { Unavailable = 0, Idle = 1, Busy = 2, Error = 3 };
// NotEvaluated means that there is no answer yet, which differs from NotTrusted: HostBrowser
// replaces the former with the next news, but keeps the latter while the address stays the same.
enum class TrustInfo : int32_t { NotEvaluated = 0, NotTrusted = 1, Trusted = 2 };

// For a decision already made, so it never gives NotEvaluated.
constexpr TrustInfo trustInfo(bool isTrusted) {
  return isTrusted ? TrustInfo::Trusted : TrustInfo::NotTrusted;
}

/// One transcoder on some computer.
class KRNetworkEncodingService : public Object {
  TRAMO_OBJECT(KRNetworkEncodingService)

 public:
  using Ref = std::shared_ptr<KRNetworkEncodingService>;
  using Text = std::optional<std::string>;

  static Ref init();
  static Ref initWithService(const KRNetworkEncodingService& service);
  /// After a failure of the engine the record has no identifier.
  static Ref initWithAdvertisement(const dulvar::IAdvertisementRef& advertisement,
                                   ServiceState state);

  /// Without the access key.
  std::string description() const override;

  const Text& serviceID() const { return fields_.serviceID; }
  // The name given to assign, here and in the other setters, is the one under which classInfo
  // describes the property; the two have to agree.
  void setServiceID(const Text& id) { assign("serviceID", fields_.serviceID, id); }
  /// Of a local service; -1 for an advertised one.
  int32_t serviceInstance() const { return fields_.instance; }
  void setServiceInstance(int32_t number) { assign("serviceInstance", fields_.instance, number); }
  const std::optional<URL>& serviceAddress() const { return fields_.address; }
  // HostBrowser compares the old address with the new one to decide whether trust carries over, so
  // it calls this only afterwards.
  void setServiceAddress(const std::optional<URL>& url) {
    assign("serviceAddress", fields_.address, url);
  }
  /// What opens a local service.
  const Text& accessKey() const { return fields_.accessKey; }
  void setAccessKey(const Text& key) { assign("accessKey", fields_.accessKey, key); }

  const Text& hostName() const { return fields_.hostName; }
  void setHostName(const Text& name) { assign("hostName", fields_.hostName, name); }
  const Text& hostID() const { return fields_.hostID; }
  void setHostID(const Text& id) { assign("hostID", fields_.hostID, id); }
  const Text& hostModel() const { return fields_.hostModel; }
  void setHostModel(const Text& model) { assign("hostModel", fields_.hostModel, model); }
  bool isLocal() const { return fields_.isLocal; }
  void setIsLocal(bool isLocal) { assign("isLocal", fields_.isLocal, isLocal); }
  bool isPasswordProtected() const { return fields_.isProtected; }
  void setIsPasswordProtected(bool is) { assign("isPasswordProtected", fields_.isProtected, is); }

  ServiceState serviceState() const { return fields_.state; }
  void setServiceState(ServiceState state) { assign("serviceState", fields_.state, state); }
  TrustInfo serviceTrustInfo() const { return fields_.trust; }
  void setServiceTrustInfo(TrustInfo trust) { assign("serviceTrustInfo", fields_.trust, trust); }
  // NotEvaluated counts as not trusted here; use serviceTrustInfo to tell the two apart.
  bool isTrusted() const { return fields_.trust == TrustInfo::Trusted; }

  /// Whom a local service is working for, or was when it failed.
  const Text& userID() const { return fields_.userID; }
  void setUserID(const Text& user) { assign("userID", fields_.userID, user); }
  const Text& errorMessage() const { return fields_.errorMessage; }
  void setErrorMessage(const Text& text) { assign("errorMessage", fields_.errorMessage, text); }

 private:
  // Kept together so that initWithService can copy a record in one assignment; a member added here
  // is copied without further code.
  struct Fields {
    Text serviceID;
    // Stays -1 unless setServiceInstance is called, as initWithAdvertisement does not touch it.
    int32_t instance = -1;
    std::optional<URL> address;
    Text accessKey;
    Text hostName;
    Text hostID;
    Text hostModel;
    bool isLocal = false;
    bool isProtected = false;
    // A new record counts as usable until told otherwise, so a failure has to set Unavailable
    // explicitly.
    ServiceState state = ServiceState::Idle;
    // Advertisements do not change this, so a service just heard of starts without an answer on
    // trust.
    TrustInfo trust = TrustInfo::NotEvaluated;
    Text userID;
    Text errorMessage;
  };

  // Private, so that records come from the factories, which return them in shared pointers.
  KRNetworkEncodingService() = default;

  Fields fields_;
};

}  // namespace tramoui
