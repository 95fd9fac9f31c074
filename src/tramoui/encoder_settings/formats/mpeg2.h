#pragma once

#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/encoder_settings/video_media_encoder_settings.h>

namespace tramo {
class CM2VVideoMediaEncoderSettings;
}

namespace tramoui {

using tramo::GOPPattern;
using tramo::MPEG2StreamUsage;

class KRM2VEncoderSettings : public KREncoderSettings {
  TRAMO_ENCODER_SETTINGS(KRM2VEncoderSettings)

 public:
  enum class FileType : int32_t { Elementary = 0, Transport = 1, Program = 2 };

  Strings supportedMediaTypes() const override { return {KRMediaTypeAudioVideo, KRMediaTypeVideo}; }

  /// It decides the media type and the extension.
  FileType mpegFileType() const;
  void setMpegFileType(FileType type);
  /// It decides the sizes, the rates and whether 4:2:2 color is allowed.
  MPEG2StreamUsage streamUsage() const;
  void setStreamUsage(MPEG2StreamUsage usage);
  bool streamUsageMutable() const { return mpegFileType() == FileType::Elementary; }
  bool velnorMetadataAllowed() const { return mpegFileType() == FileType::Elementary; }

 private:
  KRM2VEncoderSettings() = default;

  void makeStreams(const tramo::CEncoderSettings& engine) override;
};

/// Its rates are in megabits per second. Its validators bring a proposal into range and never
/// refuse.
class KRM2VVideoMediaEncoderSettings : public KRVideoMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRM2VVideoMediaEncoderSettings)

 public:
  enum class EncodingMode : int32_t {
    Constant = 0,
    OnePass = 1,
    OnePassBest = 2,
    TwoPass = 3,
    TwoPassBest = 4
  };
  enum class Aspect : int32_t { Automatic = 0, FourByThree = 1, SixteenByNine = 2 };

  CSharedObjectRef<tramo::CM2VVideoMediaEncoderSettings> M2VVideoMediaEncoderSettingsRef() const;

  DimensionsList supportedVideoDimensions() const override;
  /// Empty for an unknown usage.
  FrameRates supportedFrameRates() const override;
  bool frameRateImplicit() const override { return true; }
  bool pixelAspectRatioMutable() const override { return false; }

  EncodingMode encodingMode() const;
  void setEncodingMode(EncodingMode mode);
  bool isConstantBitRateMode() const { return encodingMode() == EncodingMode::Constant; }
  bool automaticBitRate() const;
  void setAutomaticBitRate(bool isAutomatic);

  /// Setting either rate ends the automatic one.
  double averageMbps() const;
  void setAverageMbps(double rate);
  bool validateAverageMbps(Value& rate, Error* error = nullptr) const;
  double minAverageMbps() const;
  double maxAverageMbps() const;
  /// At a constant rate it is the average.
  double peakMbps() const;
  void setPeakMbps(double rate);
  bool validatePeakMbps(Value& rate, Error* error = nullptr) const;
  double minPeakMbps() const;
  double maxPeakMbps() const;

  int32_t gopSize() const;
  void setGopSize(int32_t frames);
  bool validateGopSize(Value& frames, Error* error = nullptr) const;
  bool gopSizeMutable() const { return !frameRateAutomatic(); }
  GOPPattern gopPattern() const;
  void setGopPattern(GOPPattern pattern);
  bool validateGopPattern(Value& pattern, Error* error = nullptr) const;
  bool gopPatternMutable() const { return !frameRateAutomatic(); }
  bool openGop() const;
  void setOpenGop(bool isOpen);
  bool openGopMutable() const { return !frameRateAutomatic() && gopPattern() != GOPPattern::IP; }
  /// From 0, the fastest search, to 2.
  int32_t motionEstimation() const;
  void setMotionEstimation(int32_t level);

  Aspect anamorphic() const;
  void setAnamorphic(Aspect aspect);
  /// What the automatic aspect comes to; empty for another.
  std::string aspectRatioName() const;

  bool use422ColorAllowed() const { return streamUsage() == MPEG2StreamUsage::General; }
  bool use422ColorSpace() const;
  void setUse422ColorSpace(bool uses);
  bool addVelnorMetaData() const;
  void setAddVelnorMetaData(bool adds);
  bool ignoreNonChapterIframes() const;
  void setIgnoreNonChapterIframes(bool ignores);

 private:
  KRM2VVideoMediaEncoderSettings() = default;

  MPEG2StreamUsage streamUsage() const;
  /// The same, with a complaint about the retired one.
  MPEG2StreamUsage offeredUsage() const;
};

}  // namespace tramoui
