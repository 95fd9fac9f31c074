#pragma once

#include <tramoui/captions/caption.h>

namespace tramoui {

enum class CaptionAspect { TimeRange, Text, Region, Animation };

/// What a caption tells its set, and the set its validators, about one edit.
struct CaptionChange {
  BZCaption& caption;
  CaptionAspect aspect;
  // These two are known once the edit is made.
  bool changesCell = false;
  bool changesSCCStyle = false;
};

}  // namespace tramoui
