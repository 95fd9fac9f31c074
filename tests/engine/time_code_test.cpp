/*
 * Holds CTimeCode to FFmpeg's timecode functions and to fixed labels and rates. The parameterized
 * test walks frame numbers upward at one rate, turns each into a label and back, and compares a
 * sample of them as text, as archive strings and as seconds. The other two tests need no
 * reference: one converts doubles to rates, the other reads label strings, with the refusals
 * expected of bad ones.
 */
#include <cmath>

extern "C" {
#include <libavutil/timecode.h>
}

#include <tramoui/engine/ustrel/time_code.h>

#include "support/support.h"

namespace tramoui::test {
namespace {

using ustrel::CTimeCode;
using Rate = CTimeCode::CRate;

class TimeCodeNumbering : public testing::TestWithParam<std::pair<Rate, bool>> {};

TEST_P(TimeCodeNumbering, AgreesWithFFmpegForEveryFrameOfADay) {
  const auto [rate, dropFrame] = GetParam();
  AVTimecode reference;
  // The start frame is 0, so the reference's frame numbers and the loop's are the same count.
  ASSERT_EQ(av_timecode_init(&reference, {rate.numerator(), rate.denominator()},
                             dropFrame ? AV_TIMECODE_FLAG_DROPFRAME : 0, 0, nullptr),
            0);
  // FFmpeg rounds the rate to whole frames here, so 30000/1001 gives 30, the number of labels that
  // a second holds.
  const int perSecond = static_cast<int>(reference.fps);

  CTimeCode timeCode(rate, dropFrame), other = timeCode;
  // With drop frame the labels run past midnight, since they skip numbers: at 30 a second,
  // 24:00:00;00 is already frame 2589408 of the 2592000 tried. The hours must then go on to 24 and
  // not wrap to 0.
  for (int frame = 0; frame < 24 * 3600 * perSecond; ++frame) {
    timeCode.setFrameNumber(frame);
    const CTimeCode::HMSF label = timeCode.hmsf();
    // Adds the skipped numbers back, so that plain division gives the label. At 30 a second, frame
    // 1800 becomes 1802, which is 60 seconds and 2 frames: 00:01:00;02.
    const int count = dropFrame ? av_timecode_adjust_ntsc_framenum2(frame, perSecond) : frame;
    const int seconds = count / perSecond;
    other.setFromHMSF(label);
    if (label !=
            CTimeCode::HMSF{seconds / 3600, seconds / 60 % 60, seconds % 60, count % perSecond} ||
        other.frameNumber() != frame) {
      FAIL() << "frame " << frame << " is " << timeCode.toString();
    }
    // 499 is prime, so the samples do not keep to one place within the second: at 30 a second,
    // frames 0, 499 and 998 fall on 0, 19 and 8.
    if (frame % 499 != 0) continue;
    char text[AV_TIMECODE_STR_SIZE];
    // FFmpeg makes the drop frame adjustment itself here, so it gets the plain frame and not
    // `count`.
    ASSERT_EQ(timeCode.toString(), av_timecode_make_string(&reference, text, frame));
    ASSERT_EQ(CTimeCode::fromArchiveString(timeCode.toArchiveString()), timeCode);
    other.setFromTime(timeCode.seconds());
    ASSERT_EQ(other.frameNumber(), frame);
  }
}

// Drop frame is paired with rates that round to a multiple of 30, because av_timecode_init refuses
// it for others.
INSTANTIATE_TEST_SUITE_P(Rates, TimeCodeNumbering,
                         testing::Values(std::pair(CTimeCode::k_rate_24p, false),
                                         std::pair(CTimeCode::k_rate_FILM, false),
                                         std::pair(CTimeCode::k_rate_PAL, false),
                                         std::pair(CTimeCode::k_rate_NTSC, false),
                                         std::pair(CTimeCode::k_rate_NTSC, true),
                                         std::pair(Rate(30, 1), false),
                                         std::pair(CTimeCode::k_rate_48p, false),
                                         std::pair(CTimeCode::k_rate_50p, false),
                                         std::pair(CTimeCode::k_rate_60p, false),
                                         std::pair(CTimeCode::k_rate_60p, true),
                                         std::pair(Rate(60, 1), false)));

TEST(TimeCode, ARateFromADoubleSnapsToThe1001Fractions) {
  // 29.97 is not exactly 30000/1001, and both 23.98 and 23.976 must come to 24000/1001. What is
  // not finite or too large gives the default rate, while 1e-300 gives zero.
  const std::pair<double, Rate> cases[] = {{29.97, {30000, 1001}},
                                           {23.98, {24000, 1001}},
                                           {23.976, {24000, 1001}},
                                           {119.88, {120000, 1001}},
                                           {30, {30, 1}},
                                           {1, {1, 1}},
                                           {12.5, {25, 2}},
                                           {1.0 / 3, {1, 3}},
                                           {48000, {48000, 1}},
                                           {-100, {-100, 1}},
                                           {0, {0, 1}},
                                           {NAN, {}},
                                           {INFINITY, {}},
                                           {1e300, {}},
                                           {1e-300, {0, 1}}};
  for (const auto& [number, rate] : cases) EXPECT_EQ(Rate(number), rate) << number;
  EXPECT_NE(CTimeCode::k_rate_NTSC_rounded, CTimeCode::k_rate_NTSC);
}

TEST(TimeCode, ReadsLabelsStrictly) {
  const auto frame = [](const char* text) {
    const auto timeCode = CTimeCode::fromString(text, CTimeCode::k_rate_NTSC);
    return timeCode ? std::optional(timeCode->frameNumber()) : std::nullopt;
  };
  EXPECT_EQ(frame("01:00:00:00"), 108000);
  // The semicolon alone selects drop frame, as the rate is the same as above. Two numbers are
  // skipped in 54 of the hour's 60 minutes: 108000 - 108 = 107892.
  EXPECT_EQ(frame("-01:00:00;00"), -107892);
  // Drop frame has no label 00:01:00;00; it reads as the first one that exists in that minute,
  // frame 1800.
  EXPECT_EQ(frame("00:01:00;00"), frame("00:01:00;02"));
  // The hours still fit 64 bits but the frames do not, so the result stops at the largest value.
  EXPECT_EQ(frame("9000000000000000000:00:00:00"), INT64_MAX);
  for (const char* bad : {"", "1:2:3", "00:60:00:00", "00:00:00:30", "00:00:-1:00", "a:b:c:d"}) {
    EXPECT_EQ(frame(bad), std::nullopt) << bad;
  }
  EXPECT_FALSE(CTimeCode::fromArchiveString("00:00:00:00@1/0"));

  std::string problem;
  EXPECT_FALSE(CTimeCode::fromString("01:00:00;00", CTimeCode::k_rate_PAL, &problem));
  EXPECT_EQ(problem, "25 frames per second have no drop frames");
  EXPECT_FALSE(CTimeCode::fromArchiveString("01:00:00;00@25"));
  EXPECT_TRUE(CTimeCode::fromString("01:00:00;00", CTimeCode::k_rate_60p)->isDropFrame());
}

}  // namespace
}  // namespace tramoui::test
