/*
 * Converts between text and numbers with std::from_chars and std::to_chars, which ignore the
 * process's locale; the parse functions demand that the whole text is a number, while the leading
 * ones take what stands at its start.
 */
#include <charconv>

#include <tramoui/platform/numeric.h>
#include <tramoui/platform/text.h>

namespace tramoui::platform {
namespace {

// from_chars accepts no plus sign. "+-5" is left whole so that it fails instead of reading as -5.
std::string_view withoutPlus(std::string_view text) {
  return text.starts_with('+') && !text.starts_with("+-") ? text.substr(1) : text;
}

template <class Number>
std::optional<Number> parseWhole(std::string_view text) {
  text = withoutPlus(text);
  Number number{};
  const auto [end, failure] = std::from_chars(text.begin(), text.end(), number);
  if (failure != std::errc() || end != text.end()) return std::nullopt;
  return number;
}

}  // namespace

std::optional<int64_t> parseInteger(std::string_view text) {
  return parseWhole<int64_t>(text);
}

std::optional<uint64_t> parseUnsigned(std::string_view text) {
  return parseWhole<uint64_t>(text);
}

std::optional<double> parseReal(std::string_view text) {
  return parseWhole<double>(text);
}

int64_t leadingInteger(std::string_view text) {
  text = withoutPlus(trimmed(text));
  int64_t number = 0;
  // Text without a number leaves `number` at 0, since from_chars writes nothing on failure. Only
  // overflow needs a choice, made by the sign.
  if (std::from_chars(text.begin(), text.end(), number).ec == std::errc::result_out_of_range) {
    return text.starts_with('-') ? INT64_MIN : INT64_MAX;
  }
  return number;
}

double leadingReal(std::string_view text) {
  text = withoutPlus(trimmed(text));
  double number = 0;
  std::from_chars(text.begin(), text.end(), number);
  return number;
}

std::string realToString(double value) {
  // The shortest form of a double takes at most 24 characters, as in "-1.7976931348623157e+308",
  // so the buffer cannot run out.
  char buffer[32];
  return {buffer, std::to_chars(buffer, std::end(buffer), value).ptr};
}

}  // namespace tramoui::platform
