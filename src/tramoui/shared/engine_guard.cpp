#include <mutex>
#include <unordered_set>

#include <tramoui/platform/files.h>
#include <tramoui/shared/engine_guard.h>

namespace tramoui {

using namespace platform;

namespace {

constexpr size_t kMaxRemembered = 4096;

// A source that does not open fails every getter that reads it, each in the same words. Its
// failure is logged once for each state of its file, so that a file that changes and fails again
// is logged again.
bool wasLogged(const ustrel::CException& exception) {
  const std::string& subject = exception.getSubject();
  if (subject.empty()) return false;
  std::string key = subject + '\n' + exception.getMessage();
  if (const auto status = fileStatus(subject)) {
    key += formatString("\n%d %d", status->size, status->modifiedNanoseconds);
  }
  static std::mutex mutex;
  static auto& logged = *new std::unordered_set<std::string>;
  const std::scoped_lock lock(mutex);
  if (logged.size() >= kMaxRemembered) logged.clear();
  return !logged.insert(std::move(key)).second;
}

}  // namespace

void Caller::logFailure(const ustrel::CException& exception) const {
  if (wasLogged(exception)) return;
  logFormat(
      isClassOperation ? "exception caught in +[%@ %@]: %s" : "exception caught in -[%@ %@]: %s",
      objectClass.name(), operation, exception.getMessage());
}

}  // namespace tramoui
