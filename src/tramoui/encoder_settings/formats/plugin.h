#pragma once

#include <tramoui/encoder_settings/audio_media_encoder_settings.h>
#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/encoder_settings/video_media_encoder_settings.h>

namespace tramo {
class CPluginVideoMediaEncoderSettings;
}

namespace tramoui {

/// The format of a plug-in that the host has registered with `tramo::EncoderPlugins`. It is set up
/// in the plug-in's own sheet, so each list of its streams holds just what the plug-in chose.
class KRPluginEncoderSettings : public KREncoderSettings {
  TRAMO_ENCODER_SETTINGS(KRPluginEncoderSettings)

 public:
  /// Shows the sheet, and waits for "didChangeSettings" or "didCancelSettings" from any sender.
  /// `context` is passed to the plug-in as it is.
  void requestSettings(const Value& context);
  /// Stops waiting.
  void removePluginSheetObservers() { sheetObservers_.clear(); }

 private:
  KRPluginEncoderSettings() = default;

  void makeStreams(const tramo::CEncoderSettings& engine) override;
  void _endOptionsDialog();

  Observations sheetObservers_;
};

class KRPluginVideoMediaEncoderSettings : public KRVideoMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRPluginVideoMediaEncoderSettings)

 public:
  CSharedObjectRef<tramo::CPluginVideoMediaEncoderSettings> PluginVideoMediaEncoderSettingsRef()
      const;

  DimensionsList supportedVideoDimensions() const override;
  FrameRates supportedFrameRates() const override;
  bool videoDimensionsImplicit() const override { return true; }
  bool frameRateImplicit() const override { return true; }
  bool pixelAspectRatioMutable() const override { return false; }
  bool fieldDominanceMutable() const override { return false; }

 private:
  KRPluginVideoMediaEncoderSettings() = default;
};

class KRPluginAudioMediaEncoderSettings : public KRAudioMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRPluginAudioMediaEncoderSettings)

 public:
  CSharedObjectRef<tramo::CAudioMediaEncoderSettings> PluginAudioAudioEncoderSettingsRef() const {
    return audioMediaEncoderSettingsRef();
  }

  KRAudioChannelLayout::List supportedChannelLayouts() const override;
  std::vector<int32_t> supportedSampleRates() const override;
  std::vector<int32_t> supportedSampleSizes() const override { return {16}; }
  bool sampleSizeSupported() const override { return false; }

 private:
  KRPluginAudioMediaEncoderSettings() = default;
};

}  // namespace tramoui
