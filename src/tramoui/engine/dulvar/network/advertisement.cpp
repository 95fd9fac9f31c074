/*
 * Turns service descriptions into discovery packets and back, and checks what they say. A packet
 * is a signature, a message byte, four bytes of flags and then eight texts, each after a length
 * byte. `parse` and `serialize` walk the same table of fields and apply the same limits, so they
 * must change together.
 */
#include <algorithm>

#include <tramoui/engine/dulvar/network/advertisement.h>
#include <tramoui/engine/dulvar/network/network_utils.h>

namespace dulvar {
namespace {

// The magic number and the version.
constexpr std::string_view kSignature = "GVAD\x01";
// 5 + 1 + 4 = 10 bytes; with eight empty texts, the shortest packet that parses has 18.
constexpr size_t kHeaderSize = kSignature.size() + 1 + sizeof ServiceDescription::flags;

// The order on the wire; moving an entry changes the layout for both directions.
constexpr ustrel::CStringRef ServiceDescription::*kTexts[] = {
    &ServiceDescription::serviceType, &ServiceDescription::serviceKind,
    &ServiceDescription::serviceID,   &ServiceDescription::address,
    &ServiceDescription::hostName,    &ServiceDescription::hostID,
    &ServiceDescription::hostModel,   &ServiceDescription::hostServiceInfo,
};

bool isText(std::string_view bytes) {
  // Unsigned, because with a signed `char` the bytes of non-ASCII letters would be negative and
  // pass for controls.
  const auto isControl = [](unsigned char byte) { return byte < ' ' || byte == 0x7F; };
  return platform::isUTF8(bytes) && std::none_of(bytes.begin(), bytes.end(), isControl);
}

// The caller must make sure that `bytes` is not empty.
uint8_t takeByte(std::string_view& bytes) {
  const auto byte = static_cast<uint8_t>(bytes.front());
  bytes.remove_prefix(1);
  return byte;
}

}  // namespace

bool IAdvertisement::isValid() const {
  const ustrel::CURL place = url();
  return !serviceID.value_or("").empty() && CAddress::parse(place.host()) && place.port();
}

std::optional<Datagram> Datagram::parse(std::string_view bytes) {
  if (bytes.size() < kHeaderSize || bytes.size() > kMaxSize || !bytes.starts_with(kSignature)) {
    return std::nullopt;
  }
  bytes.remove_prefix(kSignature.size());
  Datagram datagram{static_cast<Message>(takeByte(bytes))};
  if (datagram.message < Message::Announcement || datagram.message > Message::Query) {
    return std::nullopt;
  }
  uint32_t& flags = datagram.service.flags;
  // Most significant byte first: 0, 0, 0, 12 gives 12, which is kBusy | kPasswordProtected.
  for (size_t i = 0; i < sizeof flags; ++i) flags = flags << 8 | takeByte(bytes);

  for (const auto field : kTexts) {
    if (bytes.empty()) return std::nullopt;
    const size_t length = takeByte(bytes);
    if (length > bytes.size() || !isText(bytes.substr(0, length))) return std::nullopt;
    // An empty text stays absent, so the two are not told apart after a round trip.
    if (length > 0) datagram.service.*field = bytes.substr(0, length);
    bytes.remove_prefix(length);
  }
  // Bytes left over after the last text make the whole packet invalid.
  return bytes.empty() ? std::optional(std::move(datagram)) : std::nullopt;
}

std::optional<std::string> Datagram::serialize() const {
  std::string bytes(kSignature);
  bytes += static_cast<char>(message);
  for (const int shift : {24, 16, 8, 0}) bytes += static_cast<char>(service.flags >> shift);
  for (const auto field : kTexts) {
    const std::string text = (service.*field).value_or("");
    if (text.size() > UINT8_MAX || !isText(text)) return std::nullopt;
    bytes += static_cast<char>(text.size()) + text;
  }
  // Texts that fit one by one can still be too much together: eight of 255 bytes would make 2058.
  return bytes.size() <= kMaxSize ? std::optional(std::move(bytes)) : std::nullopt;
}

std::optional<CDOHostService::Info> CDOHostService::parseHostServiceInfo(std::string_view text) {
  const auto fields = platform::split(text, ';');
  // Fields after the fourth are ignored; a fourth other than "0" or "1" voids the whole text.
  if (fields.size() < 4 || (fields[3] != "0" && fields[3] != "1")) return std::nullopt;
  return Info{std::string(fields[0]), std::string(fields[1]), std::string(fields[2]),
              fields[3] == "1"};
}

}  // namespace dulvar
