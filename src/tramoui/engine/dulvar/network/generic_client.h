#pragma once

#include <tramoui/engine/ustrel/shared_object.h>
#include <tramoui/engine/ustrel/url.h>
#include <tramoui/platform/descriptor.h>

namespace dulvar {

/// A connection to one service; docs/network-encoding.md has what is said on it. Every failure
/// throws, and so does a service that takes too long.
class CDOGenericClient : public ustrel::CSharedObject {
 public:
  /// Seconds for connecting, and again for a whole answer.
  static constexpr double kDefaultTimeout = 3;

  /// `name` is how the client introduces itself; it may be empty.
  static ustrel::CSharedObjectRef<CDOGenericClient> New(std::string name = {},
                                                        double timeout = kDefaultTimeout);
  CDOGenericClient(std::string name, double timeout) : name_(std::move(name)), timeout_(timeout) {}

  void connect(const ustrel::CURL& address, const ustrel::CStringRef& accessKey = std::nullopt);
  void disconnect() { socket_ = Descriptor(); }

  /// False unless the service says in so many words that it trusts this computer.
  bool isConnectionTrusted();
  /// An XML document with a "logs" element.
  std::string getLog();

 private:
  using Descriptor = tramoui::platform::Descriptor;

  /// Nothing when the service refuses.
  std::optional<std::string> ask(std::string_view request, size_t longestAnswer);

  std::string name_;
  double timeout_;
  std::string accessKey_;
  Descriptor socket_;
};

struct CDulvarLogger {
  enum class LogError { NotRunning = 0, Unreadable = 2 };

  /// A log document that says why there is no log.
  static std::string logErrorDataAsString(LogError error);
};

}  // namespace dulvar
