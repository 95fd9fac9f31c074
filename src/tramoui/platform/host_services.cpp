#include <cerrno>
#include <map>
#include <mutex>
#include <typeindex>

#include <tramoui/platform/host_services.h>

namespace tramoui::platform {

struct HostServices::State {
  std::mutex mutex;
  std::string bundleIdentifier = program_invocation_short_name;
  std::map<std::type_index, std::shared_ptr<HostService>> services;
};

HostServices::HostServices() : state_(*new State) {}

HostServices& HostServices::shared() {
  static HostServices services;
  return services;
}

std::string HostServices::bundleIdentifier() const {
  const std::lock_guard lock(state_.mutex);
  return state_.bundleIdentifier;
}

void HostServices::setBundleIdentifier(std::string identifier) {
  const std::lock_guard lock(state_.mutex);
  state_.bundleIdentifier = std::move(identifier);
}

void HostServices::store(const std::type_info& interface, std::shared_ptr<HostService> service) {
  const std::lock_guard lock(state_.mutex);
  state_.services[interface].swap(service);
}

std::shared_ptr<HostService> HostServices::find(const std::type_info& interface) const {
  const std::lock_guard lock(state_.mutex);
  const auto found = state_.services.find(interface);
  return found == state_.services.end() ? nullptr : found->second;
}

std::optional<std::string> Workspace::pathOfApplication(const std::string& identifier) {
  for (const RunningApplication& application : runningApplications()) {
    if (application.bundleIdentifier != identifier) continue;
    if (application.bundlePath.empty()) break;
    return application.bundlePath;
  }
  return pathOfInstalledApplication(identifier);
}

}  // namespace tramoui::platform
