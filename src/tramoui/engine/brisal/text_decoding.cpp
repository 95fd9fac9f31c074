#include <algorithm>
#include <array>

#include <tramoui/engine/brisal/syntax.h>
#include <tramoui/engine/brisal/text_decoding.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/text.h>

namespace brisal {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::string_view kUTF8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kEncodedReplacement = "\xEF\xBF\xBD";

// Windows-1252 from 0x80 to 0x9F; the rest of its upper half is Latin-1. The five holes keep the
// control characters of their numbers.
constexpr std::array<char16_t, 32> kWindows1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

/// Builds the text, and remembers where it put replacements.
class Builder {
 public:
  void append(char32_t codePoint, bool isReplacement = false) {
    if (isReplacement) replacements_.push_back(text_.size());
    platform::appendCodePoint(text_, codePoint);
  }
  void appendASCII(std::string_view run) { text_ += run; }

  DecodedText finish() && {
    if (text_.find('\0') != text_.npos) {
      throw ustrel::CException("the file holds no text", ustrel::CException::Type::BadInput);
    }
    // Lines end as `splitLines` ends them.
    const char end = text_.find('\n') != text_.npos ? '\n' : '\r';
    DecodedText decoded{std::move(text_), {}};
    size_t line = 1;
    size_t counted = 0;
    for (const size_t offset : replacements_) {
      line += std::count(decoded.text.begin() + counted, decoded.text.begin() + offset, end);
      counted = offset;
      if (decoded.replacedLines.empty() || decoded.replacedLines.back() != line) {
        decoded.replacedLines.push_back(line);
      }
    }
    return decoded;
  }

 private:
  std::string text_;
  std::vector<size_t> replacements_;
};

// Whether the code point that `takeCodePoint` answered was really in the bytes it took.
bool isValid(char32_t codePoint, std::string_view taken) {
  return codePoint != kReplacement || taken == kEncodedReplacement;
}

bool hasValidSequence(std::string_view bytes) {
  while (!bytes.empty()) {
    if (static_cast<unsigned char>(bytes.front()) < 0x80) {
      bytes.remove_prefix(1);
      continue;
    }
    const std::string_view before = bytes;
    const char32_t codePoint = platform::takeCodePoint(bytes);
    if (isValid(codePoint, before.substr(0, before.size() - bytes.size()))) return true;
  }
  return false;
}

DecodedText fromUTF8(std::string_view bytes) {
  Builder builder;
  while (!bytes.empty()) {
    const size_t ascii =
        std::ranges::find_if(bytes, [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) -
        bytes.begin();
    builder.appendASCII(bytes.substr(0, ascii));
    bytes.remove_prefix(ascii);
    if (bytes.empty()) break;
    const std::string_view before = bytes;
    const char32_t codePoint = platform::takeCodePoint(bytes);
    builder.append(codePoint, !isValid(codePoint, before.substr(0, before.size() - bytes.size())));
  }
  return std::move(builder).finish();
}

DecodedText fromWindows1252(std::string_view bytes) {
  Builder builder;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    builder.append(byte >= 0x80 && byte < 0xA0 ? kWindows1252[byte - 0x80] : byte);
  }
  return std::move(builder).finish();
}

DecodedText fromUTF16(std::string_view bytes, bool isBigEndian) {
  Builder builder;
  const auto unitAt = [&](size_t i) -> char32_t {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return isBigEndian ? first << 8 | second : second << 8 | first;
  };
  size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t unit = unitAt(i);
    const bool isLead = unit >= 0xD800 && unit < 0xDC00;
    const char32_t trail = isLead && i + 3 < bytes.size() ? unitAt(i + 2) : 0;
    if (trail >= 0xDC00 && trail < 0xE000) {
      builder.append(0x10000 + ((unit - 0xD800) << 10) + (trail - 0xDC00));
      i += 2;
    } else {
      const bool isSurrogate = unit >= 0xD800 && unit < 0xE000;
      builder.append(isSurrogate ? kReplacement : unit, isSurrogate);
    }
  }
  if (i < bytes.size()) builder.append(kReplacement, true);
  return std::move(builder).finish();
}

}  // namespace

DecodedText decodeText(std::string_view bytes) {
  if (bytes.starts_with(kUTF8Mark)) return fromUTF8(bytes.substr(kUTF8Mark.size()));
  if (bytes.starts_with("\xFF\xFE")) return fromUTF16(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return fromUTF16(bytes.substr(2), true);
  if (bytes.size() >= 2 && (bytes[0] == 0) != (bytes[1] == 0)) {
    return fromUTF16(bytes, bytes[0] == 0);
  }
  const bool isLegacy = !platform::isUTF8(bytes) && !hasValidSequence(bytes);
  return isLegacy ? fromWindows1252(bytes) : fromUTF8(bytes);
}

DecodedText readTextFile(const std::string& path) {
  platform::Error error;
  const auto bytes = platform::readFile(path, &error);
  if (!bytes) throw ustrel::CException(error, ustrel::CException::Type::File);
  return decodeText(*bytes);
}

}  // namespace brisal
