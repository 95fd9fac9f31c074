/*
 * Drives three kinds of encoder settings through their wrapper objects: image sequences, a format
 * writer whose engine picks the codec, and a plug-in found through a registry. A FormatFixture
 * ties an engine's settings to the setting, container and video objects; a test then makes a
 * change and reads the announcements, findings or log lines that result. The plug-in test leans on
 * shared state: its registry sits in HostServices, and the sheet's answer arrives as a post to the
 * default notification center. The registry therefore has to be installed before the list of
 * settings is read.
 */
#include <tramoui/encoder_settings/formats/format_writer.h>
#include <tramoui/encoder_settings/formats/image_sequence.h>
#include <tramoui/encoder_settings/formats/plugin.h>
#include <tramoui/engine/tramo/encoders/formats/format_writer.h>
#include <tramoui/engine/tramo/encoders/formats/image_sequence.h>
#include <tramoui/engine/tramo/encoders/formats/plugin.h>
#include <tramoui/platform/notification_center.h>

#include "video_support.h"

namespace tramoui::test {
namespace {

struct ImageSequence : ::testing::Test,
                       FormatFixture<tramo::CTIFFEncoderSettings, KRTIFFEncoderSettings,
                                     KRTIFFVideoMediaEncoderSettings> {};

TEST_F(ImageSequence, EveryTypeIsUsableAsSoonAsItIsChosen) {
  adaptTo(uhdPQVideo());
  Strings chosen;
  for (const std::string& name : container->imageTypes()) {
    // A fresh observer for each pass keeps the count to the one type change made below it.
    Notices notices(*setting, {"encoderSettings"});
    video->setImageType(container->imageTypeCodeForImageTypeString(name));
    EXPECT_EQ(notices.take().size(), 1u);
    EXPECT_THAT(findings(), IsEmpty()) << name;
    // The extension comes from the container and the depth from the video object, so an entry such
    // as "dpx 10" shows that both followed the same choice.
    chosen.push_back(formatString("%@ %d", container->filenameExtension(), video->codecBitDepth()));
  }
  EXPECT_THAT(chosen,
              ElementsAre("tiff 16", "png 16", "jpg 8", "gif 8", "dpx 10", "exr 16", "tga 8"));
  EXPECT_EQ(container->imageTypeCodeForImageTypeString("BMP"), ImageType::None);
}

TEST_F(ImageSequence, ATypeDropsWhatItCannotCarry) {
  adaptTo(hdVideo());
  // An explicit color space ends the automatic one. OpenEXR keeps that choice, while the later
  // move to GIF puts the color space back to automatic.
  video->setColorSpace(KRColorSpace::ITUR2020PQColorSpace());
  video->setImageType(ImageType::OpenEXR);
  EXPECT_FALSE(video->colorSpaceAutomatic() || video->compressionModeImplicit());
  video->setImageType(ImageType::GIF);
  EXPECT_TRUE(video->colorSpaceAutomatic() && video->compressionModeImplicit() &&
              video->imageIsIndexedColor());
  // A GIF color table holds at most 256 entries. The setter takes 300 all the same, and the excess
  // comes up as a finding.
  video->setColorPaletteSize(300);
  EXPECT_THAT(findings(), ElementsAre(Finding::UnsupportedImageOption));
}

TEST_F(ImageSequence, HasNoCodecCodeButItsSettersStillMakeOneChange) {
  const CapturedLog log;
  EXPECT_EQ(video->codec4ccValue(), 0u);
  Notices notices(*setting, {"encoderSettings"});
  // Neither call gives the stream a codec, yet each runs through a complete change: two calls, two
  // notices, two log lines. The count of open changes must be back at zero, or the container would
  // look as if a change were still under way.
  video->setCodec4cc("avc1");
  video->setValueForKeyPath("High", "codecProperties.ProfileLevel");
  EXPECT_THAT(notices.take(), ElementsAre("encoderSettings", "encoderSettings"));
  EXPECT_EQ(container->willChangeMediaEncoderSettingsCount(), 0u);
  EXPECT_THAT(log.lines(),
              ElementsAre("KRTIFFVideoMediaEncoderSettings Calling codec4cc methods on video media "
                          "encoder settings that don't support it ",
                          HasSubstr("Calling codec4cc methods")));
}

TEST(FormatWriter, TheEnginePicksTheCodec) {
  FormatFixture<tramo::CFormatWriterSettings, KRFormatWriterEncoderSettings> writer;
  EXPECT_NE(writer.video, writer.container->videoMediaEncoderSettings());
  writer.adaptTo(uhdPQVideo());
  const CapturedLog log;
  // The request is logged and dropped, so the code stays at the engine's pick. It moves when the
  // engine's codec family does; the trailing space in "dvc " belongs to the four-character code.
  writer.video->setCodec4cc("avc1");
  EXPECT_EQ(writer.video->codec4cc(), "apch");
  EXPECT_THAT(log.lines(),
              ElementsAre("FormatWriter:setCodec4cc settings adopt codec auotmatically"));
  writer.engine->setCodecFamily("DV");
  EXPECT_EQ(writer.video->codec4cc(), "dvc ");

  // The video object outlives its setting and container here, and must then answer with no value.
  writer.setting.reset();
  writer.container.reset();
  EXPECT_EQ(writer.video->codec4cc(), std::nullopt);
}

// Describes one output before its sheet is shown, "ex", and another afterwards, "ex2" at 640x360,
// 25 frames and 44100 Hz. It keeps the options it was last handed, so that a test can see what the
// settings passed on.
struct Encoder : tramo::IEncoderPlugin {
  std::string identifier() const override { return "org.example.encoder"; }
  std::string displayName() const override { return "Example"; }
  Output defaultOutput() const override {
    return {.extension = "ex", .video = Output::Video(), .audio = ustrel::CAudioSampleInfo()};
  }
  bool showSettingsSheet(const Value& options, const Value&) override {
    shownOptions = options;
    return canShow;
  }
  Output outputOfSheet() const override {
    return {"ex2", Output::Video{{640, 360}, k25}, ustrel::CAudioSampleInfo{.rate = 44100},
            1'000'000, "best"};
  }

  bool canShow = true;
  Value shownOptions;
};

struct Registry : tramo::EncoderPlugins {
  // The list shares the encoder with the test, which can change canShow after the registry is
  // installed.
  List plugins() override { return {encoder}; }

  std::shared_ptr<Encoder> encoder = std::make_shared<Encoder>();
};

TEST(Plugin, TakesOverTheSheetOnceAndOnlyWhenAccepted) {
  const auto registry = std::make_shared<Registry>();
  HostServices::shared().install<tramo::EncoderPlugins>(registry);
  // The plug-in's settings come last in the list, hence back().
  const auto listed = KREncoderSettings::encoderSettingsList().back();
  EXPECT_EQ(listed->displayName(), "Example");
  FormatFixture<tramo::CPluginEncoderSettings, KRPluginEncoderSettings> plugin(
      listed->encoderSettingsRef().as<tramo::CPluginEncoderSettings>());
  const auto post = [](const char* name) { NotificationCenter::defaultCenter().post(name); };
  Notices notices(*plugin.video, {"supportedFrameRates", "supportedVideoDimensions"});

  // Cancelling ends the request, so the change posted right after it finds nobody waiting and the
  // dimensions stay automatic.
  plugin.container->requestSettings(nullptr);
  post("didCancelSettings");
  post("didChangeSettings");
  EXPECT_THAT(notices.take(), IsEmpty());
  EXPECT_TRUE(plugin.video->supportedVideoDimensions().at(0)->isAutomatic());

  // Two requests and two posts still give one pair of announcements: asking again must not add a
  // second listener, and the first acceptance ends the wait.
  plugin.container->requestSettings(nullptr);
  plugin.container->requestSettings(nullptr);
  post("didChangeSettings");
  post("didChangeSettings");
  EXPECT_THAT(notices.take(), ElementsAre("supportedFrameRates", "supportedVideoDimensions"));
  EXPECT_EQ(plugin.container->filenameExtension(), "ex2");
  EXPECT_EQ(plugin.video->supportedFrameRates().at(0)->rate(), k25);
  EXPECT_THAT(plugin.audio->supportedSampleRates(), ElementsAre(44100));

  const CapturedLog log;
  // The copy carries "best", the options of the accepted sheet, and hands them over even though
  // the encoder now declines to show anything.
  registry->encoder->canShow = false;
  const auto copy = plugin.setting->copy();
  std::dynamic_pointer_cast<KRPluginEncoderSettings>(copy->encoderSettings())
      ->requestSettings(nullptr);
  EXPECT_EQ(registry->encoder->shownOptions, "best");
  EXPECT_THAT(log.lines(), ElementsAre("Plugin failed to conduct settings sheet"));

  // Installing null takes the registry out of the shared services. The copy still knows its
  // encoder's name and can say what is not installed.
  HostServices::shared().install<tramo::EncoderPlugins>(nullptr);
  EXPECT_THAT(*copy->encoderSettings()->encoderUnavailableReason(),
              HasSubstr("“Example” is not installed"));
}

}  // namespace
}  // namespace tramoui::test
