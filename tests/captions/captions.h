/*
 * Builds time ranges, captions and caption sets for tests, with defaults for the details a test
 * leaves open. `setOf` makes a set in memory, while `imported` writes a scratch file first, so
 * that the set comes from reading it. `settledErrors` covers checks that end later than the call
 * that asks for them.
 */
#pragma once

#include <tramoui/captions/caption_errors.h>
#include <tramoui/captions/caption_set.h>

#include "support/support.h"

namespace tramoui::test {

inline constexpr auto kSCC = CaptionSetFormat::ScenaristClosedCaption;
inline constexpr auto kITT = CaptionSetFormat::SonvexTimedText;
inline constexpr auto kSRT = CaptionSetFormat::SubRip;
inline constexpr MediaTime kNTSCFrame{1001, 30000};

// Both ends count thousandths of a second, and a `kNTSCFrame` lasts about 33.37 of them, so a
// range need not begin or end on a frame.
inline TimeRange seconds(double start, double end) {
  return TimeRange::between(MediaTime::fromSeconds(start, 1000), MediaTime::fromSeconds(end, 1000));
}

inline BZCaption::Ref closedCaption(std::string_view text, TimeRange range, int32_t row = 15,
                                    int32_t column = 1, SCCStyle style = SCCStyle::PopOn) {
  auto caption = BZCaption::initWithText(text, range, CaptionFormat::CEA608);
  caption->setCellY(row);
  caption->setCellX(column);
  caption->setKRSCCStyle(style);
  return caption;
}

inline BZCaption::Ref subtitle(std::string_view text, TimeRange range,
                               CaptionFormat format = CaptionFormat::TimedText) {
  return BZCaption::initWithText(text, range, format);
}

inline KRCaptionSet::Ref setOf(CaptionSetFormat format, const BZCaption::List& captions = {},
                               const char* language = "en") {
  auto set = KRCaptionSet::initWithFormat(format);
  set->setLanguageIdentifier(language);
  set->setCaptions(captions);
  return set;
}

inline KRCaptionSet::Ref imported(std::string_view name, std::string_view content) {
  return KRCaptionSet::initWithURL(URL::fileURL(scratchFile(name, content)));
}

/// Once everything that runs in the background has reported.
inline Errors settledErrors(KRValidation& object) {
  // This call's result is dropped, as checks may still be running. If they don't finish in time,
  // the expectation fails but the errors known by then are still returned.
  object.validationErrors();
  const auto progress = object.validationProgress();
  EXPECT_TRUE(eventually([&] { return progress->isFinished(); }));
  return object.validationErrors();
}

inline Strings texts(const BZCaption::List& captions) {
  Strings list;
  for (const auto& caption : captions) list.push_back(caption->text());
  return list;
}

}  // namespace tramoui::test
