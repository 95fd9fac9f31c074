#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Text is UTF-8. Where a function decodes it, a byte that is not UTF-8 counts as U+FFFD.
namespace tramoui::platform {

using Strings = std::vector<std::string>;
using Data = std::vector<uint8_t>;
/// Takes bytes piece by piece; answers false once it takes no more.
using ByteSink = std::function<bool(std::string_view)>;
/// What a writer gathers before it hands a piece to a sink.
inline constexpr size_t kPieceSize = size_t{1} << 16;

/// A run of UTF-16 units.
struct TextRange {
  size_t location = 0;
  size_t length = 0;

  size_t end() const { return location + length; }
  bool operator==(const TextRange&) const = default;
};

/// `text` without ASCII white space at either end.
std::string_view trimmed(std::string_view text);
/// Every piece between separators, the empty ones too.
std::vector<std::string_view> split(std::string_view text, char separator);
std::string join(const Strings& pieces, std::string_view separator);
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);
std::string asciiLowercase(std::string_view text);
std::string asciiUppercase(std::string_view text);
bool equalsIgnoringASCIICase(std::string_view a, std::string_view b);
bool isASCII(std::string_view text);
bool isUTF8(std::string_view text);

/// Takes the first code point off `text`, which must not be empty.
char32_t takeCodePoint(std::string_view& text);
void appendCodePoint(std::string& text, char32_t codePoint);
std::u32string codePoints(std::string_view text);
/// Whether `codePoint` is a decimal digit of any script.
bool isDecimalDigit(char32_t codePoint);

size_t utf16Length(std::string_view text);
/// The characters that lie wholly inside `range`: a surrogate pair is never split.
std::string_view utf16Substring(std::string_view text, TextRange range);

/// The text in `bytes`: UTF-16 after a byte-order mark or with a zero in one of its first two
/// bytes; UTF-8 after a byte-order mark or where it holds a valid sequence of several bytes, with
/// U+FFFD for each malformed one; else Windows-1252. Nothing when the bytes are not text.
/// `replaced` gets the offsets in the text of the U+FFFD that stand for bytes that were no text.
std::optional<std::string> decodeText(std::string_view bytes,
                                      std::vector<size_t>* replaced = nullptr);
/// The same in `bytes` itself, which is copied only when it is not plain UTF-8. False, and `bytes`
/// as they were, when they are not text.
bool decodeTextInPlace(std::string& bytes);

/// Writes as %XX every byte but ASCII letters, digits, "-._~" and those in `keep`.
std::string percentEncode(std::string_view text, std::string_view keep = {});
/// A "%" that starts no escape stands for itself, and so does "%00".
std::string percentDecode(std::string_view text);

std::string base64Encode(const Data& data);
std::optional<Data> base64Decode(std::string_view text);

Data toData(std::string_view bytes);
std::string_view asBytes(const Data& data);

/// A copy of `text` that lives as long as the process. Meant for keys, which are few.
std::string_view intern(std::string_view text);

/// A new random identifier, such as "6F1C0B52-93D4-4E0A-8B77-2D1E5A9C3F40".
std::string makeUUID();

}  // namespace tramoui::platform
