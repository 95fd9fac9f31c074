#include <cerrno>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <tramoui/platform/descriptor.h>
#include <tramoui/platform/distributed_notification_center.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/log.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/private_directory.h>
#include <tramoui/platform/property_list.h>
#include <tramoui/platform/run_loop.h>

// Each process that observes has a mailbox: a datagram socket in the user's private runtime folder.
// Posting is sending to all of them, so no daemon is needed.
namespace tramoui::platform {
namespace {

constexpr char kMailboxExtension[] = "notices";
constexpr size_t kLargestNotice = size_t{64} * 1024;
constexpr timeval kPatience = {0, 250'000};

Descriptor newSocket() {
  return Descriptor(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
}

// `operation` is `bind` or `connect`.
template <class Operation>
bool attach(const Descriptor& socket, const std::string& path, Operation operation) {
  sockaddr_un address{AF_UNIX};
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return false;
  }
  path.copy(address.sun_path, path.size());
  return operation(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// A connection to each mailbox. Those that their processes have left behind are removed.
std::vector<Descriptor> connectToMailboxes(const std::string& folder) {
  std::vector<Descriptor> connections;
  for (const std::string& name : directoryContents(folder).value_or(Strings())) {
    if (pathExtension(name) != kMailboxExtension) continue;
    const std::string path = appendingPathComponent(folder, name);
    if (Descriptor socket = newSocket(); attach(socket, path, connect)) {
      connections.push_back(std::move(socket));
    } else if (errno == ECONNREFUSED) {
      unlink(path.c_str());
    }
  }
  return connections;
}

void readMailbox(const Descriptor& mailbox, NotificationCenter& arrivals) {
  std::string buffer(kLargestNotice, '\0');
  for (;;) {
    const ssize_t size = recv(mailbox.get(), buffer.data(), buffer.size(), 0);
    if (size < 0 && errno == EINTR) continue;
    if (size < 0) return;
    RunLoop::main().post([&arrivals, bytes = buffer.substr(0, size)] {
      const Value notice = parsePropertyList(bytes).value_or(Value());
      if (const std::string* name = notice["name"].string()) {
        arrivals.post(*name, nullptr, notice["userInfo"].as<Dictionary>());
      }
    });
  }
}

}  // namespace

DistributedNotificationCenter& DistributedNotificationCenter::defaultCenter() {
  static DistributedNotificationCenter center;
  return center;
}

void DistributedNotificationCenter::openMailbox() {
  const auto folder = privateRuntimeDirectory();
  if (!folder) return;
  connectToMailboxes(*folder);

  // It gets its final name only when it is ready, lest another process take it for left behind.
  const std::string path = appendingPathComponent(*folder, makeUUID().substr(0, 13));
  Descriptor mailbox = newSocket();
  if (!attach(mailbox, path, bind)) return;
  const std::string box = appendingPathExtension(path, kMailboxExtension);
  if (!moveItem(path, box)) return;
  try {
    std::thread(readMailbox, std::move(mailbox), std::ref(arrivals_)).detach();
  } catch (const std::system_error& failure) {
    // Without a thread to read it, this process hears nothing from the others, and goes on.
    logFormat("-[DistributedNotificationCenter openMailbox]: %s", failure.what());
    unlink(box.c_str());
  }
}

Observation DistributedNotificationCenter::addObserver(std::string_view name,
                                                       NotificationCenter::Callback callback) {
  static std::once_flag opened;
  std::call_once(opened, [this] { openMailbox(); });
  return arrivals_.addObserver(name, std::move(callback));
}

bool DistributedNotificationCenter::post(std::string_view name, const Dictionary& userInfo,
                                         Error* error) {
  const auto bytes =
      serializePropertyList(Dictionary{{"name", name}, {"userInfo", userInfo}}, error);
  if (!bytes) return false;
  if (bytes->size() > kLargestNotice) {
    return fail(error, {kSystemErrorDomain, EMSGSIZE, "The notification is too large."});
  }
  const auto folder = privateRuntimeDirectory(error);
  if (!folder) return false;
  for (const Descriptor& connection : connectToMailboxes(*folder)) {
    setsockopt(connection.get(), SOL_SOCKET, SO_SNDTIMEO, &kPatience, sizeof kPatience);
    send(connection.get(), bytes->data(), bytes->size(), MSG_NOSIGNAL);
  }
  return true;
}

}  // namespace tramoui::platform
