#pragma once

namespace tramoui {

/// Starts and stops this computer's encoding services, through the host's `dulvar::ServiceDaemon`.
struct DulvarConfigUtils {
  /// The Anivo application first takes over the sharing settings of Korvid.
  static void startKorvidServices();
  static void stopKorvidServices();
  static void restartKorvidServices(bool isForced);

  /// Replaces the host's sharing settings by those of Korvid. Passwords that are still among them
  /// go to the keychain instead. In Korvid itself it does nothing.
  static void syncKorvidSharingUserDefaults();
};

}  // namespace tramoui
