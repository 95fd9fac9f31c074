/*
 * Looks up an installed application's short version and reports whether the library's resources
 * were found.
 */
#include <tramoui/platform/bundle.h>
#include <tramoui/platform/folders.h>
#include <tramoui/platform/host_services.h>
#include <tramoui/shared/applications.h>
#include <tramoui/shared/base.h>

namespace tramoui {

using namespace platform;

std::optional<std::string> KRShortVersionStringForApplicationWithBundleIdentifer(
    const std::string& bundleIdentifier) {
  // An application that is not found, a bundle that does not open and a missing version entry all
  // answer nothing.
  const auto path = HostServices::shared().get<Workspace>()->pathOfApplication(bundleIdentifier);
  const auto bundle = path ? Bundle::open(*path) : std::nullopt;
  return bundle ? bundle->infoString(kBundleShortVersionKey) : std::nullopt;
}

bool TramoUIHasResources(Error* error) {
  const auto missing = resourcesError();
  return !missing || fail(error, *missing);
}

}  // namespace tramoui
