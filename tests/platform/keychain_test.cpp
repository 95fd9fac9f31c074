/*
 * Checks password storage first without a secret service, where each call must fail and leave
 * nothing in the home folder, then with a real one in a private D-Bus session. The second test
 * passes that session's address on through the environment before it uses the keychain.
 */
#include <cstdlib>

#include <tramoui/platform/folders.h>
#include <tramoui/platform/keychain.h>

#include "support/child_process.h"
#include "support/support.h"

namespace tramoui::test {
namespace {

const KeychainItem kAnn{"video.example", "ann"};

TEST(Keychain, WithoutASecretServiceNothingIsKept) {
  Error error;
  EXPECT_FALSE(Keychain::shared()->setPassword(kAnn, "sesame", &error));
  EXPECT_TRUE(error);
  // Error texts may end up in logs, so the password must not appear in them.
  EXPECT_THAT(error.description(), Not(HasSubstr("sesame")));
  EXPECT_FALSE(Keychain::shared()->password(kAnn));
  EXPECT_FALSE(Keychain::shared()->removePassword(kAnn));
  EXPECT_THAT(directoryContents(homeDirectory()).value(), IsEmpty());
}

TEST(Keychain, KeepsPasswordsInTheSecretService) {
#ifdef __SANITIZE_THREAD__
  GTEST_SKIP() << "ThreadSanitizer cannot see GLib's locks";
#endif
  // The script prints the bus address only once the daemon owns its name on the bus, so the line
  // read below also signals readiness. If the daemon dies first, the script exits and the line is
  // empty. The cat then keeps the session alive until its input closes.
  const ChildProcess session({"dbus-run-session", "--", "sh", "-c", R"(
      printf login | gnome-keyring-daemon --foreground --unlock --components=secrets >&2 &
      until dbus-send --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetNameOwner \
          string:org.freedesktop.secrets >/dev/null 2>&1; do kill -0 $! || exit; sleep 0.05; done
      echo "$DBUS_SESSION_BUS_ADDRESS"
      cat; kill $!; wait)"});
  const std::string bus = session.readLine();
  ASSERT_NE(bus, "");
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);

  const auto keychain = Keychain::shared();
  const KeychainItem elsewhere{"other.example", "ann"};
  Error error;
  EXPECT_FALSE(keychain->password(kAnn));
  ASSERT_TRUE(keychain->setPassword(kAnn, "first", &error)) << error.description();
  EXPECT_TRUE(keychain->setPassword(kAnn, "zweitës 🔑"));
  EXPECT_TRUE(keychain->setPassword(elsewhere, "other"));
  EXPECT_EQ(keychain->password(kAnn), "zweitës 🔑");

  // An item without an account or a server is refused, so it cannot match the entries of others.
  EXPECT_FALSE(keychain->password({"video.example", ""}));
  EXPECT_FALSE(keychain->removePassword({"", "ann"}));
  EXPECT_TRUE(keychain->removePassword(kAnn));
  // Removing what is no longer there counts as success.
  EXPECT_TRUE(keychain->removePassword(kAnn));
  EXPECT_FALSE(keychain->password(kAnn));
  EXPECT_EQ(keychain->password(elsewhere), "other");
}

}  // namespace
}  // namespace tramoui::test
