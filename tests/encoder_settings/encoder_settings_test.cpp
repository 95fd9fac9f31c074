/*
 * Tests the container side of encoder settings: the list of formats, copying, media types, file
 * extensions and caption files. Most tests edit a wrapper or the setting that owns it and then
 * check values, copies and notices. The last one works on the engine's caption settings directly,
 * adapting them to a described source before each validation.
 */
#include <tramoui/encoder_settings/audio_media_encoder_settings.h>
#include <tramoui/encoder_settings/caption_file_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/caption_file_settings.h>

#include "settings/presets.h"

namespace tramoui::test {
namespace {

using tramo::CaptionSetFormat;
using tramo::CaptionSetPurpose;

TEST(EncoderSettings, ListHasFreshObjectsThatCopyAsTheirOwnClass) {
  // Edits one list so that the next loop can show that a second call returns objects without those
  // edits.
  for (const auto& encoder : KREncoderSettings::encoderSettingsList()) {
    encoder->setFilenameExtension("edited");
  }
  for (const auto& encoder : KREncoderSettings::encoderSettingsList()) {
    SCOPED_TRACE(encoder->className());
    EXPECT_NE(encoder->filenameExtension(), "edited");
    // Each entry must be of a class of its own, because copy() has to recreate that class and not
    // the general one.
    EXPECT_NE(encoder->objectClass(), KREncoderSettings::classInfo());
    EXPECT_TRUE(findLocalizedString("EncoderName" + *encoder->formatName()));

    const auto twin = encoder->copy();
    EXPECT_EQ(twin->objectClass(), encoder->objectClass());
    EXPECT_EQ(twin->encoderSettingsRef()->toXMLString(),
              encoder->encoderSettingsRef()->toXMLString());
    if (const auto audio = twin->audioMediaEncoderSettings()) {
      // The copied stream must point to its new container. A link to the original would send later
      // edits to the wrong object.
      EXPECT_EQ(audio->encoderSettings(), twin);
    }
  }
  // Without a format name the lookup falls back to the general class, which can be copied as well.
  EXPECT_EQ(KREncoderSettingsClassFromFormatName(std::nullopt), KREncoderSettings::classInfo());
  EXPECT_TRUE(KREncoderSettings::init()->copy());
}

TEST(EncoderSettings, MediaTypeIsOneOfThoseSupported) {
  const auto setting = preset();
  const auto movie = setting->encoderSettings();
  EXPECT_THAT(movie->supportedMediaTypes(), ElementsAre("audio/video", "video", "audio"));
  for (const std::string type : {"audio", "video", "audio/video"}) {
    movie->setMediaType(type);
    // Read from a copy of the setting, so the type has to survive copying and not just the setter.
    EXPECT_EQ(setting->copy()->encoderSettings()->mediaType(), type);
  }
  // Settings of the general class have no format behind them, and choosing a media type there is a
  // logic error.
  EXPECT_THROW(KREncoderSettings::init()->setMediaType("audio"), std::logic_error);
}

TEST(EncoderSettings, ExtensionOfTheSettingIsNotAnnouncedHere) {
  const auto setting = preset();
  Notices notices(*setting, {"encoderSettings.filenameExtension"});
  setting->setExtension("qt");
  // An empty extension does not erase the earlier one: "qt" is still in force below.
  setting->setExtension("");
  EXPECT_THAT(notices.take(), IsEmpty());
  EXPECT_EQ(setting->encoderSettings()->filenameExtension(), "qt");
  EXPECT_TRUE(setting->isModified());
}

TEST(CaptionFileOutput, ChosenFormatEndsAutomaticModeAndSetsTheExtension) {
  const auto setting =
      Setting::captionsSettingForPurpose(CaptionSetPurpose::Forced, CaptionSetFormat::None, "fr");
  ASSERT_TRUE(setting->isCaptionSetting());
  EXPECT_EQ(Setting::localeIDForSetting(setting->copy()), "fr");
  // The cast is unchecked and relies on the assertion above, which stops the test for any other
  // kind of setting.
  auto& captions = static_cast<KRCaptionFileEncoderSettings&>(*setting->encoderSettings());
  // A setting made with format None starts with the first entry of the list, the automatic one.
  EXPECT_TRUE(captions.format()->isEqual(*captions.availableFormats().front()));
  EXPECT_EQ(captions.acquiredFormatName(), "");

  setting->setExtension("txt");
  Notices notices(captions, {"extension", "acquiredFormatName"});
  // The last entry is a definite format. Choosing it ends automatic mode and replaces the "txt"
  // set by hand with "srt".
  captions.setFormat(captions.availableFormats().back());
  EXPECT_THAT(notices.take(), ElementsAre("extension", "acquiredFormatName"));
  EXPECT_FALSE(captions.format()->isAutomatic());
  EXPECT_EQ(setting->extension(), "srt");
}

TEST(CaptionFileOutput, AutomaticFormatFollowsTheJobsCaptionsWhereAllowed) {
  tramo::CSourceDescription source;
  source.captionSets = {
      {CaptionSetFormat::ScenaristClosedCaption, CaptionSetPurpose::HearingImpaired, "en"},
      {CaptionSetFormat::SubRip, CaptionSetPurpose::HearingImpaired, "fr"}};
  tramo::CCaptionFileSettings captions;
  captions.localeIdentifier = "fr";
  // Adapts again on each call, since the automatic choice is made from the source and the formats
  // currently allowed.
  const auto adapt = [&] {
    captions.adaptTo(source);
    return std::pair(captions.filenameExtension().value_or(""), codes(captions.validate()));
  };
  // The French captions are SubRip, so the choice is "srt". Ruling out one format after another
  // leads to "itt", then to "scc" with a finding, and at last to no extension at all.
  EXPECT_THAT(adapt(), testing::Pair("srt", IsEmpty()));
  captions.setAutoAllows(CaptionSetFormat::SubRip, false);
  EXPECT_THAT(adapt(), testing::Pair("itt", IsEmpty()));
  captions.setAutoAllows(CaptionSetFormat::SonvexTimedText, false);
  EXPECT_THAT(adapt(), testing::Pair("scc", ElementsAre(-2)));
  captions.setAutoAllows(CaptionSetFormat::ScenaristClosedCaption, false);
  EXPECT_THAT(adapt(), testing::Pair("", ElementsAre(3)));
}

}  // namespace
}  // namespace tramoui::test
