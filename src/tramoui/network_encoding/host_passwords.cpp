/*
 * Looks up, stores and removes host passwords in the keychain, with a table of recent answers in
 * front of it that find fills and store clears for the host concerned.
 */
#include <tramoui/network_encoding/host_passwords.h>
#include <tramoui/platform/run_loop.h>

namespace tramoui {

using namespace platform;

namespace {

// Seconds until a change that another application made is seen.
constexpr double kMemory = 60;

struct Answer {
  // Empty when the keychain had no password, which is remembered like any other answer.
  std::optional<std::string> password;
  double time;
};

std::map<std::string, Answer>& answers() {
  // Never deleted, so it remains usable while the program's static objects are destroyed.
  static auto& answers = *new std::map<std::string, Answer>;
  return answers;
}

}  // namespace

std::optional<std::string> HostPasswords::find(const std::string& hostID) {
  const RunLoop& clock = RunLoop::main();
  const auto known = answers().find(hostID);
  // An answer from second 100 serves until just before second 160; then the keychain is asked
  // again.
  if (known != answers().end() && clock.now() - known->second.time < kMemory) {
    return known->second.password;
  }
  auto password = Keychain::shared()->password(itemForHost(hostID));
  answers()[hostID] = {password, clock.now()};
  return password;
}

bool HostPasswords::store(const std::string& hostID, const std::optional<std::string>& password) {
  // Forgotten whether or not the keychain takes the change, so the next find reads what is really
  // there.
  answers().erase(hostID);
  const auto keychain = Keychain::shared();
  return password ? keychain->setPassword(itemForHost(hostID), *password)
                  : keychain->removePassword(itemForHost(hostID));
}

void HostPasswords::forgetAnswers() {
  answers().clear();
}

}  // namespace tramoui
