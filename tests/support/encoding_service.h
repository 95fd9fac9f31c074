#pragma once

#include <tramoui/engine/dulvar/network/advertisement.h>

#include "support/child_process.h"

/// The other side of network encoding. All of it stays on the loopback interface, where 127.0.0.1
/// is this computer and 127.0.0.2 and above are others.
namespace tramoui::test {

inline constexpr char kEncodingServiceMode[] = "--encoding-service";

/// The test program's other `main`.
int runEncodingService(const platform::Strings& arguments);

/// Gives this process and its children a discovery port that no other test has.
void reserveDiscoveryPort();

/// Sends one packet to the discovery group from `sender`.
void multicast(const std::string& sender, std::string_view bytes);
void multicast(const std::string& sender, const dulvar::Datagram& datagram);

/// A transcoder of this version on the computer `hostID`, at an address where nobody answers.
dulvar::ServiceDescription transcoder(const std::string& hostID, const std::string& serviceID,
                                      const std::string& ip = "127.0.0.2");
dulvar::ServiceDescription hostService(const std::string& hostID, const std::string& info);

/// A service in a process of its own. It announces itself, answers queries and requests, and says
/// farewell when this object goes.
class EncodingService {
 public:
  struct Behavior {
    std::string ip = "127.0.0.2";
    /// Its answer about trust; with "", it never answers anything.
    std::string verdict = "trusted";
    std::string accessKey;
    std::string log;
  };

  /// The address in `description` is replaced by the real one.
  EncodingService(dulvar::ServiceDescription description, const Behavior& behavior);
  explicit EncodingService(dulvar::ServiceDescription description)
      : EncodingService(std::move(description), Behavior()) {}

  const std::string& address() const { return *description_.address; }
  void setFlags(uint32_t flags);
  /// Has the service post a distributed notification.
  void post(const std::string& name, const platform::Dictionary& userInfo) const;
  void crash() const { process_.kill(); }

 private:
  void command(const std::string& verb, std::string_view argument) const;

  dulvar::ServiceDescription description_;
  ChildProcess process_;
};

}  // namespace tramoui::test
