/*
 * Pins down how a caption set and its captions react to edits: which notifications are posted,
 * which errors follow, when the set lets go of its file, and how times move with offsets, jobs and
 * sources. The tests build a set, put it in a job where the job's frames or timecode matter,
 * change something and read the result back. Recorded posts are drained as they are read, so an
 * expectation covers just the changes since the last one.
 */
#include <tramoui/captions/character_set.h>
#include <tramoui/engine/tramo/caption_set.h>
#include <tramoui/platform/notification_center.h>

#include "captions/captions.h"
#include "support/batches.h"

namespace tramoui::test {
namespace {

constexpr char kTwoCues[] =
    "1\n00:00:01,030 --> 00:00:02,020\none\n\n2\n00:00:03,000 --> 00:00:04,000\ntwo\n";

// Hundredths of a second hold each 25 fps frame exactly, as one frame is 0.04 s: pal(10.4) is
// frame 260.
ZQTimecode pal(double time) {
  return ZQTimecode::initWithTime(MediaTime::fromSeconds(time, 100), TimecodeMode::PAL25);
}

// The "property" of each notification, or "" for none.
class Posts {
 public:
  explicit Posts(const KRCaptionSet::Ref& set)
      : observation_(NotificationCenter::defaultCenter().addObserver(
            KRCaptionSetCaptionsDidChangeNotification, set, [this](const Notification& posted) {
              properties_.push_back(lookUp(posted.userInfo, "property").as<std::string>());
            })) {}

  Strings take() { return std::exchange(properties_, {}); }

 private:
  // Members are destroyed in reverse order, so this list outlives the observation whose callback
  // writes to it.
  Strings properties_;
  Observation observation_;
};

TEST(CaptionSet, AnEditDetachesItFromItsFileButANewFrameRateDoesNot) {
  const auto set = imported("a.srt", kTwoCues);
  const auto first = set->captions()[0];
  const auto job = jobFor(makeClip("clip.mov", {.seconds = 5}));
  job->setCaptionSets({set});
  // Start and length are each rounded down to frames of 0.04 s: 1.03 s becomes frame 25 and 0.99 s
  // becomes 24 frames, so the end is 1.96 and not the 2.00 that rounding 2.02 would give.
  EXPECT_EQ(first->timeRange(), seconds(1, 1.96));
  EXPECT_EQ(set->displayName(), "a.srt");
  EXPECT_THAT(codes(settledErrors(*set)), ElementsAre(1020));

  removeItem(scratch("a.srt"));
  set->setLanguageIdentifier("en");
  // Deleting the file is no edit of the set, so the cached errors have to be dropped before the
  // missing file shows up as 1021.
  set->resetValidationErrors();
  EXPECT_THAT(codes(set->validationErrors()), ElementsAre(1021));

  Posts posts(set);
  first->setKRAttributedString(AttributedString("edited"));
  EXPECT_THAT(posts.take(), ElementsAre("KRAttributedString"));
  EXPECT_EQ(set->displayName(), "a.srt (Edited)");
  EXPECT_THAT(settledErrors(*set), IsEmpty());
  EXPECT_THAT(texts(job->copy()->captionSets().at(0)->captions()), ElementsAre("edited", "two"));
}

TEST(CaptionSet, ItsErrorsFollowEachEditOfWhatTheyRead) {
  const auto job = jobFor(makeClip("clip.mov"));
  const auto other = jobFor(makeClip("clip.mov"));
  const auto set = setOf(kSRT, {subtitle("one", seconds(0, 1), CaptionFormat::SubRip)});
  set->setLanguageIdentifier(std::nullopt);
  job->setCaptionSets({set});
  EXPECT_THAT(codes(settledErrors(*set)), ElementsAre(1020));

  struct Edit {
    const char* name;
    std::function<void()> make;
    std::vector<int64_t> codes;
  };
  // The rows run in order on the same set, each from the state the last one left. The language is
  // still missing when the set leaves its job, yet 1020 goes, so that rule counts only inside a
  // job.
  const Edit edits[] = {
      {"rename", [&] { set->setName("Named"); }, {1020}},
      {"a missing file", [&] { set->setURL(URL::fileURL(scratch("absent.srt"))); }, {1020, 1021}},
      {"no file", [&] { set->setURL(std::nullopt); }, {1020}},
      {"a language", [&] { set->setLanguageIdentifier("en"); }, {}},
      {"no language", [&] { set->setLanguageIdentifier(std::nullopt); }, {1020}},
      {"out of its job", [&] { job->setCaptionSets({}); }, {}},
      {"into another", [&] { other->setCaptionSets({set}); }, {1020}},
  };
  for (const auto& [name, make, expected] : edits) {
    SCOPED_TRACE(name);
    make();
    const Errors cached = settledErrors(*set);
    EXPECT_EQ(codes(cached), expected);
    set->resetValidationErrors();
    EXPECT_EQ(cached, settledErrors(*set));
  }
  EXPECT_THAT(set->validationErrors().at(0).localizedDescription(), HasSubstr("Named"));
}

TEST(CaptionSet, AnEditBeforeTheFirstReadKeepsTheOtherCaptions) {
  const auto set = imported("a.srt", kTwoCues)->copy();
  set->insertCaptions({subtitle("zero", seconds(0, 1), CaptionFormat::SubRip)}, {0});
  EXPECT_THAT(texts(set->copy()->captions()), ElementsAre("zero", "one", "two"));
  EXPECT_THROW(set->removeCaptionsAtIndexes({3}), std::logic_error);

  const auto broken = set->copy();
  const CapturedLog log;
  broken->captionSetRef().get()->setFailing(true);
  broken->insertCaptions({subtitle("lost", seconds(0, 1))}, {0});
  broken->captionSetRef().get()->setFailing(false);
  // The failed insertion neither adds its caption, which would give 4, nor takes the place of
  // those not yet read, which would give 1.
  EXPECT_EQ(broken->countOfCaptions(), 3);
}

TEST(CaptionSet, TheOffsetMovesEveryCaptionInOneTransaction) {
  const auto set = imported("a.srt", kTwoCues);
  const auto second = set->captions()[1];
  Posts posts(set);
  Notices notices(*second, {"timeRange"});
  set->setOffsetTimecode(pal(10.4));  // There was no offset whose scale could round this.
  EXPECT_EQ(second->timeRange(), seconds(13.4, 14.4));
  EXPECT_THAT(notices.take(), ElementsAre("timeRange"));
  EXPECT_THAT(posts.take(), ElementsAre(""));
  EXPECT_FALSE(set->URL());

  // The same offset again changes nothing, and the other setter leaves the times alone: the end
  // stays at 14.4 s, which is 14 s and 10 frames.
  set->setOffsetTimecode(pal(10.4));
  set->setCaptionSetOffset(pal(1));
  EXPECT_THAT(posts.take(), IsEmpty());
  EXPECT_EQ(second->KREndTimecodeString(), "00:00:14:10");
  EXPECT_FALSE(KRStringFromPurpose(static_cast<KRCaptionSetPurpose>(-1)));
}

TEST(Caption, StaysInOrderWhenItMoves) {
  const auto a = closedCaption("a", seconds(1, 2), 14);
  const auto set =
      setOf(kSCC, {a, closedCaption("b", seconds(1, 2)), closedCaption("c", seconds(3, 4))});
  Posts posts(set);
  a->setKRCellY(40);
  EXPECT_THAT(texts(set->captions()), ElementsAre("b", "a", "c"));
  a->setKRStartTimecode(pal(3));
  EXPECT_THAT(texts(set->captions()), ElementsAre("b", "c", "a"));
  EXPECT_EQ(a->timeRange(), seconds(3, 4));
  EXPECT_EQ(a->captionSet(), set);
  EXPECT_THAT(posts.take(), ElementsAre("", ""));

  Value row = 16;
  Error error;
  EXPECT_FALSE(a->validateValue(row, "KRCellY", &error));
  EXPECT_EQ(error.code(), -50);
  EXPECT_TRUE(a->validateValue(row = nullptr, "KRCellY"));
  EXPECT_EQ(row, Value(15));
}

TEST(Caption, FollowsTheSourceOfItsJob) {
  const auto caption = subtitle("a", seconds(1, 3));
  const auto set = setOf(kITT, {caption});
  Notices notices(*caption, {"KRIsActive"});
  const auto job = jobFor(makeClip("clip.mov", {.seconds = 5}));
  job->setStartTimeCode(pal(3600));
  job->setCaptionSets({set});
  EXPECT_EQ(caption->KREndTimecodeStringUsingSourceFrameRate(), "01:00:03:00");
  EXPECT_EQ(caption->KRDurationTimecodeStringUsingSourceFrameRate(), "00:00:02:00");

  caption->setKRBeginTimecodeUsingSourceFrameRate(pal(3602));
  // 3602 s less the job's start of 3600 s is 2 s. Unlike setKRStartTimecode, which moves the whole
  // caption, this setter keeps the end and shortens it.
  EXPECT_EQ(caption->timeRange(), seconds(2, 3));
  BZCaption::Timecode end = pal(3601);
  caption->validateKREndTimecodeUsingSourceFrameRate(end);
  // An end before the begin is raised to the begin.
  EXPECT_EQ(end, pal(3602));

  EXPECT_TRUE(caption->KRIsActive());
  notices.take();
  // Frame 60 is 2.4 s, after the caption's start at 2 s; lying partly inside the points is not
  // enough to be active.
  job->setInFrame(60);
  EXPECT_THAT(notices.take(), ElementsAre("KRIsActive"));
  EXPECT_FALSE(caption->KRIsActive());
}

// Both sources start at zero, but the second counts in frames of its own.
TEST(Caption, TakesTheFrameGridOfANewSourceThatStartsAtTheSameTime) {
  const auto caption = subtitle("a", seconds(0.51, 1.53));
  const auto set = setOf(kITT, {caption});
  const auto job = jobFor(makeSound("sound.wav", 2));
  job->setCaptionSets({set});
  EXPECT_EQ(caption->timeRange(), seconds(0.51, 1.53));

  job->setSourceFileName(makeClip("clip.mov", {.seconds = 2}));
  // 0.51 s rounds down to frame 12 and the length of 1.02 s to 25 frames, so the range is 0.48 to
  // 1.48.
  EXPECT_EQ(caption->timeRange(), seconds(0.48, 1.48));
  EXPECT_EQ(job->copy()->captionSets().at(0)->captions().at(0)->timeRange(), caption->timeRange());
}

TEST(Caption, SummarizesAndEditsItsStyles) {
  const auto caption = subtitle("", seconds(0, 1));
  caption->setKRAttributedString(
      AttributedString("😀", {.backgroundColor = Color{0, 0, 1, 0.5}})
          .append("bold", {.font = {.isBold = true}, .backgroundColor = Color{0, 0, 1}}));
  TextRange run;
  EXPECT_EQ(caption->fontWeightAtIndex(3, &run), brisal::FontWeight::Bold);
  // Positions count UTF-16 units: the emoji takes two, so the bold run starts at 2.
  EXPECT_EQ(run, (TextRange{2, 4}));
  EXPECT_FALSE(caption->KRIsTextBold());
  EXPECT_EQ(caption->KRBackgroundColor(), (Color{0, 0, 1}));
  // -1 stands for runs that differ in alpha, here 0.5 and 1; the color without its alpha is still
  // common to both.
  EXPECT_EQ(caption->KRBackgroundColorAlphaComponent(), -1);

  caption->KRSetFontWeight(brisal::FontWeight::Bold);
  caption->setKRBackgroundColor(Color{1, 0, 0});
  EXPECT_TRUE(caption->KRIsTextBold());
  EXPECT_EQ(caption->copyBackgroundColorAtIndex(0), (Color{1, 0, 0, 0.5}));
  caption->setKRBackgroundColorAlphaComponent(0.25);
  EXPECT_EQ(caption->KRAttributedString().runs().size(), 1);
  EXPECT_EQ(subtitle(" \ta\nb ", {})->KRTrimmedText(), "ab");
}

TEST(Caption, IsDisplayedAsItWillLook) {
  const auto vertical = subtitle("(A1'ｶﾞﾝ)", seconds(0, 1));
  vertical->setKRITTRegion(ITTRegion::Right);
  const auto display = vertical->KRDisplayCaption();
  EXPECT_EQ(display->text(), "\uFE35Ａ1カ\t\u3099ン\uFE36");
  vertical->setKRTimeRange(seconds(2, 3));
  EXPECT_EQ(vertical->KRDisplayCaption(), display);
  EXPECT_EQ(display->timeRange(), seconds(2, 3));

  const auto closed = closedCaption("abc def", seconds(0, 1));
  closed->setFontStyle(brisal::FontStyle::Italic, {1, 2});
  // The change to italic takes a cell of its own before "bc"; the change back uses the space
  // already there.
  EXPECT_EQ(closed->KRDisplayCaption()->text(), "a bc def");
  closed->setKRCellX(26);
  // Eight cells from column 26 would end at 33, and a row ends at 32, so the last letter is cut.
  EXPECT_EQ(closed->KRDisplayCaption()->text(), "a bc de");
}

TEST(Caption, GroupsAreCutWhereverOneStartsOrEnds) {
  // Each distinct start or end is a cut, and each span between neighbours gives a group, empty or
  // not: 1, 2, 5 and 6 give three spans, with no caption in the middle one. A caption without
  // length cuts but shows in no group.
  const std::pair<std::vector<TimeRange>, Strings> cases[] = {
      {{seconds(1, 3), seconds(2, 4)}, {"0", "01", "1"}},
      {{seconds(1, 2), seconds(5, 6), seconds(5, 6)}, {"0", "", "12"}},
      {{seconds(1, 3), seconds(2, 2)}, {"0", "0"}},
      {{seconds(1, 1)}, {}},
      {{seconds(1, 1), seconds(2, 2)}, {""}},
  };
  for (const auto& [ranges, expected] : cases) {
    BZCaption::List captions;
    for (const auto& range : ranges) {
      captions.push_back(subtitle(std::to_string(captions.size()), range));
    }
    Strings groups;
    for (const auto& group : KRCaptionGroupsFromCaptions(captions)) {
      groups.push_back(join(texts(group), ""));
    }
    EXPECT_EQ(groups, expected);
  }
}

TEST(Caption, CharacterSetsGoByCodePoint) {
  EXPECT_THAT(CharacterSet::iTTDisallowedCharacterSet().occurrencesIn("\t\n\v\U00010000\uFFFE"),
              ElementsAre("\v", "\uFFFE"));
  const auto formatter =
      CharacterSetFormatter::initWithCharacterSet(&CharacterSet::CEA608DisallowedCharacterSet());
  // Just the typed part is checked: the € is not allowed but was there before. Deleting is
  // accepted for the same reason.
  EXPECT_TRUE(formatter.isPartialStringValid("€é♪", {3, 0}, "€", {1, 0}));
  EXPECT_FALSE(formatter.isPartialStringValid("a`b", {3, 0}, "a", {1, 0}));
  EXPECT_TRUE(formatter.isPartialStringValid("€", {1, 0}, "€€", {2, 0}));
}

}  // namespace
}  // namespace tramoui::test
