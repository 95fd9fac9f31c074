/*
 * Builds source descriptions and a ready-made setting for tests of video formats. The source
 * functions return plain values that a test passes to FormatFixture::adaptTo, which hands them to
 * the engine settings. The fixture holds those engine settings next to the wrappers obtained
 * through a Setting, so a test can change one side and look at the other. Findings and picture are
 * read straight from the engine, not through the wrappers.
 */
#pragma once

#include <tramoui/encoder_settings/audio_media_encoder_settings.h>
#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/encoder_settings/frame_rate.h>
#include <tramoui/encoder_settings/rect.h>
#include <tramoui/encoder_settings/video_dimensions.h>
#include <tramoui/encoder_settings/video_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/encoder_settings.h>
#include <tramoui/engine/tramo/encoders/findings.h>
#include <tramoui/engine/tramo/encoders/frame_rates.h>
#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>
#include <tramoui/settings/setting.h>

#include "support/support.h"

namespace tramo {

inline void PrintTo(const FrameSize& size, std::ostream* out) {
  *out << size.width << "x" << size.height;
}

}  // namespace tramo

namespace tramoui::test {

using namespace tramo::rates;
using tramo::Finding;
using tramo::FrameSize;
using SourceVideo = tramo::CSourceDescription::Video;

inline SourceVideo hdVideo(KRFrameRate::Rate rate = k25) {
  return {.width = 1920,
          .height = 1080,
          .frameRate = rate,
          .color = {1, 1, 1},
          .codec = ustrel::fourCharCode("apcn")};
}

inline SourceVideo uhdPQVideo() {
  return {.width = 3840, .height = 2160, .frameRate = k59_94, .color = {9, 16, 9}, .bitDepth = 10};
}

// The pixels are wider than they are high: 720 * 32 / 27 is about 853.3, and 853.3 / 480 gives a
// 16:9 picture. The 32.0 matters, as 32 / 27 in integers would be 1.
inline SourceVideo anamorphicNTSCVideo() {
  return {.width = 720,
          .height = 480,
          .pixelAspectRatio = 32.0 / 27,
          .frameRate = k29_97,
          .fieldOrder = FieldOrder::BottomFirst};
}

inline std::shared_ptr<KRVideoDimensions> exactly(int32_t width, int32_t height) {
  return KRVideoDimensions::dimensionsWithWidth(width, height);
}

inline std::shared_ptr<KRFrameRate> at(KRFrameRate::Rate rate) {
  return KRFrameRate::frameRateWithRate(rate);
}

/// A new setting of one format, with its wrappers in their own classes.
template <class Engine, class Container, class Video = KRVideoMediaEncoderSettings,
          class Audio = KRAudioMediaEncoderSettings>
struct FormatFixture {
  explicit FormatFixture(CSharedObjectRef<Engine> made = ustrel::makeRef<Engine>())
      : engine(std::move(made)) {
    setting->setEncoderSettings(KREncoderSettings::encoderSettingsWithEncoderSettingsRef(engine));
    // Comes after the settings are put in, so that a test that looks at the modified flag starts
    // from a clear one.
    setting->setModified(false);
    // A cast to the wrong class yields null. The container is used on the next line, so its class
    // must be right, while a wrong Video or Audio only leaves that pointer null.
    container = std::dynamic_pointer_cast<Container>(setting->encoderSettings());
    video = std::dynamic_pointer_cast<Video>(container->videoMediaEncoderSettings());
    audio = std::dynamic_pointer_cast<Audio>(container->audioMediaEncoderSettings());
  }

  /// To ten seconds of that video with stereo sound.
  void adaptTo(const SourceVideo& source, ustrel::CTimeCode start = {}) {
    // The length is a count of frames at the source's own rate: at 25 frames a second, 10 * 25 =
    // 250.
    engine->adaptTo({start,
                     ustrel::CTimeCode(source.frameRate, false, 10 * source.frameRate.nominal()),
                     source, ustrel::CAudioSampleInfo()});
  }

  std::vector<Finding> findings() const {
    std::vector<Finding> found;
    // Validates anew at each call, and keeps the order in which the engine gave its errors.
    for (const Error& error : engine->validate()) {
      found.push_back(static_cast<Finding>(error.code()));
    }
    return found;
  }

  tramo::CVideoMediaEncoderSettings::Picture picture() const { return engine->video()->picture(); }

  CSharedObjectRef<Engine> engine;
  std::shared_ptr<Setting> setting = Setting::init();
  std::shared_ptr<Container> container;
  std::shared_ptr<Video> video;
  std::shared_ptr<Audio> audio;
};

}  // namespace tramoui::test
