/*
 * Checks how color spaces, camera logs and look-up tables are identified, compared and named.
 * Color spaces are built from a spec number or from three code points, and both routes must lead
 * to equal objects. One test goes further and runs a real clip through a batch, a job and several
 * targets to see which of them report clipped colors. The table tests hand plain text to the
 * engine's format checks.
 */
#include <tramoui/encoder_settings/camera_log.h>
#include <tramoui/encoder_settings/color_space.h>
#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/encoder_settings/video_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/encoder_settings.h>
#include <tramoui/engine/tramo/encoders/formats/mpeg2.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime.h>
#include <tramoui/engine/ustrel/look_up_table.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_batch.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/settings/setting.h>
#include <tramoui/shared/errors.h>

#include "support/media.h"
#include "support/support.h"

namespace tramoui::test {
namespace {

TEST(ColorSpace, NamedSpecsConvertBothWays) {
  // The specs are numbered from 1 to 12 without a gap, as many as allColorSpaces holds. A new spec
  // needs a wider loop.
  for (int32_t number = 1; number <= 12; ++number) {
    const auto named = KRColorSpace::initWithColorSpec(static_cast<ColorSpec>(number));
    const auto found = KRColorSpace::initWithPrimaries(named->primaries(), named->transfer(),
                                                       named->matrix(), KRColorSpaceType::Tagged);
    // Equality goes by the code points and leaves out the type: a tagged space equals the plain
    // one. The hashes must then agree too, or hashed containers would treat equal spaces as
    // different.
    EXPECT_TRUE(found->isEqual(*named)) << number;
    EXPECT_EQ(found->hash(), named->hash());
    // The asterisk marks a tagged space, and it is the only difference between the two names.
    EXPECT_EQ(found->displayName(), named->displayName() + "*");
    EXPECT_THAT(named->displayName(), Not(HasSubstr("ColorSpace")));
  }
  // Code point 2 stands for unspecified in the video standards, so three of them make the unknown
  // space.
  EXPECT_TRUE(
      KRColorSpace::initWithPrimaries(2, 2, 2)->isEqual(*KRColorSpace::unknownColorSpace()));
  EXPECT_EQ(KRColorSpace::initWithPrimaries(5, 6, 5)->colorSpec(), ColorSpec::Rec601PAL);
}

TEST(ColorSpace, ListsHoldTheSharedInstances) {
  EXPECT_EQ(KRColorSpace::allColorSpaces().size(), 12u);
  EXPECT_EQ(KRColorSpace::SDRColorSpaces().size(), 9u);
  // The elements are compared as pointers, so the list must hold the very objects that the
  // accessors return. Equal copies would fail.
  EXPECT_THAT(KRColorSpace::HDRColorSpaces(), ElementsAre(KRColorSpace::ITUR2020PQColorSpace(),
                                                          KRColorSpace::ITUR2020HLGColorSpace(),
                                                          KRColorSpace::P3D65PQColorSpace()));
  // Wide gamut is separate from HDR: DCI-P3 counts as wide although it is missing from the HDR
  // list above.
  EXPECT_TRUE(KRColorSpace::DCIP3ColorSpace()->isWideColorGamut());
  EXPECT_FALSE(KRColorSpace::SRGBColorSpace()->isWideColorGamut());
  EXPECT_TRUE(KRColorSpace::sourceColorSpace()->isAutomatic());
}

TEST(ColorSpace, WithoutANameItShowsItsCodePoints) {
  // The dagger marks an assumed space, as the asterisk marks a tagged one. Without any known code
  // point the name stays empty, and no lone mark is shown.
  EXPECT_EQ(KRColorSpace::initWithPrimaries(8, 4, 7, KRColorSpaceType::Assumed)->displayName(),
            "(8-4-7)†");
  EXPECT_EQ(KRColorSpace::initWithPrimaries(2, 2, 2, KRColorSpaceType::Tagged)->displayName(), "");
  const CapturedLog log;
  // Raw numbers outside the enumeration become Plain and leave a line in the log, so unknown
  // stored values do not stop the caller.
  EXPECT_EQ(KRColorSpaceTypeFromType(-1), KRColorSpaceType::Plain);
  EXPECT_EQ(KRCameraLogTypeFromType(2), KRCameraLogType::Plain);
  EXPECT_THAT(log.lines(), ElementsAre("KRColorSpaceTypeFromType: Unknown color info type: -1",
                                       "KRCameraLogTypeFromType: Unknown camera log type: 2"));
}

// An output without wide gamut, such as MPEG-2, cannot keep the colors by a choice of its own.
TEST(ColorSpace, ClippingOfAnHDRSourceIsToldOncePerTargetThatClips) {
  const auto batch = TramoJobBatch::init();
  // The clip is tagged as BT.2020 with the PQ transfer, which makes it an HDR source for each
  // target below.
  const auto job = TramoJob::initWithFileName(
      makeClip("hdr.mov", {.size = "640x360",
                           .seconds = 0.2,
                           .video = "-c:v prores_ks -profile:v 0 -color_primaries bt2020 "
                                    "-color_trc smpte2084 -colorspace bt2020nc"}));
  batch->addJob(job);
  using QuickTime = tramo::CQTEncoderSettings;
  // The last field tells whether the target should report clipping.
  const std::tuple<KREncoderSettings::EngineRef, const char*, bool> targets[] = {
      {ustrel::makeRef<QuickTime>(), "apch", false},  // QuickTime with ProRes keeps PQ
      {ustrel::makeRef<QuickTime>(), "avc1", true},   // H.264 in QuickTime resolves to Rec. 709
      {ustrel::makeRef<tramo::CM2VEncoderSettings>(), nullptr, true},  // no wide gamut at all
  };
  std::vector<std::shared_ptr<TramoJobTarget>> clipping;
  for (const auto& [engine, codec, clips] : targets) {
    const auto setting = Setting::init();
    setting->setEncoderSettings(KREncoderSettings::encoderSettingsWithEncoderSettingsRef(engine));
    // A null codec leaves the format with its own choice.
    if (codec) setting->encoderSettings()->videoMediaEncoderSettings()->setCodec4cc(codec);
    job->addTarget(TramoJobTarget::initWithSetting(setting));
    // Taken from the job right after the target was added, while it is still the last one.
    if (clips) clipping.push_back(job->targets().back());
  }
  std::vector<ObjectRef> atFault;
  for (const Error& problem : batch->validationErrors()) {
    // Other problems of the batch are not the subject here and are passed over.
    if (problem.code() != underlying(ErrorCode::ColorSpaceClipped)) continue;
    EXPECT_TRUE(IsTramoUIMayFailError(problem));
    EXPECT_EQ(problem.localizedDescription(),
              "Colors of the source lie outside the output's color space and will be clipped. To "
              "keep them, choose a wide-gamut color space, or a format that offers one.");
    atFault.push_back(objectAtFault(problem));
  }
  // Two entries mean one report for each clipping target. The ProRes target must not appear, and a
  // repeated report would fail as well.
  EXPECT_THAT(atFault, ::testing::UnorderedElementsAre(clipping[0], clipping[1]));
}

TEST(CameraLog, ComparesBySpecAndListsNoneFirst) {
  // The none and unknown entries share a spec and so are equal, whatever their names.
  EXPECT_TRUE(KRCameraLog::noneCameraLog()->isEqual(*KRCameraLog::unknownCameraLog()));
  EXPECT_EQ(KRCameraLog::initWithCameraLogSpec(CameraLogSpec::VLog, "V", KRCameraLogType::Source)
                ->displayName(),
            "V*");
  // The mark for a source log is added to a name, never shown by itself.
  EXPECT_EQ(KRCameraLog::initWithCameraLogSpec(CameraLogSpec::VLog, "", KRCameraLogType::Source)
                ->displayName(),
            "");
  const auto& tables = KRCameraLog::cameraLUTSpaces();
  EXPECT_EQ(tables.front(), KRCameraLog::noneCameraLog());
  EXPECT_EQ(tables.at(1)->displayName(), "ARRI Log C3");
  EXPECT_LT(KRCameraLog::rawToLogSpaces().size(), tables.size());

  // Menus follow the words, and case only between names that are otherwise the same.
  Strings names{"c", "B", "b", "a"};
  // Plain byte order would put "B" before "a". The locale compares letters first and lets case
  // decide between "b" and "B", with the lower case in front.
  std::ranges::sort(names, [](const std::string& a, const std::string& b) {
    return Locale::fromIdentifier("en").compare(a, b) < 0;
  });
  EXPECT_THAT(names, ElementsAre("a", "b", "B", "c"));
}

TEST(LookUpTable, HasExactlyTheRowsThatItDeclares) {
  // The default row also tries an exponent and a Windows line ending, which the parser has to
  // accept.
  const auto rows = [](int count, const std::string& row = "0 0.5 1e0\r\n") {
    std::string text;
    while (count-- > 0) text += row;
    return text;
  };
  // A 3D size counts the points along one edge, so size 2 needs 2 * 2 * 2 = 8 rows.
  EXPECT_TRUE(
      ustrel::isCubeTable("# A\nTITLE \"B c\"\nLUT_3D_SIZE  2\nDOMAIN_MIN 0 0 0\n\n" + rows(8)));
  // With both tables declared, the rows add up: 4 + 8 = 12.
  EXPECT_TRUE(ustrel::isCubeTable("LUT_1D_SIZE 4\nLUT_3D_SIZE 2\n" + rows(12)));
  EXPECT_TRUE(ustrel::isIndexedTable("channel 3d\nin 8\nout 4096\nvalues red green blue\n" +
                                     rows(8, "0\t1 2 3\n")));

  // Each text breaks one rule, such as a missing size, a row too few or too many, a short row or a
  // value that is no number. The size 4194304 is 2^22, and its cube 2^66 wraps to 0 in 64 bits.
  // Together with the 1D size of 2, an unchecked count would come to 2 and match the rows given.
  for (const std::string& text :
       {std::string(), rows(8), "LUT_3D_SIZE 2\n" + rows(7), "LUT_3D_SIZE 2\n" + rows(9),
        "LUT_3D_SIZE 2\n" + rows(8, "0 1\n"), "LUT_3D_SIZE 2\n" + rows(7) + "0 nan 1\n",
        "LUT_3D_SIZE 1\n" + rows(1), "LUT_3D_SIZE 4194304\nLUT_1D_SIZE 2\n" + rows(2),
        "LUT_3D_SIZE -2\n" + rows(8)}) {
    EXPECT_FALSE(ustrel::isCubeTable(text)) << text;
  }
  // The nine declared rows are present, but 9 is not the cube of a whole number.
  EXPECT_FALSE(ustrel::isIndexedTable("in 9\nout 4096\n" + rows(9)));
}

}  // namespace
}  // namespace tramoui::test
