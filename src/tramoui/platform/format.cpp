#include <algorithm>
#include <charconv>

#include <tramoui/platform/format.h>

namespace tramoui::platform {
namespace {

// Formats come from string tables, which must not be able to ask for a gigabyte of padding.
constexpr size_t kMaxFieldSize = 256;

struct Placeholder {
  size_t position = 0;  // From 1; 0 takes the next argument.
  std::string_view flags;
  size_t width = 0;
  std::optional<size_t> precision;
  char conversion = 0;

  bool hasFlag(char flag) const { return flags.find(flag) != flags.npos; }
  bool isOneOf(std::string_view conversions) const {
    return conversions.find(conversion) != conversions.npos;
  }
};

std::string_view takeAny(std::string_view& text, std::string_view characters) {
  const std::string_view taken = text.substr(0, text.find_first_not_of(characters));
  text.remove_prefix(taken.size());
  return taken;
}

size_t takeNumber(std::string_view& text) {
  return std::min<size_t>(leadingInteger(takeAny(text, "0123456789")), kMaxFieldSize);
}

// Takes what follows a "%".
std::optional<Placeholder> takePlaceholder(std::string_view& text) {
  Placeholder placeholder;
  std::string_view rest = text;
  if (const size_t position = takeNumber(rest); rest.starts_with('$')) {
    placeholder.position = position;
    text = rest.substr(1);
  }
  placeholder.flags = takeAny(text, "-+0");
  placeholder.width = takeNumber(text);
  if (text.starts_with('.')) placeholder.precision = takeNumber(text = text.substr(1));
  takeAny(text, "lhqz");
  if (text.empty()) return std::nullopt;
  placeholder.conversion = text.front();
  if (!placeholder.isOneOf("@sdiuxXfeg")) return std::nullopt;
  text.remove_prefix(1);
  return placeholder;
}

std::string digits(const Placeholder& placeholder, const Value& number) {
  char buffer[2 * kMaxFieldSize + 128];
  char* const limit = std::end(buffer);
  if (placeholder.isOneOf("feg")) {
    const auto style = placeholder.conversion == 'f'   ? std::chars_format::fixed
                       : placeholder.conversion == 'e' ? std::chars_format::scientific
                                                       : std::chars_format::general;
    const auto precision = static_cast<int>(placeholder.precision.value_or(6));
    return {buffer, std::to_chars(buffer, limit, number.as<double>(), style, precision).ptr};
  }
  const int base = placeholder.isOneOf("xX") ? 16 : 10;
  const std::string text(buffer,
                         number.as<double>() < 0
                             ? std::to_chars(buffer, limit, number.as<int64_t>(), base).ptr
                             : std::to_chars(buffer, limit, number.as<uint64_t>(), base).ptr);
  return placeholder.conversion == 'X' ? asciiUppercase(text) : text;
}

std::string render(const Placeholder& placeholder, const Value& value, std::string_view separator) {
  const bool numeric = value.isNumber() && !placeholder.isOneOf("@s");
  std::string text = numeric ? digits(placeholder, value) : value.description();
  if (value.isNumber()) text = replaceAll(text, ".", separator);
  if (numeric && placeholder.hasFlag('+') && !text.starts_with('-')) text.insert(0, 1, '+');
  if (placeholder.width == 0) return text;

  const size_t padding = placeholder.width - std::min(placeholder.width, utf16Length(text));
  if (placeholder.hasFlag('-')) return text.append(padding, ' ');
  if (!numeric || !placeholder.hasFlag('0')) return text.insert(0, padding, ' ');
  return text.insert(text.find_first_not_of("+-"), padding, '0');
}

}  // namespace

std::string formatValues(std::string_view format, std::span<const Value> arguments,
                         std::string_view decimalSeparator) {
  std::string result;
  size_t next = 0;
  for (size_t sign; (sign = format.find('%')) != format.npos;) {
    result += format.substr(0, sign);
    format.remove_prefix(sign + 1);

    std::string_view rest = format;
    if (const auto placeholder = takePlaceholder(rest)) {
      const size_t index = placeholder->position ? placeholder->position - 1 : next++;
      if (index < arguments.size()) {
        result += render(*placeholder, arguments[index], decimalSeparator);
        format = rest;
        continue;
      }
    }
    result += '%';
    if (format.starts_with('%')) format.remove_prefix(1);
  }
  result += format;
  return result;
}

}  // namespace tramoui::platform
