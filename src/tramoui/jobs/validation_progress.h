#pragma once

#include <tramoui/platform/progress.h>

namespace tramoui {

/// One unit for each of `parts`; without any, one unit that is already complete.
inline std::shared_ptr<platform::Progress> progressOver(
    const std::vector<std::shared_ptr<platform::Progress>>& parts) {
  if (parts.empty()) return platform::Progress::initWithTotalUnitCount(1, 1);
  auto whole = platform::Progress::initWithTotalUnitCount(static_cast<int64_t>(parts.size()));
  for (const auto& part : parts) whole->addChild(part, 1);
  return whole;
}

}  // namespace tramoui
