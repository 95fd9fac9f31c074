#include <cmath>
#include <regex>
#include <set>

#include <tramoui/platform/media_time.h>
#include <tramoui/platform/progress.h>

#include "support/support.h"

namespace tramoui::test {
namespace {

TEST(Numbers, ConversionsSaturate) {
  EXPECT_EQ(saturate<int32_t>(NAN), 0);
  EXPECT_EQ(saturate<int32_t>(-1.9), -1);
  EXPECT_EQ(saturate<int64_t>(9.3e18), INT64_MAX);
  EXPECT_EQ(saturate<uint32_t>(-5), 0);
  EXPECT_EQ(Value(UINT64_MAX).as<int64_t>(), INT64_MAX);
  EXPECT_EQ(Value(UINT64_MAX).as<uint64_t>(), UINT64_MAX);
  EXPECT_EQ(leadingInteger("  -99999999999999999999x"), INT64_MIN);
}

TEST(Format, NeverMisreadsAnArgument) {
  EXPECT_EQ(formatString("%2$@ %1$@ 100%%", "a", 2), "2 a 100%");
  EXPECT_EQ(formatString("%12.2f|%02X|%.5lg|%-4d|%+03ld", 1.5, 11, 29.97002997, 7, 4),
            "        1.50|0B|29.97|7   |+04");
  EXPECT_EQ(formatString("%d %s %@ %n", "text", 5), "text 5 %@ %n");
  EXPECT_EQ(formatString("%@", "%@"), "%@");
  EXPECT_LT(formatString("%999999999.999999999f", 1e308).size(), 1000);
}

TEST(Text, CountsUTF16UnitsAndDetectsEncodings) {
  EXPECT_EQ(utf16Length("É🎬"), 3);
  EXPECT_EQ(utf16Substring("a🎬b", {0, 2}), "a");
  EXPECT_EQ(utf16Substring("a🎬b", {2, 2}), "b");

  using namespace std::string_literals;
  for (const std::string& bytes : {"aé"s,
                                   "\xEF\xBB\xBF"
                                   "aé"s,
                                   "\xFF\xFE"
                                   "a\0\xE9\0"s,
                                   "\xFE\xFF\0a\0\xE9"s, "a\0\xE9\0"s, "a\xE9"s}) {
    EXPECT_EQ(decodeText(bytes), "aé") << percentEncode(bytes);
  }
  EXPECT_EQ(decodeText("ab\0\0\1"s), std::nullopt);

  // One stray byte in UTF-8 text is replaced, and the rest stays UTF-8.
  std::vector<size_t> replaced;
  EXPECT_EQ(decodeText("caf\xC3\xA9\n\xFF!", &replaced), "caf\xC3\xA9\n\xEF\xBF\xBD!");
  EXPECT_EQ(replaced, std::vector<size_t>{6});
  EXPECT_EQ(decodeText("\xFF\xFE"
                       "a\0\0\xD8"s,
                       &replaced),
            "a\xEF\xBF\xBD");
  EXPECT_EQ(replaced, std::vector<size_t>{1});
}

TEST(Text, MakesRandomUUIDsOfVersionFour) {
  const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}",
                        std::regex::icase);
  std::set<std::string> made;
  for (int count = 0; count < 1000; ++count) {
    const std::string uuid = makeUUID();
    ASSERT_TRUE(std::regex_match(uuid, form)) << uuid;
    made.insert(uuid);
  }
  EXPECT_EQ(made.size(), 1000);
}

TEST(Localization, TheHostsTableWinsAndTheKeyIsTheFallback) {
  EXPECT_EQ(localizedString("AnyCountry"), "All Countries");
  EXPECT_EQ(localizedString("NoSuchKey"), "NoSuchKey");
  addStringTable(*readStringTable(scratchFile("de.strings", "# Deutsch\nRate = %g B/s\\n")));
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  EXPECT_EQ(localizedFormat("Rate", 29.97), "29,97 B/s\n");
}

TEST(MediaTimes, AreExactAcrossTimescales) {
  const MediaTime frame(1001, 30000);
  EXPECT_EQ(frame * 30000, MediaTime(1001, 1));
  EXPECT_EQ(frame + MediaTime(1, 25) - frame, MediaTime(4, 100));
  EXPECT_EQ((frame * 107892).countOf(frame), 107892);
  EXPECT_EQ(MediaTime(-1, 2).convertedTo(1, Rounding::Down).value(), -1);
  EXPECT_EQ(MediaTime(-1, 2).convertedTo(1, Rounding::Up).value(), 0);

  EXPECT_EQ(MediaTime(), MediaTime(5, 0));
  EXPECT_LT(MediaTime(INT64_MAX, 1), MediaTime());
  EXPECT_FALSE((MediaTime(INT64_MAX, 1) + MediaTime(1, 1)).isValid());

  const TimeRange range{{1, 1}, {2, 1}};
  EXPECT_FALSE(range.contains(MediaTime(3, 1)));
  EXPECT_EQ(range.intersection({{5, 2}, {9, 1}}), (TimeRange{{5, 2}, {1, 2}}));
  EXPECT_TRUE(range.intersection({{3, 1}, {1, 1}}).isEmpty());
}

TEST(ProgressTree, FollowsItsChildren) {
  const auto parent = Progress::initWithTotalUnitCount(2);
  const auto child = Progress::initWithTotalUnitCount(4, 2);
  parent->addChild(Progress::initWithTotalUnitCount(1, 1), 1);
  parent->addChild(child, 1);
  EXPECT_EQ(parent->fractionCompleted(), 0.75);

  Notices notices(*parent, {"finished"});
  child->setCompletedUnitCount(4);
  EXPECT_TRUE(parent->isFinished());
  EXPECT_THAT(notices.take(), ElementsAre("finished"));
}

}  // namespace
}  // namespace tramoui::test
