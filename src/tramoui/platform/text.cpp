/*
 * Scans, converts and encodes text that is held as UTF-8 bytes. The decoding loops rest on
 * takeSequence, which takes one sequence off the front of a view, while withoutLeadingASCII lets
 * scans of long input skip plain stretches first. decodeText picks an encoding from the leading
 * bytes and then from what those scans find; decodeTextInPlace calls it only when the bytes cannot
 * stay as they are. Nothing is kept between calls except the table in intern, which threads share
 * under a mutex.
 */
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>
#include <unordered_set>

#include <sys/random.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <tramoui/platform/text.h>

namespace tramoui::platform {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr std::string_view kEncodedReplacement = "\xEF\xBF\xBD";
constexpr std::string_view kWhiteSpace = " \t\r\n\f\v";
constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr std::string_view kBase64Digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Folds ASCII only, whatever the locale: bytes from 0x80 up pass unchanged, so UTF-8 sequences
// survive a change of case.
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

void appendHex(std::string& text, uint8_t byte) {
  text += kHexDigits[byte >> 4];
  text += kHexDigits[byte & 15];
}

// Negative for a malformed sequence.
UChar32 takeSequence(std::string_view& text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  // The cap keeps the cast in range for text of any size, and no sequence is longer.
  const auto available = static_cast<int32_t>(std::min<size_t>(text.size(), U8_MAX_LENGTH));
  int32_t length = 0;
  UChar32 codePoint = 0;
  // Reads the first byte without a check, so `text` must not be empty. It moves `length` on by at
  // least one byte even when the sequence is malformed, which is what ends the callers' loops.
  U8_NEXT(bytes, length, available, codePoint);
  text.remove_prefix(length);
  return codePoint;
}

// Eight bytes at a time: most of what is read here is megabytes of ASCII.
std::string_view withoutLeadingASCII(std::string_view text) {
  for (uint64_t word = 0; text.size() >= sizeof word; text.remove_prefix(sizeof word)) {
    std::memcpy(&word, text.data(), sizeof word);
    // A high bit in any of the eight bytes stops the fast loop with the word still in place; the
    // loop below then finds the exact byte.
    if (word & 0x8080'8080'8080'8080) break;
  }
  while (!text.empty() && U8_IS_SINGLE(text.front())) text.remove_prefix(1);
  return text;
}

std::string convert(std::string_view bytes, const char* encoding) {
  std::string text;
  // The length is an int32_t here, so callers must refuse longer input first, as decodeText does.
  return icu::UnicodeString(bytes.data(), static_cast<int32_t>(bytes.size()), encoding)
      .toUTF8String(text);
}

// Whether `bytes` holds a valid UTF-8 sequence of several bytes, which a one-byte code page
// hardly ever makes.
bool hasMultibyteSequence(std::string_view bytes) {
  while (!(bytes = withoutLeadingASCII(bytes)).empty()) {
    // The byte in front is not ASCII, so a valid result must be a sequence of several bytes. A
    // malformed one is dropped and the search goes on.
    if (takeSequence(bytes) >= 0) return true;
  }
  return false;
}

// UTF-8 in which each malformed sequence becomes U+FFFD; `offsets` gets where each one went.
std::string withReplacements(std::string_view bytes, std::vector<size_t>& offsets) {
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    const std::string_view rest = withoutLeadingASCII(bytes);
    text.append(bytes.substr(0, bytes.size() - rest.size()));
    bytes = rest;
    if (bytes.empty()) break;
    const std::string_view sequence = bytes;
    if (takeSequence(bytes) >= 0) {
      text.append(sequence.substr(0, sequence.size() - bytes.size()));
    } else {
      // Taken before the append, and counted in the output, where a replacement fills three bytes:
      // "a\xFF" "b\xFF" gives offsets 1 and 5.
      offsets.push_back(text.size());
      text.append(kEncodedReplacement);
    }
  }
  return text;
}

}  // namespace

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == text.npos) return text.substr(text.size());
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  // The pieces are views into `text` and live no longer than its bytes. "a,,b" gives "a", "" and
  // "b"; an empty text gives one empty piece.
  for (size_t end; (end = text.find(separator)) != text.npos; text.remove_prefix(end + 1)) {
    pieces.push_back(text.substr(0, end));
  }
  pieces.push_back(text);
  return pieces;
}

std::string join(const Strings& pieces, std::string_view separator) {
  std::string text;
  for (const std::string& piece : pieces) {
    // Compares addresses, not contents, so a later piece equal to the first still gets its
    // separator.
    if (&piece != &pieces.front()) text += separator;
    text += piece;
  }
  return text;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  // An empty `from` would match at 0 forever. What was put in is not searched again, so replacing
  // "a" by "aa" ends.
  for (size_t at; !from.empty() && (at = text.find(from)) != text.npos;) {
    result.append(text.substr(0, at)).append(to);
    text.remove_prefix(at + from.size());
  }
  result += text;
  return result;
}

std::string asciiLowercase(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), lower);
  return result;
}

std::string asciiUppercase(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), upper);
  return result;
}

bool equalsIgnoringASCIICase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, lower, lower);
}

bool isASCII(std::string_view text) {
  return withoutLeadingASCII(text).empty();
}

bool isUTF8(std::string_view text) {
  while (!(text = withoutLeadingASCII(text)).empty()) {
    if (takeSequence(text) < 0) return false;
  }
  return true;
}

char32_t takeCodePoint(std::string_view& text) {
  const UChar32 codePoint = takeSequence(text);
  return codePoint < 0 ? kReplacementCharacter : static_cast<char32_t>(codePoint);
}

void appendCodePoint(std::string& text, char32_t codePoint) {
  // These values have no UTF-8 form, and the macro below does not check for them.
  if (codePoint > UCHAR_MAX_VALUE || U_IS_SURROGATE(codePoint)) codePoint = kReplacementCharacter;
  char bytes[U8_MAX_LENGTH];
  size_t length = 0;
  U8_APPEND_UNSAFE(bytes, length, codePoint);
  text.append(bytes, length);
}

std::u32string codePoints(std::string_view text) {
  std::u32string result;
  while (!text.empty()) result += takeCodePoint(text);
  return result;
}

bool isDecimalDigit(char32_t codePoint) {
  return u_isdigit(static_cast<UChar32>(codePoint));
}

size_t utf16Length(std::string_view text) {
  size_t length = 0;
  while (!text.empty()) length += U16_LENGTH(takeCodePoint(text));
  return length;
}

std::string_view utf16Substring(std::string_view text, TextRange range) {
  size_t units = 0;
  while (!text.empty() && units < range.location) units += U16_LENGTH(takeCodePoint(text));
  size_t bytes = 0;
  for (std::string_view rest = text; !rest.empty(); bytes = text.size() - rest.size()) {
    units += U16_LENGTH(takeCodePoint(rest));
    // Subtracting cannot wrap, because the first loop left `units` at or past the location, and it
    // avoids the overflow that adding location and length could cause. In "a😀b", {1, 2} gives the
    // emoji; {2, 1} starts inside it, skips it whole and gives nothing.
    if (units - range.location > range.length) break;
  }
  return text.substr(0, bytes);
}

std::optional<std::string> decodeText(std::string_view bytes, std::vector<size_t>* replaced) {
  if (bytes.size() > INT32_MAX) return std::nullopt;
  std::vector<size_t> offsets;
  std::string text;
  // Without a mark, one zero in the first two bytes suggests a UTF-16 character below U+0100:
  // "A\0" is little-endian, "\0A" big-endian. This comes before the UTF-8 test, which such bytes
  // can pass.
  const bool isUTF16 = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
                       (bytes.size() >= 2 && (bytes[0] == 0) != (bytes[1] == 0));
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    text = withReplacements(bytes.substr(3), offsets);
  } else if (isUTF16) {
    const bool hasMark = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
    text = convert(bytes, hasMark ? "UTF-16" : bytes[0] == 0 ? "UTF-16BE" : "UTF-16LE");
    // The converter marks what it replaced only with U+FFFD itself.
    for (size_t at = 0; (at = text.find(kEncodedReplacement, at)) != text.npos; ++at) {
      offsets.push_back(at);
    }
  } else if (isUTF8(bytes)) {
    text = bytes;
  } else if (hasMultibyteSequence(bytes)) {
    // Some bytes are malformed, but a valid longer sequence speaks for damaged UTF-8 rather than a
    // one-byte code page.
    text = withReplacements(bytes, offsets);
  } else {
    // "caf\xE9" ends here: its last byte starts a sequence that never completes, so it is read as
    // "é".
    text = convert(bytes, "windows-1252");
  }
  // Tested after the conversion, since UTF-16 input has zero bytes of its own. `replaced` is left
  // alone on this path.
  if (text.find('\0') != text.npos) return std::nullopt;
  if (replaced) *replaced = std::move(offsets);
  return text;
}

bool decodeTextInPlace(std::string& bytes) {
  // Under these conditions decodeText would return the same bytes. A zero byte must go through it,
  // as it may mean UTF-16 or no text at all.
  if (bytes.size() <= INT32_MAX && !bytes.starts_with("\xEF\xBB\xBF") &&
      bytes.find('\0') == bytes.npos && isUTF8(bytes)) {
    return true;
  }
  auto text = decodeText(bytes);
  if (text) bytes = std::move(*text);
  return text.has_value();
}

std::string percentEncode(std::string_view text, std::string_view keep) {
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    const bool unreserved = (lower(c) >= 'a' && lower(c) <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved || keep.find(c) != keep.npos) {
      result += c;
    } else {
      // The byte parameter turns a negative char into 0 to 255, so "é" becomes "%C3%A9".
      appendHex(result += '%', c);
    }
  }
  return result;
}

std::string percentDecode(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t sign; (sign = text.find('%')) != text.npos && sign + 2 < text.size();) {
    const size_t high = kHexDigits.find(upper(text[sign + 1]));
    const size_t low = kHexDigits.find(upper(text[sign + 2]));
    const bool isEscape = high != text.npos && low != text.npos && (high | low) != 0;
    result.append(text.substr(0, sign)) += isEscape ? static_cast<char>(high << 4 | low) : '%';
    // After a "%" that starts no escape, only the sign is passed over, since the next character
    // may start one: "%%41" gives "%A".
    text.remove_prefix(sign + (isEscape ? 3 : 1));
  }
  result += text;
  return result;
}

std::string base64Encode(const Data& data) {
  std::string text;
  for (size_t i = 0; i < data.size(); i += 3) {
    const size_t count = std::min<size_t>(3, data.size() - i);
    uint32_t group = 0;
    for (size_t k = 0; k < count; ++k) group |= uint32_t{data[i + k]} << (16 - 8 * k);
    for (size_t k = 0; k < 4; ++k) {
      // `count` bytes fill `count` + 1 digits and "=" pads the rest: the single byte 0x4D gives
      // 19, 16 and so "TQ==".
      text += k <= count ? kBase64Digits[group >> (18 - 6 * k) & 63] : '=';
    }
  }
  return text;
}

std::optional<Data> base64Decode(std::string_view text) {
  Data data;
  uint32_t pending = 0;
  int bits = 0;
  bool padded = false;
  for (const char c : text) {
    padded |= c == '=';
    if (c == '=' || kWhiteSpace.find(c) != text.npos) continue;
    const size_t digit = kBase64Digits.find(c);
    if (digit == text.npos || padded) return std::nullopt;
    pending = pending << 6 | digit;
    // `bits` counts the bits not yet written and runs 6, 4, 2, 0 through a group of four digits.
    // Older bits stay in `pending` above them, hence the mask.
    if ((bits += 6) >= 8) data.push_back(pending >> (bits -= 8) & 0xFF);
  }
  // Six bits left mean a lone last digit, too little for a byte. Two or four left over are
  // dropped, so missing padding is accepted.
  if (bits == 6) return std::nullopt;
  return data;
}

Data toData(std::string_view bytes) {
  return {bytes.begin(), bytes.end()};
}

std::string_view asBytes(const Data& data) {
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

std::string_view intern(std::string_view text) {
  // With the transparent equality, this lets a view be looked up without building a string first.
  struct Hash : std::hash<std::string_view> {
    using is_transparent = void;
  };
  static std::mutex mutex;
  // Never destroyed, so the views stay valid even while the process exits. The set may rehash as
  // it grows, but its elements do not move.
  static auto& texts = *new std::unordered_set<std::string, Hash, std::equal_to<>>;
  const std::lock_guard lock(mutex);
  const auto found = texts.find(text);
  return found != texts.end() ? *found : *texts.emplace(text).first;
}

std::string makeUUID() {
  // From the kernel's generator in one call: std::random_device takes a hardware instruction for
  // every four bytes, which a virtual machine may have retry for tens of microseconds.
  std::array<uint8_t, 16> bytes{};
  for (size_t got = 0; got < bytes.size();) {
    const ssize_t read = getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (read > 0) {
      got += static_cast<size_t>(read);
    } else if (errno != EINTR) {
      // For any other error, the bytes still missing come from the library's generator, which also
      // ends the outer loop.
      std::random_device random;
      for (; got < bytes.size(); ++got) bytes[got] = static_cast<uint8_t>(random());
    }
  }
  // Bytes 6 and 8 carry the version (4, random) and the variant.
  bytes[6] = (bytes[6] & 0x0F) | 0x40;
  // Keeps the low six bits and sets the top two to 10, so 0xFF becomes 0xBF and the fourth group
  // starts with 8, 9, A or B.
  bytes[8] = (bytes[8] & 0x3F) | 0x80;
  std::string text;
  text.reserve(36);  // Identifiers last as long as what they name.
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    appendHex(text, bytes[i]);
  }
  return text;
}

}  // namespace tramoui::platform
