#pragma once

#include <tramoui/encoder_settings/camera_log.h>
#include <tramoui/encoder_settings/color_space.h>
#include <tramoui/encoder_settings/media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/video_types.h>

namespace tramo {
class CVideoMediaEncoderSettings;
}

namespace ustrel {
class CFrameRate;
}

namespace tramoui {

class KRFrameRate;
class KRRect;
class KRVideoDimensions;
class Setting;

using tramo::AutoPadding;
using tramo::CinematicMode;
using tramo::DolbyVisionFormat;
using tramo::FieldOrder;
using tramo::Flip;
using tramo::Video360Mode;

enum class StereoscopicPurpose : int32_t { LeftEye = 101, RightEye = 102, Automatic = 1000 };

/// A video stream. Automatic values follow the source of the setting's job. A value that the format
/// cannot carry is stored all the same, and reported by the container's validation.
class KRVideoMediaEncoderSettings : public KRMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRVideoMediaEncoderSettings)

 public:
  using Dimensions = std::shared_ptr<KRVideoDimensions>;
  using DimensionsList = std::vector<Dimensions>;
  using FrameRate = std::shared_ptr<KRFrameRate>;
  using FrameRates = std::vector<FrameRate>;

  static std::shared_ptr<KRVideoMediaEncoderSettings> init();

  /// Empty when the engine object is no video stream.
  CSharedObjectRef<tramo::CVideoMediaEncoderSettings> videoMediaEncoderSettingsRef() const;
  std::string streamTag() const override;

  /// A cleared field shows its value again. Nothing is written, since a setter may do more than
  /// store: setting a bit rate, for one, ends an automatic rate.
  void setNilValueForKey(std::string_view key) override { const auto change = changing(key); }
  /// The way to write an entry of "codecProperties".
  void setValueForKeyPath(const Value& value, std::string_view keyPath) override;

  // Frame size and orientation.

  static Dimensions defaultVideoDimensions();
  /// Of an explicit size, else 0. Given alone, either makes a 16:9 frame.
  int32_t width() const;
  virtual void setWidth(int32_t width);
  bool validateWidth(Value& width, Error* error = nullptr) const;
  int32_t height() const;
  virtual void setHeight(int32_t height);
  bool validateHeight(Value& height, Error* error = nullptr) const;
  int32_t maxWidth() const;
  int32_t maxHeight() const;

  /// Null unless the size is explicit.
  Dimensions videoDimensions() const;
  virtual void setVideoDimensions(const Dimensions& dimensions);
  /// The size that will be written, in the mode that was chosen.
  virtual Dimensions potentialVideoDimensions() const;
  virtual DimensionsList supportedVideoDimensions() const;
  virtual bool videoDimensionsImplicit() const;
  virtual bool videoDimensionsAutomatic() const;
  bool validDimensions(const Dimensions& dimensions) const;
  /// Null without a source.
  Dimensions sourceVideoDimensions() const;
  /// Always 0: a percentage is that of `potentialVideoDimensions`.
  double percentOfSource() const { return 0; }

  /// Clockwise, in degrees.
  double rotation() const;
  void setRotation(double degrees);
  Flip flip() const;
  void setFlip(Flip flip);

  // Pixel aspect ratio and frame rate.

  static double squarePixelAspectRatio() { return 1; }
  static double DVNTSCPixelAspectRatio();
  static double DVNTSCAnamorphicPixelAspectRatio();
  static double PALPixelAspectRatio();
  static double PALAnamorphicPixelAspectRatio();
  static double DVCPROHD720p60PixelAspectRatio();
  static double DVCPROHD1080i60PixelAspectRatio();
  static double HDV1080i60PixelAspectRatio();

  /// 0 is automatic, and reads as what it resolves to once there is a source.
  double pixelAspectRatio() const;
  virtual void setPixelAspectRatio(double ratio);
  bool validatePixelAspectRatio(Value& ratio, Error* error = nullptr) const;
  virtual bool automaticPixelAspectRatio() const;
  /// Makes it automatic whatever the flag; setting a ratio is what ends that.
  void setAutomaticPixelAspectRatio(bool isAutomatic);
  bool supportsArbitraryPixelAspectRatio() const;
  virtual bool pixelAspectRatioMutable() const { return !videoDimensionsAutomatic(); }
  virtual bool validPixelAspectRatioMenuItem(double /*ratio*/) const { return true; }

  static FrameRate defaultFrameRate();
  /// The best-fit value until an automatic rate has a source to follow.
  FrameRate frameRate() const;
  virtual void setFrameRate(const FrameRate& rate);
  /// The best-fit value whenever the rate is automatic.
  FrameRate potentialFrameRate() const;
  virtual FrameRates supportedFrameRates() const;
  virtual bool frameRateImplicit() const { return false; }
  bool frameRateAutomatic() const;
  bool validFrameRate(const FrameRate& rate) const;

  // Cropping and padding. An edge's validator refuses what would leave no picture.

  std::shared_ptr<KRRect> cropping() const;
  void setCropping(const std::shared_ptr<KRRect>& edges);
  int64_t croppingTop() const;
  int64_t croppingLeft() const;
  int64_t croppingBottom() const;
  int64_t croppingRight() const;
  void setCroppingTop(int64_t pixels);
  void setCroppingLeft(int64_t pixels);
  void setCroppingBottom(int64_t pixels);
  void setCroppingRight(int64_t pixels);
  bool validateCroppingTop(Value& pixels, Error* error = nullptr) const;
  bool validateCroppingLeft(Value& pixels, Error* error = nullptr) const;
  bool validateCroppingBottom(Value& pixels, Error* error = nullptr) const;
  bool validateCroppingRight(Value& pixels, Error* error = nullptr) const;

  bool automaticCropping() const;
  /// -1 while off. -3 fills the output's frame; any other negative ratio turns it off.
  double automaticCroppingAspectRatio() const;
  void setAutomaticCroppingAspectRatio(double ratio);
  bool validateAutomaticCroppingAspectRatio(Value& ratio, Error* error = nullptr) const;
  /// Fills a portrait or square frame, unless there is a crop already.
  void enableAutocropIfAppropriate();

  std::shared_ptr<KRRect> padding() const;
  void setPadding(const std::shared_ptr<KRRect>& edges);
  int64_t paddingTop() const;
  int64_t paddingLeft() const;
  int64_t paddingBottom() const;
  int64_t paddingRight() const;
  void setPaddingTop(int64_t pixels);
  void setPaddingLeft(int64_t pixels);
  void setPaddingBottom(int64_t pixels);
  void setPaddingRight(int64_t pixels);
  bool validatePaddingTop(Value& pixels, Error* error = nullptr) const;
  bool validatePaddingLeft(Value& pixels, Error* error = nullptr) const;
  bool validatePaddingBottom(Value& pixels, Error* error = nullptr) const;
  bool validatePaddingRight(Value& pixels, Error* error = nullptr) const;

  bool supportsPadding() const;
  bool automaticPadding() const { return autoPaddingType() != AutoPadding::None; }
  AutoPadding autoPaddingType() const;
  void setAutoPaddingType(AutoPadding type);

  // Color, camera log and 360-degree metadata. Null stands for the automatic value.

  KRColorSpace::Ref colorSpace() const;
  void setColorSpace(const KRColorSpace::Ref& space);
  virtual bool colorSpaceAutomatic() const;
  bool colorSpaceImplicit() const;
  virtual KRColorSpace::Ref actualColorSpace() const;
  KRColorSpace::List supportedColorSpaces() const;
  bool isCurrentColorSpaceValid() const;

  KRCameraLog::Ref rawToLog() const;
  void setRawToLog(const KRCameraLog::Ref& log);
  KRCameraLog::Ref actualRawToLog() const;
  bool rawToLogMutable() const;
  bool rawToLogAutomatic() const;
  KRCameraLog::List supportedRawToLogColorSpaces() const;

  KRCameraLog::Ref cameraLUT() const;
  /// A custom file that is no look-up table changes nothing, and the host shows an alert.
  void setCameraLUT(const KRCameraLog::Ref& table);
  KRCameraLog::Ref actualCameraLUT() const;
  bool cameraLUTMutable() const;
  bool cameraLUTAutomatic() const;
  KRCameraLog::List supportedCameraLUTColorSpaces() const;

  bool supports360Metadata() const;
  Video360Mode video360MetadataMode() const;
  void setVideo360MetadataMode(Video360Mode mode);
  Video360Mode resolved360MetadataMode() const;
  std::string autoAcquired360MetadataModeName() const;
  bool autoAcquired360Mode() const;

  // Frame controls. A number that a property does not know is logged and replaced.

  bool supportsFrameControls() const;
  /// 0 to 2, or 10 to 14.
  int32_t resizingQuality() const;
  void setResizingQuality(int32_t quality);
  /// 0 to 2. 100 and 101 are inverse telecine, which resets the other frame controls.
  int32_t deinterlacingQuality() const;
  void setDeinterlacingQuality(int32_t quality);
  bool isDeinterlacingInverseTelecine() const;
  /// 0 to 3.
  int32_t rateConversionQuality() const;
  void setRateConversionQuality(int32_t quality);
  /// Deinterlacing and rate conversion as one control.
  int32_t temporalConversionQuality() const { return deinterlacingQuality(); }
  void setTemporalConversionQuality(int32_t quality);

  FieldOrder fieldDominance() const;
  void setFieldDominance(FieldOrder order);
  bool fieldDominanceAutomatic() const;
  void setFieldDominanceAutomatic(bool isAutomatic);
  virtual bool fieldDominanceMutable() const;
  virtual bool fieldDominanceMenuItemSaSEnabled() const { return true; }
  bool fieldDominanceMenuItemProgressiveEnabled() const;
  bool fieldDominanceMenuItemTopFieldEnabled() const;
  bool fieldDominanceMenuItemBottomFieldEnabled() const;

  bool ditheringSetting() const;
  void setDitheringSetting(bool dithers);
  bool adaptiveDetails() const;
  void setAdaptiveDetails(bool isAdaptive);
  // Setting the level that they have announces nothing.
  int32_t antialiasingLevel() const;
  void setAntialiasingLevel(int32_t level);
  bool validateAntialiasingLevel(Value& level, Error* error = nullptr) const;
  int32_t detailLevel() const;
  void setDetailLevel(int32_t level);
  bool validateDetailLevel(Value& level, Error* error = nullptr) const;

  bool multiPassPossible() const;
  bool multiPass() const;
  virtual void setMultiPass(bool isOn);

  // Codec, HDR, cinematic and stereoscopic video.

  /// Logs, and answers nothing, for a format without codec codes.
  virtual std::optional<std::string> codec4cc() const;
  virtual void setCodec4cc(const std::optional<std::string>& code);
  uint32_t codec4ccValue() const;
  virtual int32_t codecBitDepth() const;
  // Nothing unless the codec is one of a movie's.
  std::optional<Dictionary> codecProperties() const;
  std::optional<Dictionary> codecPropertyDescriptions() const;
  std::optional<std::vector<DolbyVisionFormat>> supportedDolbyVisionFormats() const;
  DolbyVisionFormat dolbyVisionFormat() const;
  void setDolbyVisionFormat(DolbyVisionFormat format);

  bool canRenderCinematicVideo() const;
  bool supportsCinematicVideoOutput() const;
  CinematicMode cinematicVideoMode() const;
  void setCinematicVideoMode(CinematicMode mode);
  bool cinematicVideoTranscodeAllowed(const FrameRate& sourceRate) const;

  StereoscopicPurpose stereoscopicPurpose() const;
  void setStereoscopicPurpose(StereoscopicPurpose purpose);
  /// The eye that an automatic purpose takes from the job's source.
  StereoscopicPurpose autoSelectedPurpose() const;

  // What only some formats have.

  virtual std::string isDropFrame() const { return ""; }
  void setIsDropFrame(const std::string& /*text*/) { const auto change = changing("isDropFrame"); }
  virtual std::string movieAspectRatioSum() const { return ""; }
  virtual std::string videoCodecName() const { return ""; }
  bool isHEVCEncodingSupported() const { return true; }

 protected:
  KRVideoMediaEncoderSettings() = default;

  /// The best-fit value, then these.
  static DimensionsList bestFitAndSizes(const std::vector<tramo::FrameSize>& sizes);
  static FrameRates bestFitAndRates(const std::vector<ustrel::CFrameRate>& rates);
  /// The validator of a field that takes any value: a cleared one becomes `current`.
  static bool keepIfCleared(Value& proposal, const Value& current);

  /// Saturating; 0 for a negative rate.
  static uint64_t bitsPerSecondOf(int64_t kbps) {
    return platform::saturate<uint64_t>(platform::saturate<int64_t>(platform::Wide{kbps} * 1000));
  }

  /// Empty without a container, or when its engine object is no `Engine`.
  template <class Engine>
  CSharedObjectRef<Engine> containerRef() const {
    return anyContainerRef().template as<Engine>();
  }
  std::shared_ptr<Setting> owningSetting() const;
  bool hasJob() const;
  void resetUnsupportedColorSpace();

 private:
  void setCodecProperties(const Dictionary& properties);
  bool hasCodecCode() const;
  CSharedObjectRef<ustrel::IXMLObject> anyContainerRef() const;
};

}  // namespace tramoui
