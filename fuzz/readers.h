#pragma once

#include <span>

#include <tramoui/platform/text.h>

namespace tramoui::test {

/// One way in which outside input enters the library.
struct Reader {
  std::string_view name;
  /// Reads `input` and uses the result as a host would. Any input may be refused; none may crash,
  /// hang, throw or fail an expectation. Answers whether it was taken.
  bool (*read)(const std::string& input);
  /// Inputs that it takes, for the fuzzer to start from.
  platform::Strings (*seeds)();
};

std::span<const Reader> readers();

/// Inputs name files by this folder, which stands for the test's own, so that they can be kept.
inline constexpr char kInputFolder[] = "/SCRATCH";

/// Makes the media that inputs refer to. Once, before anything else.
void makeInputMedia();
bool feed(const Reader& reader, std::string_view input);
platform::Strings seedsOf(const Reader& reader);

}  // namespace tramoui::test
