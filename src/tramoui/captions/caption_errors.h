#pragma once

#include <tramoui/captions/caption.h>

namespace tramoui {

/// The codes of the caption rules in `TramoUIErrorDomain`.
enum class CaptionErrorCode {
  ExcessMediaData = 1060,
  TooManyRows = 1061,
  MismatchedStyles = 1062,
  PopOnTimesDiffer = 1063,
  PaintOnStartsMatch = 1064,
  RollUpStartsMatch = 1065,
  PaintOnEndsDiffer = 1066,
  RollUpEndsOutOfOrder = 1067,
  OverlapOnScreen = 1068,
  ColumnOutOfBounds = 1069,
  RowOutOfBounds = 1070,
  TextClipped = 1071,
  TooManyCharacters = 1072,
  FormattingAddsSpaces = 1073,
  InvalidCharacters = 1074,
  TooManyLines = 1075,
  InvalidRegion = 1076,
  TimedTextOverlap = 1077,
  SubRipOverlap = 1078,
  StartsWithBlankLine = 1079,
  ContainsBlankLine = 1080,
};

/// The caption, or the list of them, that an error names, as far as they still exist.
BZCaption::List captionsAtFault(const Error& error);
/// The value for `KRErrorUnderlyingObjectKey`.
Value captionsAtFaultValue(const BZCaption::List& captions);

/// What a caption rule can find. A production speaks of closed captions and subtitles.
struct CaptionProblem {
  CaptionErrorCode code;
  std::string_view batchKey;
  std::string_view productionKey = batchKey;
};

}  // namespace tramoui
