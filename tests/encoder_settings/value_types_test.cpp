/*
 * Checks the small value objects that the encoder settings are built from: frame rates, video
 * dimensions, rectangles and groups of surround sound files. The first part is about equality,
 * order, display names and the transformers that turn text or numbers into values and back. The
 * second follows a surround group from file names to channels, through a property list on disk and
 * back to an equal group. Files and folders come from the scratch helpers, and the metafiles
 * written in one step are read and edited in the next.
 */
#include <tramoui/encoder_settings/frame_rate.h>
#include <tramoui/encoder_settings/rect.h>
#include <tramoui/encoder_settings/surround_sound_info.h>
#include <tramoui/encoder_settings/video_dimensions.h>
#include <tramoui/platform/property_list.h>

#include "support/media.h"
#include "support/support.h"

namespace tramoui::test {
namespace {

TEST(FrameRate, ComparesAndHashesByRateAlone) {
  for (const double rate : {25.0, -1.0, -100.0}) {
    const auto fixed = KRFrameRate::frameRateWithDouble(rate);
    const auto upTo = KRFrameRate::frameRateWithDouble(rate);
    // The mode takes no part in equality, so it must stay out of the hash as well. Equal rates
    // with different hashes could not be found again in a hashed collection.
    upTo->setAutomaticMode(KRFrameRate::AutomaticMode::UpTo);
    EXPECT_TRUE(fixed->isEqual(*upTo));
    EXPECT_EQ(fixed->hash(), upTo->hash());
  }
  EXPECT_EQ(KRFrameRate::init()->displayName(), "-1 fps");

  const auto transformer = KRFrameRateTransformer::init();
  EXPECT_EQ(transformer->transformedValue(transformer->reverseTransformedValue("29.97")), "29.97");
  // An automatic rate has no number to show, so the result is null.
  EXPECT_TRUE(transformer->transformedValue(KRFrameRate::bestFitAutomaticFrameRate()).isNull());
}

TEST(VideoDimensions, AreNamedAndOrderedByMode) {
  using Dimensions = KRVideoDimensions;
  EXPECT_EQ(Dimensions::percentOfSourceDimensions(33.5)->displayName(), "33.5% of source");
  EXPECT_EQ(Dimensions::dimensionsUpToWidth(1280, 720)->displayName(), "Up to 1280 x 720");
  EXPECT_EQ(Dimensions::bestFitAutomaticDimensions()->displayName(), "Automatic");
  const auto hd = Dimensions::dimensionsWithWidth(1280, 720);
  // Height decides first: 720 against 480 gives 1 although 1280 is the smaller width. With equal
  // heights the width decides, which gives -1.
  EXPECT_EQ(hd->heightFirstWidthSecondSortComparitor(*Dimensions::dimensionsWithWidth(1920, 480)),
            1);
  EXPECT_EQ(hd->heightFirstWidthSecondSortComparitor(*Dimensions::dimensionsWithWidth(1920, 720)),
            -1);
  // Unlike frame rates, dimensions compare their mode too.
  EXPECT_FALSE(hd->isEqual(*Dimensions::dimensionsUpToWidth(1280, 720)));

  const CapturedLog log;
  // A percentage cannot be made from a width and a height here, and an explicit size has no
  // percentage. Both cases leave a log line, which makes two.
  EXPECT_FALSE(Dimensions::initWithWidth(1, 1, Dimensions::AutomaticMode::PercentOfSource));
  EXPECT_EQ(hd->percentOfSource(), 0);
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(KRVideoDimensionsTransformer().transformedValue("-5").isNull());
  EXPECT_EQ(KRVideoDimensionsTransformer().transformedValue(640), 640);
  EXPECT_THAT(KRRect::initWithTop(1, 2, 3, -4)->description(),
              HasSubstr("{top:1, left:2, bottom:3, right:-4}"));
}

TEST(SurroundGroup, TakesChannelsFromFileNames) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"/Movie-Ls.aif", "leftSurroundChannel"},
      {"/Movie-RL.aif", "leftSurroundChannel"},
      {"/Movie-LFE.wav", "LFEScreenChannel"},
      {"/Movie-l.aif", {}},
      {"/Movie.mov", {}}};
  // The channel is read from the suffix after the hyphen, and its case counts: "-l" matches
  // nothing. A name without a suffix has no channel.
  for (const auto& [path, key] : cases) {
    EXPECT_EQ(KRSurroundSoundInfo::propertyKeyForURL(URL::fileURL(path)), key);
  }
  // One name is repeated, so the number of files is what differs: seven are accepted and eight are
  // not.
  EXPECT_TRUE(KRSurroundSoundInfo::areValidFiles(Strings(7, "a-L.wav")));
  EXPECT_FALSE(KRSurroundSoundInfo::areValidFiles(Strings(8, "a-L.wav")));

  Error error;
  // Every term must be false. A name without a channel and an empty group both fail, but neither
  // fills in the error.
  EXPECT_FALSE(KRSurroundSoundInfo::initWithFilenames({"plain.wav"}, &error) ||
               KRSurroundSoundInfo::init()->validate(&error) || error);
  // The name is valid and the content is not sound, and this failure does set an error.
  EXPECT_FALSE(KRSurroundSoundInfo::initWithFilenames({scratchFile("text-L.wav", "text")}, &error));
  EXPECT_EQ(error.code(), 1009);
}

TEST(SurroundGroup, EachMetafileIsItsOwn) {
  const auto group = KRSurroundSoundInfo::initWithFilenames(
      {makeSound("Show-L.wav", 1, 1), makeSound("Show-R.wav", 2, 1)});
  ASSERT_TRUE(group);
  // The group lasts as long as its longest file, 2 seconds against 1.
  EXPECT_DOUBLE_EQ(group->duration(), 2);
  std::set<URL> metafiles;
  for (int i = 0; i < 20; ++i) {
    // Every file goes to the same folder, so a set of 20 proves that no name was used twice. The #
    // in the folder's name also has to survive the trip through a URL.
    metafiles.insert(*group->makeSurroundSoundMetafileInDirectory(scratchFolder("#1")));
  }
  EXPECT_EQ(metafiles.size(), 20u);
  EXPECT_FALSE(group->makeSurroundSoundMetafileInDirectory(scratch("missing")));

  const std::string path = metafiles.begin()->path();
  auto contents = readPropertyList(path)->as<Dictionary>();
  EXPECT_EQ(contents["displayName"], "Surround-Show");
  EXPECT_EQ(contents["2"], scratch("Show-R.wav"));
  // An empty path and a number are not usable as channels. Loading skips them, and the group still
  // equals the first one.
  contents.insert({{"3", ""}, {"4", 7}});
  writePropertyList(path, contents);
  EXPECT_TRUE(KRSurroundSoundInfo::initWithContentsOfFile(path)->isEqual(*group));

  Notices notices(*group, {"hasAudio", "duration", "changeCount"});
  // The same channel now fills the video slot as well. The group had audio before, so hasAudio is
  // not announced, and a sound file in place of a picture fails validation.
  group->setVideoChannel(group->leftChannel());
  EXPECT_THAT(notices.take(), ElementsAre("duration", "changeCount"));
  Error error;
  EXPECT_FALSE(group->validate(&error));
  EXPECT_EQ(error.code(), 1010);
}

}  // namespace
}  // namespace tramoui::test
