#pragma once

#include <array>
#include <set>

#include <tramoui/engine/brisal/caption.h>
#include <tramoui/shared/time_code_conversion.h>
#include <tramoui/shared/validation_results.h>

namespace tramoui {

class KRCaptionSet;
enum class CaptionAspect;

using brisal::CaptionFormat;

enum class SCCStyle : int32_t { None = 0, PopOn = 1, PaintOn = 2, RollUp = 3 };
enum class ITTRegion : int32_t { None = 0, Top = 1, Bottom = 2, Left = 3, Right = 4 };
enum class SourceTimecodeKind : int32_t { Start = 0, End = 1, Duration = 2 };

/// Of a cell outside the screen.
inline constexpr char kCaptionsErrorDomain[] = "CaptionsErrorDomain";
inline constexpr int64_t kCaptionCellErrorCode = -50;

/// One caption: the observable face of a value of the caption library. The operations that start
/// with "KR" are those of a caption editor, and keep the caption in its place in its set.
class BZCaption : public Object {
  TRAMO_OBJECT(BZCaption)

 public:
  using Ref = std::shared_ptr<BZCaption>;
  using List = std::vector<Ref>;
  using Timecode = std::optional<ZQTimecode>;
  /// By rule key. An empty list is a rule that ran and found nothing.
  using Results = std::map<std::string, Errors, std::less<>>;

  // The caption library's view: caption.cpp.

  /// At the bottom of the screen.
  static Ref initWithText(std::string_view text, TimeRange timeRange, CaptionFormat format);
  static Ref initWithContent(brisal::Caption content);
  /// In no set, and without errors or a display caption.
  Ref mutableCopy() const { return initWithContent(*content_); }
  /// With copies of both.
  Ref KRMutableCopy() const;

  const brisal::Caption& content() const { return *content_; }
  CaptionFormat format() const { return content_->format; }
  std::string debugDescription() const;

  TimeRange timeRange() const { return content_->timeRange; }
  void setTimeRange(TimeRange range);

  // These accept any value; validation finds those outside the screen.
  brisal::CaptionRegion region() const { return content_->region; }
  void setRegion(const brisal::CaptionRegion& region);
  std::string regionString() const { return content_->region.identifier; }
  void setRegionString(const std::string& identifier);
  int32_t cellX() const { return content_->region.cellX; }
  void setCellX(int32_t column);
  int32_t cellY() const { return content_->region.cellY; }
  void setCellY(int32_t row);
  int32_t height() const { return content_->region.height; }
  void setHeight(int32_t rows);
  brisal::Scroll scrollBehavior() const { return content_->region.scroll; }
  void setScrollBehavior(brisal::Scroll scroll);
  brisal::Animation animationBehavior() const { return content_->animation; }
  void setAnimationBehavior(brisal::Animation animation);

  // Membership and errors: caption.cpp.

  std::shared_ptr<KRCaptionSet> captionSet() const { return captionSet_.lock(); }
  /// The set calls this.
  void setCaptionSet(const std::shared_ptr<KRCaptionSet>& set);
  /// The keys whose changes the host records for undo.
  static const std::set<std::string>& KRPropertyKeysForUndo();

  Results validationErrors() const { return results_; }
  void setValidationErrors(Results results);
  /// Announces nothing.
  void setMutableValidationErrors(Results results) { results_ = std::move(results); }
  /// Nothing when the rule has to run.
  std::optional<Errors> errorForKey(std::string_view key) const;
  void setError(RuleResult result, std::string_view key);
  void removeErrorForKey(std::string_view key);
  bool hasValidationErrors() const { return !errors().empty(); }
  Errors errors() const;

  // Times: caption_times.cpp. The validators correct a proposed value and always accept.

  static const ZQTimecodeFormatter& KRTimecodeFormatter();

  TimeRange KRTimeRange() const { return timeRange(); }
  /// Does not reorder the set.
  void setKRTimeRange(TimeRange range) { setTimeRange(range); }
  /// Whether the caption lies wholly between the in and out points of the timing job.
  bool KRIsActive() const;
  void KRMoveToCorrectPositionInCaptionSet();

  // Counted from the set's zero, at the rate of its offset.
  Timecode KRTimecodeFromCaptionTime(MediaTime time) const;
  Timecode KRStartTimecode() const;
  /// Keeps the duration.
  void setKRStartTimecode(const Timecode& start);
  Timecode KREndTimecode() const;
  void setKREndTimecode(const Timecode& end);
  bool validateKREndTimecode(Timecode& end, Error* error = nullptr) const;
  Timecode KRDurationTimecode() const;
  void setKRDurationTimecode(const Timecode& duration);
  bool validateKRDurationTimecode(Timecode& duration, Error* error = nullptr) const;
  std::optional<std::string> KRStartTimecodeString() const;
  std::optional<std::string> KREndTimecodeString() const;
  std::optional<std::string> KRDurationTimecodeString() const;

  // In the time code of the source. A setter that gets no usable time does nothing.
  Timecode KRSourceTimecodeFromCaptionTime(MediaTime time, SourceTimecodeKind kind) const;
  MediaTime KRCaptionTimeFromSourceTimecode(const Timecode& time, SourceTimecodeKind kind) const;
  Timecode KRStartTimecodeUsingSourceFrameRate() const;
  /// Keeps the duration.
  void setKRStartTimecodeUsingSourceFrameRate(const Timecode& start);
  Timecode KRBeginTimecodeUsingSourceFrameRate() const;
  /// Keeps the end.
  void setKRBeginTimecodeUsingSourceFrameRate(const Timecode& begin);
  bool validateKRBeginTimecodeUsingSourceFrameRate(Timecode& begin, Error* error = nullptr) const;
  Timecode KREndTimecodeUsingSourceFrameRate() const;
  void setKREndTimecodeUsingSourceFrameRate(const Timecode& end);
  bool validateKREndTimecodeUsingSourceFrameRate(Timecode& end, Error* error = nullptr) const;
  Timecode KRDurationTimecodeUsingSourceFrameRate() const;
  void setKRDurationTimecodeUsingSourceFrameRate(const Timecode& duration);
  bool validateKRDurationTimecodeUsingSourceFrameRate(Timecode& duration,
                                                      Error* error = nullptr) const;
  std::optional<std::string> KRStartTimecodeStringUsingSourceFrameRate() const;
  std::optional<std::string> KREndTimecodeStringUsingSourceFrameRate() const;
  std::optional<std::string> KRDurationTimecodeStringUsingSourceFrameRate() const;

  // Text and styles: caption_text.cpp. `range` receives the extent of the run at `index`.

  std::string text() const { return content_->text.string(); }
  brisal::CaptionText attributedString() const { return content_->text; }
  void setAttributedString(brisal::CaptionText text);
  bool hasRuby() const;

  std::optional<Color> copyTextColorAtIndex(size_t index, TextRange* range = nullptr) const;
  void setTextColor(const std::optional<Color>& color, TextRange range);
  std::optional<Color> copyBackgroundColorAtIndex(size_t index, TextRange* range = nullptr) const;
  void setBackgroundColor(const std::optional<Color>& color, TextRange range);
  brisal::FontWeight fontWeightAtIndex(size_t index, TextRange* range = nullptr) const;
  void setFontWeight(brisal::FontWeight weight, TextRange range);
  brisal::FontStyle fontStyleAtIndex(size_t index, TextRange* range = nullptr) const;
  void setFontStyle(brisal::FontStyle style, TextRange range);
  /// Bits of `brisal::Decoration`.
  uint32_t fontDecorationAtIndex(size_t index, TextRange* range = nullptr) const;
  void setFontDecoration(uint32_t decoration, TextRange range);

  AttributedString KRAttributedString() const;
  /// Ruby is lost: attributed text has none.
  void setKRAttributedString(const AttributedString& text);
  bool validateKRAttributedString(std::optional<AttributedString>& text,
                                  Error* error = nullptr) const;
  /// On one line, without blanks and tabs at its ends.
  std::string KRTrimmedText() const;
  bool KRHasRubyText() const { return format() == CaptionFormat::TimedText && hasRuby(); }

  // Of the whole text: false, nothing or -1 where its runs differ.
  bool KRIsTextBold() const;
  void KRSetFontWeight(brisal::FontWeight weight);
  bool KRIsTextItalic() const;
  void KRSetFontStyle(brisal::FontStyle style);
  bool KRIsTextUnderlined() const;
  void KRSetDecoration(uint32_t decoration);
  std::optional<Color> KRTextColor() const;
  void setKRTextColor(const std::optional<Color>& color);
  /// Whatever its alpha, which each run keeps.
  std::optional<Color> KRBackgroundColor() const;
  void setKRBackgroundColor(const std::optional<Color>& color);
  double KRBackgroundColorAlphaComponent() const;
  void setKRBackgroundColorAlphaComponent(double alpha);

  // Place and presentation: caption_placement.cpp. What its format does not have reads 0 and cannot
  // be set.

  static constexpr int64_t KRMinCellX() { return 1; }
  static constexpr int64_t KRMaxCellX() { return brisal::kColumns; }
  static constexpr int64_t KRMinCellY() { return 1; }
  static constexpr int64_t KRMaxCellY() { return brisal::kRows; }
  /// Top, left, bottom, right.
  static const std::array<brisal::CaptionRegion, 4>& KRVelnoriTTRegions();

  brisal::CaptionRegion KRRegion() const { return region(); }
  bool KRHasCellXY() const { return format() == CaptionFormat::CEA608; }
  int64_t KRCellX() const { return KRHasCellXY() ? cellX() : 0; }
  /// Clamps.
  void setKRCellX(int64_t column);
  bool validateKRCellX(Value& column, Error* error = nullptr) const;
  int64_t KRCellY() const { return KRHasCellXY() ? cellY() : 0; }
  void setKRCellY(int64_t row);
  bool validateKRCellY(Value& row, Error* error = nullptr) const;
  bool KRHasHeight() const { return KRHasCellXY(); }
  int64_t KRHeight() const { return KRHasHeight() ? height() : 0; }
  void setKRHeight(int64_t rows);

  brisal::Animation KRAnimation() const;
  void setKRAnimation(brisal::Animation animation);
  void KRSetAnimation(brisal::Animation animation, int64_t rows, brisal::Scroll scroll);
  SCCStyle KRSCCStyle() const;
  void setKRSCCStyle(SCCStyle style);
  /// Also for a caption that rolls up; `KRSCCStyle` tells.
  bool KRIsRollUp() const { return false; }

  bool KRHasVelnoriTTRegion() const { return format() == CaptionFormat::TimedText; }
  ITTRegion KRITTRegion() const;
  void setKRITTRegion(ITTRegion region);

  // The caption as it will look: caption_display.cpp.

  /// Kept until the text or the column is set.
  Ref KRDisplayCaption();
  /// Keeps a copy.
  void setKRDisplayCaption(const Ref& caption);
  /// The kept one, if any.
  Ref keptDisplayCaption();
  void _setKRDisplayCaption(Ref caption);

 private:
  friend class KRCaptionSet;

  using Edit = std::function<void(brisal::Caption&)>;

  explicit BZCaption(std::shared_ptr<brisal::Caption> content) : content_(std::move(content)) {}
  /// The engine's caption set sees every edit of `content`.
  static Ref initWithSharedContent(std::shared_ptr<brisal::Caption> content);

  static void describeTimes(ClassBuilder<BZCaption>& table);
  static void describeText(ClassBuilder<BZCaption>& table);
  static void describePlacement(ClassBuilder<BZCaption>& table);

  /// Every change of the content: it announces the aspect's key, keeps the display caption in step
  /// and tells the set.
  void edit(CaptionAspect aspect, const Edit& change);
  template <class Attribute>
  void setStyle(Attribute brisal::TextStyle::*attribute, const Attribute& value, TextRange range);
  /// Runs `change` and reorders the set, in one transaction.
  void moveInSet(const std::function<void()>& change);

  std::shared_ptr<brisal::Caption> content_;
  std::weak_ptr<KRCaptionSet> captionSet_;
  Results results_;
  Ref displayCaption_;
  /// Stands for a display caption that is a plain copy, until somebody asks for it.
  bool isDisplayedAsItIs_ = false;
};

/// Every caption can be edited.
using BZMutableCaption = BZCaption;

/// Cuts captions in start order wherever one starts or ends, and answers those on the screen during
/// each stretch, also where there are none.
std::vector<BZCaption::List> KRCaptionGroupsFromCaptions(const BZCaption::List& captions);

}  // namespace tramoui
