#pragma once

#include <tramoui/engine/ustrel/exception.h>
#include <tramoui/platform/media_time.h>
#include <tramoui/platform/styled_text.h>

/// The caption library: captions as plain values, and the formats that hold them.
namespace brisal {

namespace platform = tramoui::platform;

using platform::Color;
using platform::MediaTime;
using platform::TimeRange;

enum class CaptionFormat : uint32_t { Unknown = 0, CEA608 = 1, TimedText = 2, SubRip = 3 };
enum class FontWeight : uint8_t { Unknown = 0, Normal = 1, Bold = 2 };
enum class FontStyle : uint8_t { Unknown = 0, Normal = 1, Italic = 2 };
enum class Animation : uint8_t { None = 0, PaintOn = 1 };
enum class Scroll : uint8_t { None = 0, RollUp = 1 };

/// Bits of `TextStyle::decoration`.
enum Decoration : uint32_t { kUnderline = 1, kStrikethrough = 2 };

/// The screen of closed captions. Cells count from 1.
inline constexpr int32_t kColumns = 32;
inline constexpr int32_t kRows = 15;

// The identifiers of the regions of timed text.
inline constexpr char kTopRegion[] = "top";
inline constexpr char kBottomRegion[] = "bottom";
inline constexpr char kLeftRegion[] = "left";
inline constexpr char kRightRegion[] = "right";

struct TextStyle {
  std::optional<Color> textColor;
  std::optional<Color> backgroundColor;
  FontWeight fontWeight = FontWeight::Unknown;
  FontStyle fontStyle = FontStyle::Unknown;
  uint32_t decoration = 0;
  /// The reading that is shown beside the text.
  std::string ruby;
  /// Tells neighbours with the same reading apart.
  uint32_t rubyNumber = 0;

  bool operator==(const TextStyle&) const = default;
};

using CaptionText = platform::StyledText<TextStyle>;

/// Where a caption appears: timed text in a named region, closed captions at a cell, and SubRip
/// text, which has neither, at the bottom.
struct CaptionRegion {
  std::string identifier;
  int32_t cellX = 0;
  int32_t cellY = 0;
  /// In rows.
  int32_t height = 0;
  Scroll scroll = Scroll::None;

  bool isVertical() const { return identifier == kLeftRegion || identifier == kRightRegion; }
  bool operator==(const CaptionRegion&) const = default;
};

struct Caption {
  CaptionFormat format = CaptionFormat::Unknown;
  CaptionText text;
  TimeRange timeRange = TimeRange::zero();
  CaptionRegion region;
  Animation animation = Animation::None;

  bool operator==(const Caption&) const = default;
};

using Captions = std::vector<Caption>;

/// How long a caption stays whose file never takes it off the screen.
inline constexpr MediaTime kOpenEndedDuration{4, 1};

/// At the bottom of the screen, in the way of its format.
Caption makeCaption(CaptionFormat format, CaptionText text, TimeRange timeRange);

/// By start; closed captions that start together by row, then by column.
std::weak_ordering compareCaptions(const Caption& a, const Caption& b);
void sortCaptions(Captions& captions);

/// The frames in which a file puts a caption, end excluded.
struct FrameSpan {
  int64_t start = 0;
  int64_t end = 0;
  /// Whether it ends later than its nearest frame would have it.
  bool isStretched = false;
};

/// The nearest frames of each caption, within a range that leaves room for sums. Each lasts at
/// least one frame, and an end is never before that of a caption that ends earlier. Nothing for a
/// caption whose range is invalid.
std::vector<std::optional<FrameSpan>> frameSpansOf(const Captions& captions,
                                                   MediaTime frameDuration);

/// A whole multiple of `sampleDuration`; invalid when either time is.
MediaTime BZ_CMTimeFloorToSampleDuration(MediaTime time, MediaTime sampleDuration);
MediaTime BZ_CMTimeRoundToSampleDuration(MediaTime time, MediaTime sampleDuration);

}  // namespace brisal
