#pragma once

#include <tramoui/encoder_settings/audio_media_encoder_settings.h>
#include <tramoui/encoder_settings/encoder_settings.h>

namespace tramo {
class CCoreAudioEncoderSettings;
class CCoreAudioMediaEncoderSettings;
}  // namespace tramo

namespace tramoui {

/// AIFF, with the codecs of a QuickTime audio stream.
class KRAIFFEncoderSettings : public KREncoderSettings {
  TRAMO_ENCODER_SETTINGS(KRAIFFEncoderSettings)

  void makeStreams(const tramo::CEncoderSettings& engine) override;
};

/// A kind of audio file as a value for menus. Types with the same code are equal.
class KRCoreAudioFileType : public Object {
  TRAMO_OBJECT(KRCoreAudioFileType)

 public:
  /// Null for a four-character code that names no type.
  static std::shared_ptr<KRCoreAudioFileType> initWithFileType(uint32_t code);

  uint32_t fileType() const { return code_; }
  const std::string& name() const { return name_; }

  bool isEqual(const Object& other) const override;
  size_t hash() const override { return code_; }

 private:
  KRCoreAudioFileType(uint32_t code, std::string name) : code_(code), name_(std::move(name)) {}

  uint32_t code_;
  std::string name_;
};

/// The common audio files. The type decides the extension and the stream's choices.
class KRCoreAudioEncoderSettings : public KREncoderSettings {
  TRAMO_ENCODER_SETTINGS(KRCoreAudioEncoderSettings)

 public:
  using FileTypes = std::vector<std::shared_ptr<KRCoreAudioFileType>>;

  static const FileTypes& classFileTypes();
  const FileTypes& fileTypes() const { return classFileTypes(); }

  std::shared_ptr<KRCoreAudioFileType> fileType() const;
  void setFileType(const std::shared_ptr<KRCoreAudioFileType>& type);

 private:
  void makeStreams(const tramo::CEncoderSettings& engine) override;
};

class KRCoreAudioMediaEncoderSettings : public KRAudioMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRCoreAudioMediaEncoderSettings)

 public:
  /// The container's engine object; empty without a container.
  CSharedObjectRef<tramo::CCoreAudioEncoderSettings> coreAudioEncoderSettingsRef() const;
  CSharedObjectRef<tramo::CCoreAudioMediaEncoderSettings> coreAudioMediaEncoderSettingsRef() const;

  KRAudioChannelLayout::List supportedChannelLayouts() const override;
  std::vector<int32_t> supportedSampleRates() const override;
  std::vector<int32_t> supportedSampleSizes() const override;
  bool supportsAutomaticChannelLayout() const override { return true; }
  bool supportsAutomaticSampleRate() const override { return true; }
  bool supportsAutomaticSampleSize() const override { return true; }

  std::vector<int32_t> supportedQualityLevels() const;
  int32_t encodingQuality() const;
  void setEncodingQuality(int32_t quality);
  /// Only FLAC has a quality to choose.
  bool encodingQualityEnabled() const;

 private:
  template <class Result>
  Result ask(Result (tramo::CCoreAudioEncoderSettings::*query)() const,
             const char* operation = __builtin_FUNCTION()) const;
};

}  // namespace tramoui
