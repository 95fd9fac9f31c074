#include <algorithm>

#include <tramoui/job_actions/keywords.h>
#include <tramoui/platform/character_classes.h>
#include <tramoui/platform/host_services.h>

namespace tramoui {

using namespace platform;

std::string normalizedKeywords(std::string_view text) {
  const std::string divided = replaceAll(text, " ", ",");
  Strings words;
  for (const std::string_view word : split(divided, ',')) {
    if (!word.empty()) words.emplace_back(word);
  }
  return join(words, ",");
}

bool KeywordsFilter::isPartialStringValid(std::string_view proposed,
                                          TextRange proposedSelectedRange, std::string_view,
                                          TextRange originalSelectedRange,
                                          std::optional<std::string>* errorDescription) const {
  const size_t end = proposedSelectedRange.location;
  const size_t start = std::min(originalSelectedRange.location, end);
  const auto isAllowed = [](char32_t c) { return c == ',' || c == ' ' || isAlphanumeric(c); };
  if (std::ranges::all_of(codePoints(utf16Substring(proposed, {start, end - start})), isAllowed)) {
    return true;
  }
  if (errorDescription) errorDescription->reset();
  HostServices::shared().get<AlertPresenter>()->beep();
  return false;
}

}  // namespace tramoui
