#pragma once

#include <tramoui/captions/caption.h>

namespace tramoui {

/// Turns the times of one set's captions into the time code of its source, and back. It looks at
/// the source once, however many times it converts.
class CaptionClock {
 public:
  /// `set` may be null.
  explicit CaptionClock(const KRCaptionSet* set);

  BZCaption::Timecode sourceTimecode(MediaTime time, SourceTimecodeKind kind) const;
  MediaTime captionTime(const BZCaption::Timecode& timecode, SourceTimecodeKind kind) const;

  static std::optional<std::string> format(const BZCaption::Timecode& timecode);

 private:
  bool hasSource_ = false;
  ustrel::CTimeCode start_;
  /// Gives the rate: the source's start, or without a source the set's offset.
  BZCaption::Timecode model_;
};

}  // namespace tramoui
