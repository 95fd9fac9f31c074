/*
 * Asks a service short questions over TCP, each with one request line and an answer of a status
 * line and perhaps a body. `connect` must succeed before `ask`, on which the public questions
 * rest. The socket does not block; an Exchange waits for it with `poll` and holds each connection
 * attempt or question to one deadline. Failures of the system leave as exceptions with their
 * `errno` code.
 */
#include <cerrno>
#include <chrono>
#include <system_error>

#include <netinet/in.h>
#include <poll.h>

#include <tramoui/engine/dulvar/network/generic_client.h>
#include <tramoui/engine/dulvar/network/network_utils.h>
#include <tramoui/platform/localization.h>
#include <tramoui/platform/xml.h>

namespace dulvar {
namespace {

using ustrel::CException;

constexpr size_t kLongestStatusLine = 32;
constexpr size_t kLongestVerdict = 256;
constexpr size_t kLongestLog = size_t{32} << 20;

[[noreturn]] void failWith(int code) {
  throw CException("the service cannot be reached: " + std::generic_category().message(code),
                   CException::Type::General, code);
}

[[noreturn]] void refuseAnswer() {
  throw CException("the service's answer makes no sense", CException::Type::BadInput);
}

// Steps on a socket that share one deadline, so that a trickle of bytes cannot put it off.
class Exchange {
 public:
  Exchange(int socket, double timeout) : socket_(socket), deadline_(now() + timeout) {}

  // The time left is worked out anew on each pass, so an interrupted `poll` does not extend it. An
  // error on the socket also ends the wait, and the call that follows reports it.
  void await(short event) const {
    for (pollfd waiting{socket_, event};;) {
      const int milliseconds = platform::saturate<int>((deadline_ - now()) * 1000);
      if (milliseconds <= 0) failWith(ETIMEDOUT);
      if (poll(&waiting, 1, milliseconds) > 0) return;
    }
  }

  void write(std::string_view bytes) const {
    while (!bytes.empty()) {
      await(POLLOUT);
      // `send` may take only part of the bytes. MSG_NOSIGNAL turns a closed connection into an
      // error instead of a SIGPIPE that could end the process.
      bytes.remove_prefix(moved(send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL)));
    }
  }

  // Returns exactly `size` bytes or throws; for 0 it returns at once without waiting.
  std::string read(size_t size) const {
    std::string bytes;
    for (char block[16384]; bytes.size() < size;) {
      await(POLLIN);
      bytes.append(block,
                   moved(recv(socket_, block, std::min(sizeof block, size - bytes.size()), 0)));
    }
    return bytes;
  }

  // Goes byte by byte so as not to swallow the start of the body. A line of 32 characters still
  // passes; a 33rd is refused.
  std::string readLine() const {
    std::string line;
    for (std::string byte; (byte = read(1)) != "\n"; line += byte) {
      if (line.size() == kLongestStatusLine) refuseAnswer();
    }
    return line;
  }

 private:
  static double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }

  // Answers 0 when the call should be tried again after another wait. A count of 0 from the system
  // means that the other side has closed.
  static size_t moved(ssize_t count) {
    if (count > 0) return count;
    if (count == 0) failWith(ECONNRESET);
    if (errno != EAGAIN && errno != EINTR) failWith(errno);
    return 0;
  }

  int socket_;
  double deadline_;
};

}  // namespace

ustrel::CSharedObjectRef<CDOGenericClient> CDOGenericClient::New(std::string name, double timeout) {
  return ustrel::makeRef<CDOGenericClient>(std::move(name), timeout);
}

void CDOGenericClient::connect(const ustrel::CURL& address, const ustrel::CStringRef& accessKey) {
  // Comes first, so a failed attempt leaves the client unconnected rather than on its old service.
  disconnect();
  const auto host = CAddress::parse(address.host());
  const int port = address.port().value_or(0);
  if (!host || port < 1 || port > UINT16_MAX) failWith(EDESTADDRREQ);

  Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  const sockaddr_in place{AF_INET, htons(port), {host->networkOrder}};
  if (!socket) failWith(errno);
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&place), sizeof place) != 0) {
    // A socket that does not block usually reports EINPROGRESS here. It becomes writable once the
    // attempt is over, whether or not it succeeded, and SO_ERROR then tells which.
    if (errno != EINPROGRESS) failWith(errno);
    Exchange(socket.get(), timeout_).await(POLLOUT);
    int code = 0;
    socklen_t size = sizeof code;
    getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &code, &size);
    if (code != 0) failWith(code);
  }
  socket_ = std::move(socket);
  accessKey_ = accessKey.value_or("");
}

std::optional<std::string> CDOGenericClient::ask(std::string_view request, size_t longestAnswer) {
  using platform::percentEncode;
  if (!socket_) failWith(ENOTCONN);
  const Exchange exchange(socket_.get(), timeout_);
  // Name and key are percent-encoded, so that a space or line break in them cannot split the
  // request.
  exchange.write(platform::formatString("GVP/1 %s host=%s name=%s key=%s\n", request,
                                        CNetworkUtils::getHostUUID().value_or(""),
                                        percentEncode(name_), percentEncode(accessKey_)));
  const std::string status = exchange.readLine();
  if (status == "NO") return std::nullopt;
  // For "OK 7" the next 7 bytes are the body, such as "trusted".
  const auto size =
      status.starts_with("OK ") ? platform::parseUnsigned(status.substr(3)) : std::nullopt;
  // Checked before the body is read, so the service cannot make the client gather more than the
  // question allows.
  if (!size || *size > longestAnswer) refuseAnswer();
  return exchange.read(*size);
}

bool CDOGenericClient::isConnectionTrusted() {
  // A refusal is an empty optional, which equals no text and so gives false.
  return ask("TRUST", kLongestVerdict) == "trusted";
}

std::string CDOGenericClient::getLog() {
  if (auto log = ask("LOG", kLongestLog)) return std::move(*log);
  throw CException("the service refuses to show its log", CException::Type::NotAllowed);
}

std::string CDulvarLogger::logErrorDataAsString(LogError error) {
  platform::XMLElement logs("logs");
  // Has the same "logs" root as a real log, so a reader can handle both alike.
  logs.addChild("error").addText(platform::localizedString(
      error == LogError::NotRunning ? "ServiceLogNotRunningMsg" : "ServiceLogUnreadableMsg"));
  return logs.toString();
}

}  // namespace dulvar
