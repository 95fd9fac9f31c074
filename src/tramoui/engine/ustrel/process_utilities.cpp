#include <pwd.h>
#include <unistd.h>

#include <tramoui/engine/ustrel/process_utilities.h>
#include <tramoui/platform/host_services.h>

namespace ustrel {

std::string ProcessUtilities::GetEffectiveUserName() {
  passwd entry{};
  passwd* found = nullptr;
  char buffer[4096];
  getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found);
  return found ? found->pw_name : std::to_string(geteuid());
}

CStringRef ProcessUtilities::FindBundleIDForProcess(int processIdentifier) {
  const auto& host = platform::HostServices::shared();
  if (processIdentifier == getpid()) return host.bundleIdentifier();
  for (const auto& application : host.get<platform::Workspace>()->runningApplications()) {
    if (application.processIdentifier == processIdentifier) return application.bundleIdentifier;
  }
  return std::nullopt;
}

}  // namespace ustrel
