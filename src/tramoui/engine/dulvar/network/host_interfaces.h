#pragma once

#include <tramoui/platform/error.h>
#include <tramoui/platform/host_services.h>

/// What network encoding needs of the system, through the host.
namespace dulvar {

namespace platform = tramoui::platform;

/// The system's file sharing, and the privileged tool that sets up shares for a batch.
class SMBSharingUtils : public platform::HostService {
 public:
  virtual bool isSMBFileSharingEnabledInSystemPrefs() { return false; }
  virtual bool isGuestAccessToSharedFoldersAllowedInSystemPrefs() { return false; }

  virtual bool shouldInstallSMBSharingTool() { return false; }
  virtual bool isSMBSharingToolPresentButOutdated() { return false; }
  /// May ask the user. A failure without an error means that they cancelled.
  virtual bool installSMBSharingTool(platform::Error* /*error*/) { return false; }
};

/// What runs this computer's encoding services.
class ServiceDaemon : public platform::HostService {
 public:
  virtual void startGravloServices() {}
  virtual void startKorvidServices() {}
  /// Makes the running services those that the sharing settings ask for.
  virtual void syncServices(bool /*waitsUntilDone*/) {}
  virtual void restartGravloServices(bool /*isForced*/) {}

  /// Unless overridden, signals go out as distributed notifications. A failure throws.
  virtual void signalDaemon(std::string_view name, const platform::Dictionary& userInfo);
  /// To the services themselves, on behalf of a process; 0 is this one.
  virtual void signalFrom(std::string_view name, int processIdentifier,
                          const platform::Dictionary& userInfo);
};

/// Where the host names the network interface of discovery when the sharing settings do not.
class NetworkConfiguration : public platform::HostService {
 public:
  virtual std::optional<std::string> interfaceName() { return std::nullopt; }
};

}  // namespace dulvar
