#pragma once

#include <tramoui/network_encoding/batch_validator_host_mgr.h>
#include <tramoui/network_encoding/favorites.h>
#include <tramoui/platform/system_version.h>
#include <tramoui/shared/errors.h>

namespace tramoui {

/// Posted when computers have come, gone or changed. Its "hostID" names the computer when there is
/// only one.
inline constexpr char KRSharingFavoritesHostChanged[] = "KRSharingFavoritesHostChanged";

/// The host's own object, which is at fault in the errors whose remedy is one of its actions.
class HostApplication : public HostService {
 public:
  virtual ObjectRef applicationObject() { return nullptr; }
};

/// Tells whether a computer group can take a batch. From its first use on, it watches the network.
/// No check finds anything in a group without an enabled remote member.
class KRBatchSubmitterValidator : public Object, public KRBatchValidatorHostObserver {
  TRAMO_OBJECT(KRBatchSubmitterValidator)

 public:
  using Group = KRNetworkEncodingHostList;
  using Host = KRNetworkEncodingHost;
  using Text = std::optional<std::string>;
  using Check = Errors (KRBatchSubmitterValidator::*)(const Group&);

  static const std::shared_ptr<KRBatchSubmitterValidator>& sharedInstance();
  static std::shared_ptr<KRBatchSubmitterValidator> init();

  const std::shared_ptr<KRNetworkEncodingFavorites>& sharingFavorites() const { return favorites_; }
  const std::shared_ptr<KRBatchValidatorHostMgr>& hostMgr() const { return hostMgr_; }
  dulvar::IAdReceiverRef hostServiceAdReceiver() const { return receiver_; }
  /// Of the last failed installation; while there is one, the user is not asked again.
  std::optional<Error> smbSharingToolError() const { return toolError_; }
  void setSmbSharingToolError(const std::optional<Error>& error) {
    assign("smbSharingToolError", toolError_, error);
  }

  void sharingFavoritesChanged();
  /// Posts `KRSharingFavoritesHostChanged` on the main thread, and waits for that.
  void updateHosts(const Text& hostID) override;

  /// Read afresh: the saved group with that identifier, or without one the selected group; else the
  /// first.
  Group::Ref computerGroupWithID(const Text& uniqueID) const;
  /// What a batch's checks find, for the codes under which they find something.
  std::map<ErrorCode, Errors> errorsAndWarningsForComputerGroup(const Text& uniqueID);

  Errors checkFirewallBlockingExternalServices(const Group& group);

  // These three apply only with automatic file sharing.
  Errors checkSMBSharingSetup(const Group& group);
  /// Installs the tool when it is needed, which may ask the user.
  Errors checkSMBSharingTool(const Group& group);
  /// Creates them.
  Errors checkBaseDirectoriesForAutomaticFileSharing(const Group& group);

  // From here on disabled members count too.

  /// The local members, and the live records of the others.
  Host::Table availableHosts(const Group& group) const;
  Errors checkServiceAvailability(const Group& group);
  /// By the computers' host services rather than their transcoders.
  Errors checkHostServiceAvailability(const Group& group);

  /// The next three together: warnings when some computer is left to do the work.
  Errors checkServiceUsability(const Group& group);
  Errors checkServiceTrust(const Group& group);
  Errors checkServicePasswordProtection(const Group& group);
  Errors checkServiceMacOSCompatibility(const Group& group);

  static dulvar::IAdvertisementRef findAdvertisementForHost(const Text& hostID,
                                                            const dulvar::AdvertisementMap& ads) {
    return tramoui::findAdvertisementForHost(hostID, ads);
  }
  /// False only for a host that is known to run a system older than `version`.
  static bool isHostMacOSCompatible(const Host& host, SystemVersion version,
                                    const dulvar::AdvertisementMap& hostServices);

 private:
  class VersionListener;
  struct Census;

  KRBatchSubmitterValidator() = default;

  dulvar::AdvertisementMap hostServices() const;
  void hostServicesChanged();
  Census takeCensus(const Group& group) const;
  Errors availabilityErrors(const Group& group, size_t availableCount) const;

  std::shared_ptr<KRNetworkEncodingFavorites> favorites_;
  std::shared_ptr<KRBatchValidatorHostMgr> hostMgr_;
  dulvar::IAdReceiverRef receiver_;
  std::shared_ptr<VersionListener> versionListener_;
  std::set<std::string> incompatibleHostIDs_;
  std::optional<Error> toolError_;
  Observation favoritesChanges_;
};

}  // namespace tramoui
