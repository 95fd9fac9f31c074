/*
 * Describes the properties of a service record and makes such records empty, as copies or from an
 * advertisement. The factories write the fields directly, whereas later changes go through the
 * setters in the header. A record from an advertisement is complete or, after an engine exception,
 * marked as unusable, so callers get an object either way.
 */
#include <tramoui/engine/dulvar/network/network_utils.h>
#include <tramoui/network_encoding/records.h>
#include <tramoui/network_encoding/service.h>

namespace tramoui {

using namespace platform;

const Class& KRNetworkEncodingService::classInfo() {
  static const Class info =
      describe<Self, Object>("KRNetworkEncodingService")
          .property("serviceID", &Self::serviceID, &Self::setServiceID)
          .property("serviceInstance", &Self::serviceInstance, &Self::setServiceInstance)
          .property("serviceAddress", &Self::serviceAddress, &Self::setServiceAddress)
          .property("accessKey", &Self::accessKey, &Self::setAccessKey)
          .property("hostName", &Self::hostName, &Self::setHostName)
          .property("hostID", &Self::hostID, &Self::setHostID)
          .property("hostModel", &Self::hostModel, &Self::setHostModel)
          .property("isLocal", &Self::isLocal, &Self::setIsLocal)
          .property("isPasswordProtected", &Self::isPasswordProtected,
                    &Self::setIsPasswordProtected)
          .property("serviceState", &Self::serviceState, &Self::setServiceState)
          .property("serviceTrustInfo", &Self::serviceTrustInfo, &Self::setServiceTrustInfo)
          .property("isTrusted", &Self::isTrusted)
          .property("userID", &Self::userID, &Self::setUserID)
          .property("errorMessage", &Self::errorMessage, &Self::setErrorMessage);
  return info;
}

KRNetworkEncodingService::Ref KRNetworkEncodingService::init() {
  return construct<Self>();
}

KRNetworkEncodingService::Ref KRNetworkEncodingService::initWithService(const Self& service) {
  Ref copy = init();
  // Copies all fields at once, the access key included.
  copy->fields_ = service.fields_;
  return copy;
}

KRNetworkEncodingService::Ref KRNetworkEncodingService::initWithAdvertisement(
    const dulvar::IAdvertisementRef& advertisement, ServiceState state) {
  Ref service = init();
  Fields& fields = service->fields_;
  // Reading the advertisement may throw partway, after some fields have been filled.
  try {
    const dulvar::IAdvertisement& heard = *advertisement;
    fields.serviceID = heard.serviceID;
    fields.address = URL::parse(heard.address.value_or(""));
    fields.isLocal = dulvar::CNetworkUtils::isLocalAddress(heard.url());
    // This computer goes by a localized name instead of the one it advertises, so isLocal has to
    // be set first.
    fields.hostName = fields.isLocal ? localizedString("ThisComputer") : heard.hostName;
    fields.hostID = heard.hostID;
    fields.hostModel = heard.hostModel;
    // Other bits in the flags have no effect: the mask leaves nonzero only if the password bit is
    // set.
    fields.isProtected = (heard.flags & dulvar::IAdvertisement::kPasswordProtected) != 0;
    fields.state = state;
  } catch (const ustrel::CException&) {
    // Without an identifier HostBrowser::takeNewsOf passes the record over, so fields filled
    // before the exception never reach its tables. The state is reset as well, for those who look
    // only at that.
    fields.serviceID.reset();
    fields.state = ServiceState::Unavailable;
  }
  return service;
}

std::string KRNetworkEncodingService::description() const {
  // Fields are listed one by one, so a new one shows up here only when it is added.
  return records::describeFields({
      {"serviceID", serviceID()},
      {"serviceInstance", serviceInstance()},
      {"serviceAddress", serviceAddress()},
      {"hostName", hostName()},
      {"hostID", hostID()},
      {"hostModel", hostModel()},
      {"isLocal", isLocal()},
      {"isPasswordProtected", isPasswordProtected()},
      {"serviceState", serviceState()},
      {"serviceTrustInfo", serviceTrustInfo()},
      {"userID", userID()},
      {"errorMessage", errorMessage()},
  });
}

}  // namespace tramoui
