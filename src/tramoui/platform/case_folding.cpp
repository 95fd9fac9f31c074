#include <unicode/unistr.h>

#include <tramoui/platform/case_folding.h>

namespace tramoui::platform {

std::string foldedCase(std::string_view text) {
  std::string folded;
  return icu::UnicodeString::fromUTF8(text).foldCase().toUTF8String(folded);
}

}  // namespace tramoui::platform
