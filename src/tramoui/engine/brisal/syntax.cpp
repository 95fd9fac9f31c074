/*
 * Turns caption text into lines, numbers, times and colors, writes colors back as hexadecimal, and
 * throws for a line that does not fit. The parsers answer an empty optional or an invalid time
 * rather than throw, which leaves the message and the line number to the caller. Decimal numbers
 * all pass through `parseDigits`, and a parsed color is packed as 0xRRGGBBAA until `colorOf`
 * spreads it into fractions.
 */
#include <algorithm>
#include <charconv>
#include <cmath>

#include <tramoui/engine/brisal/syntax.h>
#include <tramoui/platform/format.h>
#include <tramoui/platform/text.h>

namespace brisal {
namespace {

// Even the largest value of this length times 3600 is about 3.6e18, below the 9.2e18 that an
// `int64_t` holds.
constexpr size_t kMaxDigits = 15;
constexpr size_t kMaxDecimals = 9;

constexpr std::pair<std::string_view, uint32_t> kNamedColors[] = {
    {"transparent", 0x00000000}, {"black", 0x000000FF},  {"silver", 0xC0C0C0FF},
    {"gray", 0x808080FF},        {"white", 0xFFFFFFFF},  {"maroon", 0x800000FF},
    {"red", 0xFF0000FF},         {"purple", 0x800080FF}, {"fuchsia", 0xFF00FFFF},
    {"magenta", 0xFF00FFFF},     {"green", 0x008000FF},  {"lime", 0x00FF00FF},
    {"olive", 0x808000FF},       {"yellow", 0xFFFF00FF}, {"navy", 0x000080FF},
    {"blue", 0x0000FFFF},        {"teal", 0x008080FF},   {"aqua", 0x00FFFFFF},
    {"cyan", 0x00FFFFFF},
};

Color colorOf(uint32_t rgba) {
  const auto component = [rgba](int shift) { return (rgba >> shift & 0xFF) / 255.0; };
  return {component(24), component(16), component(8), component(0)};
}

std::optional<Color> parseHexadecimalColor(std::string_view digits) {
  uint32_t value = 0;
  const char* end = digits.data() + digits.size();
  // The length also bounds the value: eight digits fill 32 bits exactly, so the conversion cannot
  // overflow. A character that is no digit stops `from_chars` short of `end`.
  if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
  if (std::from_chars(digits.data(), end, value, 16).ptr != end) return std::nullopt;
  return colorOf(digits.size() == 6 ? value << 8 | 0xFF : value);
}

std::optional<Color> parseComponents(std::string_view list) {
  const auto components = platform::split(list, ',');
  if (components.size() != 3 && components.size() != 4) return std::nullopt;
  uint32_t value = 0;
  for (const std::string_view component : components) {
    const auto number = parseDigits(platform::trimmed(component));
    if (!number || *number > 0xFF) return std::nullopt;
    // Each component moves the earlier ones up a byte: 255, 128 and 0 give 0xFF8000. Alpha counts
    // to 255 as well, so "rgba(255,0,0,1)" is almost transparent.
    value = value << 8 | static_cast<uint32_t>(*number);
  }
  return colorOf(components.size() == 3 ? value << 8 | 0xFF : value);
}

bool isDigits(std::string_view text) {
  // `all_of` holds for empty text, hence the separate test.
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void refuseLine(size_t line, std::string_view problem) {
  throw ustrel::CException(platform::formatString("line %d: %@", line, problem),
                           ustrel::CException::Type::BadInput);
}

void refuseLine(size_t line, std::string_view expected, std::string_view found) {
  constexpr size_t kShownLength = 40;
  const std::string_view text = platform::trimmed(found);
  std::string shown(platform::utf16Substring(text, {0, kShownLength}));
  if (shown.size() < text.size()) shown += "…";
  refuseLine(line, shown.empty()
                       ? platform::formatString("expected %@, found nothing", expected)
                       : platform::formatString("expected %@, found “%@”", expected, shown));
}

std::vector<std::string_view> splitLines(std::string_view document) {
  // A single line feed anywhere makes it the separator, and carriage returns are then only
  // stripped from the ends of lines. Without one, each carriage return ends a line.
  const bool hasLineFeeds = document.find('\n') != document.npos;
  auto lines = platform::split(document, hasLineFeeds ? '\n' : '\r');
  for (std::string_view& line : lines) {
    while (line.ends_with('\r')) line.remove_suffix(1);
  }
  return lines;
}

std::optional<int64_t> parseDigits(std::string_view text) {
  return isDigits(text) && text.size() <= kMaxDigits ? platform::parseInteger(text) : std::nullopt;
}

MediaTime parseDecimal(std::string_view text) {
  const size_t point = text.find('.');
  const auto whole = parseDigits(text.substr(0, point));
  if (!whole) return {};
  if (point == text.npos) return {*whole, 1};
  if (!isDigits(text.substr(point + 1))) return {};

  // Digits past the ninth are cut, not rounded. For "12.5" the scale becomes 10 and the result
  // 12/1 + 5/10.
  const std::string_view decimals = text.substr(point + 1, kMaxDecimals);
  int64_t scale = 1;
  for (size_t i = 0; i < decimals.size(); ++i) scale *= 10;
  return MediaTime(*whole, 1) + MediaTime(parseDigits(decimals).value_or(0), scale);
}

std::optional<Color> parseColor(std::string_view text) {
  const std::string color = platform::asciiLowercase(platform::trimmed(text));
  if (color.starts_with('#')) return parseHexadecimalColor(std::string_view(color).substr(1));
  if ((color.starts_with("rgb(") || color.starts_with("rgba(")) && color.ends_with(')')) {
    // For "rgb(1,2,3)" `first` is 4 and the length 10 - 4 - 1 = 5, which leaves "1,2,3".
    const size_t first = color.find('(') + 1;
    return parseComponents(std::string_view(color).substr(first, color.size() - first - 1));
  }
  for (const auto& [name, rgba] : kNamedColors) {
    if (color == name) return colorOf(rgba);
  }
  return std::nullopt;
}

std::string hexadecimalColor(const Color& color) {
  const auto byte = [](double component) {
    // Rounding brings the k / 255 of `colorOf` back to k. A component of 0.5 gives 127.5, which
    // rounds to 128 and prints "80".
    return platform::formatString("%02x", platform::saturate<uint8_t>(std::round(component * 255)));
  };
  return "#" + byte(color.red) + byte(color.green) + byte(color.blue) +
         (color.alpha == 1 ? "" : byte(color.alpha));
}

}  // namespace brisal
