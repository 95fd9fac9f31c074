/*
 * Checks captions against the limits of SCC closed captions and reports each breach as a problem
 * with its message keys. One function tests a single caption for its position, length and
 * characters. The others take a group of captions and compare styles, times or screen cells, most
 * of them after picking out the captions of the styles that their rule concerns. They share no
 * state and change nothing in the group, so they can run in any order.
 */
#include <algorithm>

#include <tramoui/captions/character_set.h>
#include <tramoui/captions/scc_rules.h>

namespace tramoui::scc_rule {

using namespace platform;

namespace {

using Code = CaptionErrorCode;
using Captions = BZCaption::List;

// Compared with the number of captions in a group, so each caption counts as one row whatever its
// text.
constexpr size_t kMaxRows = 4;

constexpr CaptionProblem kTooManyRows{Code::TooManyRows, "SCCCaptionTooManyLinesErrorMsg",
                                      "SCCClosedCaptionTooManyLinesErrorMsg"};
constexpr CaptionProblem kMismatchedStyles{Code::MismatchedStyles,
                                           "SCCCaptionOverlapInTimeErrorMsg",
                                           "SCCClosedCaptionOverlapInTimeErrorMsg"};
constexpr CaptionProblem kPopOnTimes{
    Code::PopOnTimesDiffer, "SCCCaptionPopOnCaptionsWithDifferentStartEndTimesErrorMsg",
    "SCCClosedCaptionPopOnCaptionsWithDifferentStartEndTimesErrorMsg"};
constexpr CaptionProblem kPaintOnStarts{
    Code::PaintOnStartsMatch, "SCCCaptionPaintOnCaptionsWithMatchingStartTimesErrorMsg",
    "SCCClosedCaptionPaintOnCaptionsWithMatchingStartTimesErrorMsg"};
constexpr CaptionProblem kRollUpStarts{
    Code::RollUpStartsMatch, "SCCCaptionRollUpCaptionsWithMatchingStartTimesErrorMsg",
    "SCCClosedCaptionRollUpCaptionsWithMatchingStartTimesErrorMsg"};
constexpr CaptionProblem kPaintOnEnds{
    Code::PaintOnEndsDiffer, "SCCCaptionPaintOnCaptionsWithDifferentEndTimesErrorMsg",
    "SCCClosedCaptionPaintOnCaptionsWithDifferentEndTimesErrorMsg"};
constexpr CaptionProblem kRollUpEnds{Code::RollUpEndsOutOfOrder,
                                     "SCCCaptionMismatchedStylesErrorMsg",
                                     "SCCClosedCaptionMismatchedStylesErrorMsg"};
constexpr CaptionProblem kOverlapOnScreen{Code::OverlapOnScreen,
                                          "SCCCaptionsOverlapOnScreenErrorMsg",
                                          "SCCClosedCaptionsOverlapOnScreenErrorMsg"};
constexpr CaptionProblem kColumnOutOfBounds{Code::ColumnOutOfBounds,
                                            "SCCCaptionCellXOutOfBoundsErrorMsg",
                                            "SCCClosedCaptionCellXOutOfBoundsErrorMsg"};
constexpr CaptionProblem kRowOutOfBounds{Code::RowOutOfBounds, "SCCCaptionCellYOutOfBoundsErrorMsg",
                                         "SCCClosedCaptionCellYOutOfBoundsErrorMsg"};
constexpr CaptionProblem kTextClipped{Code::TextClipped, "SCCCaptionTextClippedErrorMsg",
                                      "SCCClosedCaptionTextClippedErrorMsg"};
constexpr CaptionProblem kTooManyCharacters{Code::TooManyCharacters,
                                            "SCCCaptionTooManyCharactersErrorMsg",
                                            "SCCClosedCaptionTooManyCharactersErrorMsg"};
constexpr CaptionProblem kFormattingAddsSpaces{Code::FormattingAddsSpaces,
                                               "SCCCaptionFormattingAddingSpaces",
                                               "SCCClosedCaptionFormattingAddingSpaces"};
constexpr CaptionProblem kInvalidCharacters{Code::InvalidCharacters,
                                            "SCCCaptionInvalidCharactersErrorMsg",
                                            "SCCClosedCaptionInvalidCharactersErrorMsg"};

int64_t lengthOf(const BZCaption& caption) {
  // A signed length keeps the cell arithmetic below signed, so a column below the minimum does not
  // wrap around to a huge value.
  return saturate<int64_t>(caption.content().text.length());
}

MediaTime startOf(const BZCaption::Ref& caption) {
  return caption->timeRange().start;
}

MediaTime endOf(const BZCaption::Ref& caption) {
  return caption->timeRange().end();
}

Captions withStyle(const Captions& group, SCCStyle style, std::optional<SCCStyle> orStyle = {}) {
  Captions found;
  std::ranges::copy_if(group, std::back_inserter(found), [&](const BZCaption::Ref& caption) {
    return caption->KRSCCStyle() == style || caption->KRSCCStyle() == orStyle;
  });
  return found;
}

template <class Property>
bool differIn(const Captions& captions, const Property& property) {
  // Comparing neighbours is enough without sorting: if no neighbours differ, all values are equal.
  // An empty list or a single caption never differs.
  return std::ranges::adjacent_find(captions, std::ranges::not_equal_to(), property) !=
         captions.end();
}

Captions sortedByStart(Captions captions) {
  // The sort is stable, so captions with the same start are reported in the order they have in the
  // group.
  std::ranges::stable_sort(captions, {}, startOf);
  return captions;
}

void matchingStarts(const Captions& sorted, const CaptionProblem& problem, const Report& report) {
  for (auto first = sorted.begin(); first != sorted.end();) {
    // Needs captions sorted by start, so that equal starts form one run. Starts of 1, 1, 2, 3, 3
    // give two reports, one for the pair at 1 and one for the pair at 3. The bound lies past the
    // first caption of the run, so the loop always advances.
    const auto last = std::ranges::upper_bound(first, sorted.end(), startOf(*first), {}, startOf);
    if (last - first > 1) report(problem, {first, last});
    first = last;
  }
}

bool losesCharactersOnScreen(BZCaption& caption, const std::string& text) {
  const CharacterSet& blanks = CharacterSet::whitespaceAndNewlineCharacterSet();
  const std::string shown = caption.KRDisplayCaption()->text();
  // Blanks are ignored on both sides, so a display text that merely gains spaces or line breaks
  // does not count as a loss. "ab cd" shown as "ab  cd" passes, but shown as "ab c" it does not.
  return shown != text && blanks.removedFrom(shown) != blanks.removedFrom(text);
}

}  // namespace

void testCaption(CaptionTest& test) {
  BZCaption& caption = test.caption;
  const int64_t column = caption.KRCellX();
  const int64_t row = caption.KRCellY();
  const int64_t length = lengthOf(caption);
  // The last cell used is column + length - 1: one character in the last column still fits, two
  // are clipped.
  const bool isClipped = column + length - 1 > BZCaption::KRMaxCellX();

  if (column < BZCaption::KRMinCellX() || column > BZCaption::KRMaxCellX()) {
    test.report(kColumnOutOfBounds);
  }
  if (row < BZCaption::KRMinCellY() || row > BZCaption::KRMaxCellY()) test.report(kRowOutOfBounds);
  if (isClipped) test.report(kTextClipped);
  test.reportCharacters(kInvalidCharacters, CharacterSet::CEA608DisallowedCharacterSet());
  if (length > BZCaption::KRMaxCellX()) test.report(kTooManyCharacters);
  // Clipped text already has its own report, so characters missing from its display are not
  // reported a second time. The other tests are independent, and one caption can fail several.
  if (!isClipped && losesCharactersOnScreen(caption, caption.text())) {
    test.report(kFormattingAddsSpaces);
  }
}

void tooManyRows(const Captions& group, const Report& report) {
  // Groups made up of roll-up captions alone are exempt. Five roll-up captions pass, but four with
  // one pop-on caption among them are reported.
  if (group.size() > kMaxRows && withStyle(group, SCCStyle::RollUp).size() < group.size()) {
    report(kTooManyRows, group);
  }
}

void mismatchedStyles(const Captions& group, const Report& report) {
  // The group must not be empty. Each caption is compared with the first one only, so styles A, A,
  // B, B give the pairs 1-3 and 1-4.
  const BZCaption::Ref& first = group.front();
  for (const BZCaption::Ref& other : group) {
    if (other->KRSCCStyle() != first->KRSCCStyle()) report(kMismatchedStyles, {first, other});
  }
}

void popOnTimes(const Captions& group, const Report& report) {
  const Captions popOn = withStyle(group, SCCStyle::PopOn);
  // Start and end both have to match. One report names all the pop-on captions of the group,
  // including those that agree with each other.
  if (differIn(popOn, &BZCaption::timeRange)) report(kPopOnTimes, popOn);
}

void paintOnAndRollUpTimes(const Captions& group, const Report& report) {
  const Captions paintOn = withStyle(group, SCCStyle::PaintOn);
  const Captions rollUp = sortedByStart(withStyle(group, SCCStyle::RollUp));
  matchingStarts(sortedByStart(paintOn), kPaintOnStarts, report);
  matchingStarts(rollUp, kRollUpStarts, report);
  // Paint-on captions have to start apart but end together, whereas roll-up captions have to start
  // apart and may end together.
  if (differIn(paintOn, endOf)) report(kPaintOnEnds, paintOn);
  for (size_t i = 1; i < rollUp.size(); ++i) {
    // In order of start, no caption may end before the one ahead of it: 0 to 4 followed by 1 to 3
    // is reported, equal ends pass. Only neighbours are compared, so ends of 5, 3, 4 give one
    // report, for the first two.
    if (endOf(rollUp[i - 1]) > endOf(rollUp[i])) report(kRollUpEnds, {rollUp[i - 1], rollUp[i]});
  }
}

void overlapOnScreen(const Captions& group, const Report& report) {
  const Captions placed = withStyle(group, SCCStyle::PopOn, SCCStyle::PaintOn);
  for (auto first = placed.begin(); first != placed.end(); ++first) {
    const BZCaption& a = **first;
    Captions covered;
    // Starting after the current caption keeps it from matching itself and each pair from being
    // found twice.
    std::copy_if(first + 1, placed.end(), std::back_inserter(covered), [&](const auto& b) {
      // On the same row, two captions overlap when each starts before the other's end. A caption
      // at column 5 with length 3 fills 5 to 7, so one at 7 collides with it and one at 8 does
      // not.
      return a.KRCellY() == b->KRCellY() && a.KRCellX() < b->KRCellX() + lengthOf(*b) &&
             b->KRCellX() < a.KRCellX() + lengthOf(a);
    });
    if (covered.empty()) continue;
    // The current caption leads the report, followed by the later ones it collides with, which
    // need not overlap one another. Three captions that all overlap give two reports, one of three
    // and one of two.
    covered.insert(covered.begin(), *first);
    report(kOverlapOnScreen, covered);
  }
}

}  // namespace tramoui::scc_rule
