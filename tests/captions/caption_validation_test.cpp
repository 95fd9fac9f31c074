/*
 * Checks the caption validators: a rule reports its code for captions that break it and falls
 * silent once an edit cures them, and the wording and the checked span follow the job or
 * production that holds the set. Validation runs in passes on a queue and edits are gathered
 * first, so the tests either wait for a settled result or read what is known so far, to pin down
 * the timing. The last tests edit and drop captions while passes are under way.
 */
#include <tramoui/captions/scc_validator.h>
#include <tramoui/captions/subtitle_validators.h>
#include <tramoui/delivery/imf_production.h>
#include <tramoui/delivery/store_production.h>

#include "captions/captions.h"
#include "support/batches.h"

namespace tramoui::test {
namespace {

using enum SCCStyle;

struct Case {
  int64_t code;
  CaptionSetFormat format;
  BZCaption::List captions;
  /// An edit of the last caption.
  std::function<void(BZCaption&)> cure;
};

// The lambda keeps the pointer, not the characters, so text must outlive it; the literals used
// here do.
auto retext(const char* text) {
  return [text](BZCaption& caption) { caption.setKRAttributedString(AttributedString(text)); };
}

auto retime(double start, double end) {
  return [=](BZCaption& caption) { caption.setKRTimeRange(seconds(start, end)); };
}

// Changes the caption itself and hands the same one back, so that an edit fits inside a braced
// list.
BZCaption::Ref edited(BZCaption::Ref caption, const std::function<void(BZCaption&)>& edit) {
  edit(*caption);
  return caption;
}

TEST(CaptionValidation, EveryRuleFiresAndClearsAfterTheEditThatCuresIt) {
  const TimeRange range = seconds(5, 8);
  const auto row = [&](int32_t number, TimeRange time, SCCStyle style = PopOn) {
    return closedCaption("text", time, number, 1, style);
  };
  const auto subRip = [&](const char* text) {
    return subtitle(text, range, CaptionFormat::SubRip);
  };
  // Columns run from 1 to 32. "text" at 30 would reach 33 and breaks 1071, while at 29 it ends at
  // 32. For 1068, "text" at column 1 fills 1 to 4, so a neighbour at 4 collides and one at 5 does
  // not.
  const auto toColumn = [](int column) { return [=](BZCaption& c) { c.setKRCellX(column); }; };
  const std::string full(32, 'x');
  // Several rows also mark where their rule ends. Five captions at once break 1061 and four do
  // not; for 1075, "a\r\nb\n" passes as two lines, since \r\n is one break and the last \n opens
  // no line that counts.
  const Case cases[] = {
      {1060, kSCC, {row(1, seconds(5, 5.3)), closedCaption(full, seconds(5.3, 8))}, retext("ok")},
      {1061,
       kSCC,
       {row(1, range), row(2, range), row(3, range), row(4, range), row(5, range)},
       retime(9, 10)},
      {1062,
       kSCC,
       {row(1, range, PaintOn), row(2, seconds(6, 8), RollUp)},
       [](BZCaption& c) { c.setKRSCCStyle(PaintOn); }},
      {1063, kSCC, {row(1, range), row(2, seconds(5, 9))}, retime(5, 8)},
      {1064, kSCC, {row(1, range, PaintOn), row(2, range, PaintOn)}, retime(6, 8)},
      {1065, kSCC, {row(15, range, RollUp), row(15, range, RollUp)}, retime(6, 8)},
      {1066, kSCC, {row(1, range, PaintOn), row(2, seconds(6, 9), PaintOn)}, retime(6, 8)},
      {1067, kSCC, {row(15, range, RollUp), row(15, seconds(6, 7), RollUp)}, retime(6, 9)},
      {1068, kSCC, {row(15, range), closedCaption("text", range, 15, 4)}, toColumn(5)},
      {1068, kSCC, {closedCaption("text", range, 15, 4), row(15, range)}, retext("abc")},
      {1069, kSCC, {closedCaption("text", range, 15, 0)}, toColumn(1)},
      {1070, kSCC, {row(16, range)}, [](BZCaption& c) { c.setKRCellY(15); }},
      {1071, kSCC, {closedCaption("text", range, 15, 30)}, toColumn(29)},
      {1072, kSCC, {closedCaption(full + "x", range)}, retext("short")},
      {1073,
       kSCC,
       {edited(closedCaption(full, range),
               [](BZCaption& c) {
                 // The row is full at 32 characters, so a change of style in its middle finds no
                 // free cell; decorating the whole text removes the change.
                 c.setFontDecoration(1, {3, 2});
               })},
       [](BZCaption& c) { c.KRSetDecoration(1); }},
      {1074, kSCC, {closedCaption("5 €", range)}, retext("5 £")},
      {1074, kITT, {subtitle("a\vb", range)}, retext("😀")},
      {1075, kITT, {subtitle("a\nb\nc", range)}, retext("a\r\nb\n")},
      {1076,
       kITT,
       {edited(subtitle("a", range), [](BZCaption& c) { c.setKRITTRegion(ITTRegion::Left); })},
       [](BZCaption& c) { c.setKRITTRegion(ITTRegion::Top); }},
      {1077, kITT, {subtitle("a", range), subtitle("b", seconds(7, 9))}, retime(8, 9)},
      {1074, kSRT, {subRip("\U0010FFFF")}, retext("\v")},
      {1078, kSRT, {subRip("a"), subRip("b")}, retime(8, 9)},
      {1079, kSRT, {subRip("\na")}, retext("a")},
      {1080, kSRT, {subRip("a\n\nb")}, retext("a\nb")},
  };
  const CapturedLog log;
  for (const Case& each : cases) {
    SCOPED_TRACE(each.code);
    const auto set = setOf(each.format, each.captions);
    BZCaption& last = *each.captions.back();
    const Errors errors = settledErrors(*set);
    // The broken captions may trip other rules too, so the code only has to be among those found.
    // After the cure the list must be empty, which means that no cure may break another rule.
    EXPECT_THAT(codes(errors), Contains(each.code));
    EXPECT_THAT(codes(last.errors()), Contains(each.code));
    for (const Error& error : errors) {
      EXPECT_THAT(error.localizedDescription(), ::testing::EndsWith("."));
      EXPECT_THAT(captionsAtFault(error), Contains(each.captions.back()));
    }
    each.cure(last);
    EXPECT_THAT(codes(settledErrors(*set)), IsEmpty());
    EXPECT_FALSE(last.hasValidationErrors());
  }
}

TEST(CaptionValidation, JapaneseMayRunVerticallyInFourLinesAndSeveralRegions) {
  const auto side = subtitle("a\nb\nc", seconds(1, 2));
  side->setKRITTRegion(ITTRegion::Left);
  const auto set = setOf(kITT, {side, subtitle("d", seconds(1, 2))});
  // The first read gives just what is known at once; the errors of region and lines come with the
  // pass that settledErrors waits for.
  EXPECT_THAT(codes(set->validationErrors()), ElementsAre(1077));
  EXPECT_THAT(codes(settledErrors(*set)), ElementsAre(1076, 1075, 1077));
  // In Japanese the side region and the third line are allowed, and captions in different regions
  // may share a time. At the bottom the two meet in one region, so 1077 returns.
  set->setLanguageIdentifier("ja");
  EXPECT_THAT(settledErrors(*set), IsEmpty());
  side->setKRITTRegion(ITTRegion::Bottom);
  EXPECT_THAT(codes(settledErrors(*set)), ElementsAre(1077));
}

TEST(CaptionValidation, ErrorsNameTheLiveCaptionWhereItIsNow) {
  const CapturedLog log;
  const auto caption = closedCaption("€€", seconds(2, 3));
  const auto set = setOf(kSCC, {caption});
  set->setName("English");
  const auto job = jobFor(makeClip("clip.mov", {.seconds = 5}));
  job->setStartTimeCode(ZQTimecode::initWithTime({3600, 1}, TimecodeMode::PAL25));
  job->setCaptionSets({set});
  const auto description = [&] { return settledErrors(*job).at(0).localizedDescription(); };
  EXPECT_THAT(description(), ::testing::StartsWith("English — 01:00:02:00 | "));
  EXPECT_THAT(description(), HasSubstr("”€”, ”€”"));
  caption->setKRTimeRange(seconds(3, 4));
  EXPECT_THAT(description(), ::testing::StartsWith("English — 01:00:03:00 | The"));
  EXPECT_EQ(objectAtFault(job->validationErrors().at(0)), caption);
  set->setName("French");
  EXPECT_THAT(description(), ::testing::StartsWith("French — 01:00:03:00 | The"));

  // Frame 80 is 3.2 s, inside the caption's 3 to 4 s, and a caption that is partly outside the
  // points is not checked.
  job->setOutFrame(80);
  EXPECT_THAT(settledErrors(*job), IsEmpty());
}

TEST(CaptionValidation, InAProductionTheMessagesSpeakOfClosedCaptionsAndSubtitles) {
  const auto production = KRSonvexStoreProduction::init();
  const auto job = jobFor(makeClip("clip.mov", {.seconds = 5}));
  const auto textOf = [](const KRCaptionSet::Ref& set) {
    const Errors errors = settledErrors(*set);
    return errors.empty() ? "" : errors.front()[kFailureReasonKey].as<std::string>();
  };
  const auto tooLong = [] { return closedCaption(std::string(33, 'x'), seconds(1, 2)); };
  const auto overlapping = [] {
    return BZCaption::List{subtitle("a", seconds(1, 3)), subtitle("b", seconds(2, 4))};
  };
  const std::pair<CaptionSetFormat, std::function<BZCaption::List()>> cases[] = {
      {kSCC, [&] { return BZCaption::List{tooLong()}; }},
      {kITT, overlapping},
  };
  for (const auto& [format, captions] : cases) {
    const auto inBatch = setOf(format, captions());
    const auto inProduction = setOf(format, captions());
    job->setCaptionSets({inBatch});
    production->stereoscopicHDRPrimaryVideo()->setCaptionSets({inProduction});
    EXPECT_TRUE(inProduction->belongsToProduction());
    EXPECT_FALSE(inBatch->belongsToProduction());
    const std::string batchText = textOf(inBatch);
    EXPECT_THAT(batchText, HasSubstr(format == kSCC ? "The caption" : "These captions"));
    EXPECT_THAT(textOf(inProduction),
                HasSubstr(format == kSCC ? "The closed caption" : "These subtitles"));

    // Whatever had been found before is told again in the words of the production.
    production->stereoscopicHDRPrimaryVideo()->setCaptionSets({inProduction, inBatch});
    EXPECT_EQ(textOf(inBatch), textOf(inProduction));
    // Emptying the list first makes the next call a real change, which brings the set back into
    // the job and its first wording.
    job->setCaptionSets({});
    job->setCaptionSets({inBatch});
    EXPECT_EQ(textOf(inBatch), batchText);
  }
}

TEST(CaptionValidation, InAStorePackageTheCaptionsFollowThePointsOfTheVideoThatTimesThem) {
  const auto production = KRSonvexStoreProduction::init();
  if (!production->primaryVideo()) {
    production->setPrimaryVideo(KRSonvexStoreProduction::newPrimaryVideo());
  }
  const auto timing = production->primaryVideo();
  // With a source, it times the captions in place of the SDR video.
  const auto hdr = KRSonvexStoreProduction::newHDRPrimaryVideo();
  production->setHDRPrimaryVideo(hdr);
  timing->setSourceFileName(makeClip("clip.mov", {.seconds = 4}));
  const auto set = setOf(kITT, {subtitle("a", seconds(2, 3.5)), subtitle("b", seconds(3, 3.8))});
  production->primaryVideoThatContainsCaptionSets()->setCaptionSets({set});
  ASSERT_EQ(set->jobForTiming(), timing);
  const auto overlaps = [&] {
    return std::ranges::count(settledErrors(*set), underlying(CaptionErrorCode::TimedTextOverlap),
                              &Error::code);
  };
  EXPECT_EQ(overlaps(), 1);
  // Only captions between the points of the video that times them are checked. A new source brings
  // the points of its own length, a video that gains one takes the points of the others, and
  // without the timing video the captions are checked whole.
  const std::string shorter = makeClip("short.mov", {.seconds = 2});
  const std::string longer = makeClip("long.mov", {.seconds = 5});
  // The rows build on each other. The captions overlap from 3 to 3.5 s. Frames 0 to 74 at 25 fps
  // end at 3 s, where "b" only begins, and an in point at frame 60, or 2.4 s, cuts off the start
  // of "a"; either leaves one caption and no overlap. The sound counts in its own much shorter
  // frames, hence 240000. The overlap still counts when the HDR source goes, so 74 is set again to
  // give the last row something to undo.
  const std::pair<std::function<void()>, int> edits[] = {
      {[&] { timing->setOutFrame(74); }, 0},
      {[&] { timing->setOutFrame(99); }, 1},
      {[&] { timing->setInFrame(60); }, 0},
      {[&] { timing->setInFrame(0); }, 1},
      {[&] { timing->setSourceFileName(shorter); }, 0},
      {[&] { timing->setSourceFileName(longer); }, 1},
      {[&] { timing->setOutFrame(74); }, 0},
      {[&] { hdr->setSourceFileName(makeSound("sound.wav", 5)); }, 0},
      {[&] { hdr->setOutFrame(240000); }, 1},
      {[&] { hdr->setSourceFileName(std::nullopt); }, 1},
      {[&] { timing->setOutFrame(74); }, 0},
      {[&] { production->setPrimaryVideo(nullptr); }, 1},
  };
  for (size_t index = 0; index < std::size(edits); ++index) {
    edits[index].first();
    EXPECT_EQ(overlaps(), edits[index].second) << "after edit " << index;
  }
}

TEST(CaptionValidation, InAnIMFPackageTheCaptionsFollowTheVideoThatTimesThem) {
  const auto production = KRIMFProduction::init();
  const auto sdr = production->primaryVideo();
  const auto hdr = production->HDRPrimaryVideo();
  sdr->setSourceFileName(makeClip("long.mov", {.seconds = 5}));
  const auto set = setOf(kITT, {subtitle("a", seconds(2, 3.5)), subtitle("b", seconds(3, 3.8))});
  sdr->setCaptionSets({set});
  const auto overlaps = [&] {
    return std::ranges::count(settledErrors(*set), underlying(CaptionErrorCode::TimedTextOverlap),
                              &Error::code);
  };
  EXPECT_EQ(overlaps(), 1);
  // The HDR video times them while it has a source, with the points of its own length.
  hdr->setSourceFileName(makeClip("short.mov", {.seconds = 2}));
  // Both captions start at or after the end of the 2 s clip, so neither is checked; the 5 s clip
  // holds both.
  EXPECT_EQ(overlaps(), 0);
  hdr->setSourceFileName(std::nullopt);
  EXPECT_EQ(overlaps(), 1);
}

TEST(CaptionValidation, TheChannelIsCheckedFromTwoSecondsBeforeTheFirstCaption) {
  const auto set = setOf(kSCC, {closedCaption("a", seconds(10, 12))});
  const auto validator = std::dynamic_pointer_cast<KRSCCCaptionValidator>(set->captionValidator());
  // Two seconds are added at either end, and the start stops at zero: 0 to 5 s gives 0 to 7 and
  // not -2 to 7.
  EXPECT_EQ(validator->conversionTimeRange(), seconds(8, 14));
  set->setCaptions({closedCaption("at once", seconds(0, 5))});
  EXPECT_EQ(validator->conversionTimeRange(), seconds(0, 7));
  EXPECT_THAT(codes(settledErrors(*set)), ElementsAre(1060));
  set->setCaptions({});
  EXPECT_THAT(settledErrors(*set), IsEmpty());
  EXPECT_FALSE(KRCaptionSet::initWithFormat(CaptionSetFormat::None)->captionValidator());
}

TEST(CaptionValidation, EditsAreGatheredAndTransactionsWaitedFor) {
  ManualClock clock;
  const auto second = subtitle("b", seconds(3, 4));
  const auto set = setOf(kITT, {subtitle("a", seconds(1, 2)), second});
  EXPECT_THAT(settledErrors(*set), IsEmpty());
  for (int edit = 0; edit < 2; ++edit) {
    second->setKRTimeRange(seconds(1, 2));
    clock.advance(0.006);
    // After the second round 12 ms have passed since the first edit but 6 since the latest, and
    // still no error shows: each edit starts the wait again.
    EXPECT_THAT(set->validationErrors(), IsEmpty());
  }
  clock.advance(0.006);
  EXPECT_THAT(codes(set->validationErrors()), ElementsAre(1077));

  set->beginTransaction();
  second->setKRTimeRange(seconds(3, 4));
  clock.advance(1);
  // A whole second inside a transaction changes nothing, so the old error stays; ending it brings
  // the result without the clock moving.
  EXPECT_THAT(codes(set->validationErrors()), ElementsAre(1077));
  set->endTransaction();
  EXPECT_THAT(set->validationErrors(), IsEmpty());
}

TEST(CaptionValidation, AnOutdatedPassIsDiscarded) {
  const auto caption = subtitle("a\nb\nc", seconds(1, 2));
  const auto set = setOf(kITT, {caption});
  set->validationErrors();
  // Waits until the pass over the three lines has finished, so that the edit comes after it; its
  // result, 1075, must not be taken for the new text.
  set->captionValidator()->validationQueue().waitUntilAllOperationsAreFinished();
  retext("a")(*caption);
  EXPECT_THAT(settledErrors(*set), IsEmpty());
  EXPECT_FALSE(caption->hasValidationErrors());
}

TEST(CaptionValidation, CaptionsMayBeEditedAndDroppedDuringAPass) {
  BZCaption::List captions;
  for (int i = 1; i <= 500; ++i) {
    captions.push_back(closedCaption("text", seconds(2 * i, 2 * i + 1), 15, 30));
  }
  auto set = setOf(kSCC, captions);
  const auto validator = std::dynamic_pointer_cast<KRSCCCaptionValidator>(set->captionValidator());
  set->validationErrors();
  // Starts at 1, so the first caption keeps its text, which runs from column 30 to 33, and is the
  // one 1071 left at the end. The others become "ok" and fit.
  for (size_t i = 1; i < captions.size(); ++i) {
    retext("ok")(*captions[i]);
    // Every fiftieth edit starts the validation over, while earlier passes may still be running.
    if (i % 50 != 0) continue;
    validator->validate();
    validator->restartCaptionConversionValidator();
    RunLoop::main().runPending();
  }
  EXPECT_THAT(codes(settledErrors(*set)), ElementsAre(1071));

  set->copy()->validationErrors();
  set->setCaptionOffsetDelta({1, 1});
  // The validator is still held here, so it outlives the set; its progress has to finish all the
  // same and leave no errors.
  set.reset();
  EXPECT_TRUE(eventually([&] { return validator->validationProgress()->isFinished(); }));
  EXPECT_THAT(validator->errors(), IsEmpty());
}

}  // namespace
}  // namespace tramoui::test
