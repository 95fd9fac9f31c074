#pragma once

#include <tramoui/engine/brisal/caption.h>
#include <tramoui/engine/ustrel/rate.h>
#include <tramoui/platform/xml.h>

namespace brisal::timed_text {

using platform::XMLElement;

/// The attribute of that name under any prefix; empty when absent.
std::string_view attributeOf(const XMLElement& element, std::string_view localName);

/// Invalid for a zero denominator and for a rate that no video has.
ustrel::CFrameRate effectiveFrameRate(int64_t frameRate, int64_t numerator, int64_t denominator);

/// How a document counts time.
class Timing {
 public:
  explicit Timing(const XMLElement& root);

  /// Invalid for what is no time expression, or needs a rate that the document does not have.
  MediaTime parse(std::string_view expression) const;

 private:
  MediaTime parseClockTime(std::string_view expression) const;
  MediaTime parseOffsetTime(std::string_view expression) const;
  int64_t droppedFrames(int64_t minutes) const;

  bool isSMPTE_;
  std::string dropMode_;
  int64_t frameRate_;
  int64_t subFrameRate_;
  MediaTime frame_;
  MediaTime tick_;
};

}  // namespace brisal::timed_text
