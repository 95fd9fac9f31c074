/*
 * Starts either the encoding service or the tests, depending on the first argument. For tests it
 * gives up root's power to ignore file permissions, then has a listener give each test its own
 * folders and environment and remove the folders afterwards.
 */
#include <cstdlib>
#include <filesystem>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "support/encoding_service.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;

// So that a read-only folder is read-only for root too.
void obeyPermissions() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  // Version 3 of this interface fills two 32-bit halves. The two capabilities have the numbers 1
  // and 2, so both lie in the first.
  __user_cap_data_struct capabilities[2]{};
  if (syscall(SYS_capget, &header, capabilities) != 0) return;
  const uint32_t overrides = 1U << CAP_DAC_OVERRIDE | 1U << CAP_DAC_READ_SEARCH;
  capabilities[0].effective &= ~overrides;
  // Dropping them from the permitted set as well keeps the process from raising them again.
  capabilities[0].permitted &= ~overrides;
  syscall(SYS_capset, &header, capabilities);
}

void unlock(const fs::path& folder) {
  std::error_code ignored;
  // Must come before the listing, as a folder without read permission cannot be listed. Links are
  // passed over below, so nothing outside the folder is changed.
  fs::permissions(folder, fs::perms::owner_all, ignored);
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    if (!entry.is_symlink(ignored) && entry.is_directory(ignored)) unlock(entry);
  }
}

class Sandbox : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    root_ = temporary_ / "tramoui-XXXXXX";
    // mkdtemp() replaces the six X in place, so root_ holds the real name from here on.
    ASSERT_TRUE(mkdtemp(root_.data()));
    for (const char* folder : {"/home", "/tmp", "/run", "/scratch"}) {
      fs::create_directory(root_ + folder);
      fs::permissions(root_ + folder, fs::perms::owner_all);
    }
    setenv("HOME", (root_ + "/home").c_str(), 1);
    setenv("TMPDIR", (root_ + "/tmp").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("TRAMO_NETWORK_INTERFACE", "lo", 1);
    tramoui::test::reserveDiscoveryPort();
    // Never the user's own session bus, and so never their keychain.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + root_ + "/run/no-bus").c_str(), 1);
    // Without these, programs that follow the XDG rules fall back to folders under HOME, which is
    // in the sandbox.
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) unsetenv(name);
  }

  void OnTestEnd(const testing::TestInfo&) override {
    unlock(root_);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // Found once, before a test changes TMPDIR; otherwise the next sandbox would be sought inside
  // the one just removed.
  const fs::path temporary_ = fs::canonical(fs::temp_directory_path());
  std::string root_;
};

}  // namespace

int main(int argc, char** argv) {
  // Checked first, so a service process keeps the environment of the test that started it.
  if (argc > 1 && argv[1] == std::string_view(tramoui::test::kEncodingServiceMode)) {
    return tramoui::test::runEncodingService({argv + 2, argv + argc});
  }
  testing::InitGoogleMock(&argc, argv);
  obeyPermissions();
  testing::UnitTest::GetInstance()->listeners().Append(new Sandbox);
  return RUN_ALL_TESTS();
}
