#pragma once

#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace tramoui::platform {

/// The base of every interface that a host may install. An interface is its own default: left as it
/// is, each operation answers "none", "cancelled" or "unavailable".
class HostService {
 public:
  virtual ~HostService() = default;
};

/// What the library knows of the application that hosts it. Safe on any thread.
class HostServices {
 public:
  static HostServices& shared();

  /// Names the host's user defaults and decides which checks it gets. Set it before any other use
  /// of the library; until then it is the name of the program.
  std::string bundleIdentifier() const;
  void setBundleIdentifier(std::string identifier);

  /// `Interface` is the library's class, not the host's subclass. Null restores the default.
  template <class Interface>
  void install(std::type_identity_t<std::shared_ptr<Interface>> service) {
    store(typeid(Interface), std::move(service));
  }

  /// The installed service, else the default. Never null.
  template <class Interface>
  std::shared_ptr<Interface> get() const {
    auto installed = std::static_pointer_cast<Interface>(find(typeid(Interface)));
    return installed ? installed : std::make_shared<Interface>();
  }

 private:
  struct State;

  HostServices();

  void store(const std::type_info& interface, std::shared_ptr<HostService> service);
  std::shared_ptr<HostService> find(const std::type_info& interface) const;

  State& state_;
};

/// The other applications on this computer. Their locations are `Bundle` folders.
class Workspace : public HostService {
 public:
  struct RunningApplication {
    std::string bundleIdentifier;
    std::string bundlePath;
    int processIdentifier = 0;
  };

  virtual std::vector<RunningApplication> runningApplications() { return {}; }
  virtual std::optional<std::string> pathOfInstalledApplication(const std::string& /*identifier*/) {
    return std::nullopt;
  }
  /// The name of the application that opens files with this extension.
  virtual std::optional<std::string> defaultApplicationName(const std::string& /*extension*/) {
    return std::nullopt;
  }
  /// Shows a page in the user's web browser, and answers whether it could.
  virtual bool openURL(const std::string& /*url*/) { return false; }

  /// The running copy, else the installed one.
  std::optional<std::string> pathOfApplication(const std::string& identifier);
};

struct Alert {
  std::string message;
  std::string informativeText;
  /// The default button first.
  std::vector<std::string> buttons;
};

class AlertPresenter : public HostService {
 public:
  /// The index of the button pressed; nothing when the alert was not shown or was dismissed.
  virtual std::optional<size_t> runModal(const Alert&) { return std::nullopt; }
  virtual void beep() {}
};

}  // namespace tramoui::platform
