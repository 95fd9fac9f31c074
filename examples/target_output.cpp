#include <algorithm>
#include <iostream>
#include <string>

#include <tramoui/encoder_settings/audio_media_encoder_settings.h>
#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/encoder_settings/frame_rate.h>
#include <tramoui/encoder_settings/video_media_encoder_settings.h>
#include <tramoui/tramoui.h>

// target-output SOURCE PRESET  tells what a target of the preset of that path writes for SOURCE
int main(int count, char** words) {
  using namespace tramoui;
  const auto presets = SettingManager::defaultManager()->factorySettings()->allSettings();
  const auto preset = std::ranges::find(presets, count == 3 ? words[2] : "", &Setting::path);
  const auto job = preset == presets.end() ? nullptr : TramoJob::initWithFileName(words[1]);
  if (!job) return 2;
  // The target's own copy of the preset, whose automatic values follow the source.
  const auto target = job->createTargetForSetting(*preset);
  const auto setting = target->setting();
  const auto types = setting->mediaTypes();
  std::cout << target->destinationPath() << '\n';

  const auto video = setting->encoderSettings()->videoMediaEncoderSettings();
  if (video && types.contains(SettingMediaTypeVideo)) {
    std::cout << "video " << setting->encodedPixelWidth() << 'x' << setting->encodedPixelHeight()
              << ", shown as " << setting->squarePixelWidth() << 'x' << setting->squarePixelHeight()
              << ", pixel aspect " << setting->pixelAspectRatio() << ", ";
    // An automatic rate that the source cannot give is none, and one that the format cannot
    // write is the nearest that it can.
    const auto rate = video->frameRate()->rate(), source = job->sourceFrameRate();
    const auto fps = [](const auto& rate) {
      return std::to_string(rate.numerator()) + '/' + std::to_string(rate.denominator()) + " fps";
    };
    if (!rate.isValid()) {
      std::cout << "no rate, since the source gives none";
    } else if (!video->frameRateAutomatic()) {
      std::cout << fps(rate);
    } else {
      std::cout << fps(rate)
                << (rate == source ? " as the source" : " for the source's " + fps(source));
    }
    std::cout << '\n';
  }
  const auto audio = setting->encoderSettings()->audioMediaEncoderSettings();
  if (audio && types.contains(SettingMediaTypeAudio)) {
    std::cout << "audio " << audio->channelLayout()->displayName().value_or("") << ", "
              << audio->sampleRate() << " Hz, " << audio->sampleSize() << " bits\n";
  }
  return 0;
}
