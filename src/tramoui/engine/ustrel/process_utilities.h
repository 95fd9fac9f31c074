#pragma once

#include <tramoui/engine/ustrel/strings.h>

namespace ustrel {

struct ProcessUtilities {
  /// The user's number where the system has no name for it.
  static std::string GetEffectiveUserName();
  /// Of this process, or of an application that the host's `Workspace` knows to be running.
  static CStringRef FindBundleIDForProcess(int processIdentifier);
};

}  // namespace ustrel
