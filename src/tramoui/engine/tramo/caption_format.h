/*
 * Numbers the formats of caption files and the purposes of caption sets.
 */
#pragma once

#include <cstdint>

namespace tramo {

// CCaptionSet::setFile() casts the caption reader's format to this, so the numbers must match.
enum class CaptionSetFormat : uint32_t {
  None = 0,
  ScenaristClosedCaption = 1,
  SonvexTimedText = 2,
  SubRip = 3,
};

enum class CaptionSetPurpose : uint32_t {
  Translation = 0,
  Forced = 1,
  HearingImpaired = 2,
  BurnIn = 3,
};

}  // namespace tramo
