#pragma once

#include <tramoui/engine/tramo/encoders/media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/video_codec.h>

namespace ustrel::CVideoUtilities {
enum class trackPurpose : uint32_t;
}

namespace tramo {

/// A video stream; as it stands, uncompressed and nearly without limits.
///
/// It keeps the user's choices and the source last adapted to. What will be written is derived from
/// the two and from `videoCodec()` whenever it is asked for, so it is never stale. A choice that
/// the codec cannot carry is stored all the same, and reported by `validate`.
class CVideoMediaEncoderSettings : public CMediaEncoderSettings {
  TRAMO_XML_OBJECT(CVideoMediaEncoderSettings)

 public:
  using CRate = CTimeCode::CRate;
  using ColorSpec = ustrel::ColorSpec;
  using CameraLogSpec = ustrel::CameraLogSpec;
  using Purpose = ustrel::CVideoUtilities::trackPurpose;
  using CameraLogTable = std::map<std::string, CameraLogSpec>;

  /// The percentage that stands for a best-fit size or rate.
  static constexpr int32_t kBestFit = 100;
  /// The automatic-cropping ratio that fills the output's frame.
  static constexpr double kCropToOutput = -3;
  /// The lower of the two deinterlacing values that are inverse telecine.
  static constexpr int32_t kInverseTelecine = 100;

  /// What will be written. The size and the rate are invalid while they await a source.
  struct Picture {
    FrameSize size;
    double pixelAspectRatio = 1;
    CRate rate;
    FieldOrder fieldOrder = FieldOrder::Progressive;
    /// The nearest of the codec's formats, where it has any.
    const VideoFormat* format = nullptr;
  };

  struct FrameControls {
    static const CFieldTable& fields();

    int32_t resizing = 1;
    int32_t detailLevel = 0;
    bool adaptiveDetails = false;
    int32_t antialiasingLevel = 0;
    /// 1 when the cadence of a telecined source is tracked.
    int32_t cadenceTracking = 0;
    int32_t deinterlacing = 1;
    int32_t rateConversion = 0;
    int32_t dithering = 0;
  };

  enum class LUTStatus { Accepted = 0, Unreadable = 1, UnknownType = 2, Malformed = 3 };

  /// Of the standard frame sizes with non-square pixels; 1 for any other.
  static double ComputePixelAspectRatio(int32_t width, int32_t height, bool isAnamorphic);
  static CameraLogTable CopyRawToLogSpaces();
  static CameraLogTable CopyCameraLUTSpaces();

  virtual const VideoCodec& videoCodec() const;
  /// Whether the container names its codec by a four-character code.
  virtual bool hasCodecCode() const { return false; }
  /// It may follow the size, the rate and the field order.
  virtual uint32_t codecCode() const;
  /// That of the source when it is passed through.
  uint32_t writtenCodecCode() const {
    return passesThrough && source_ ? source_->codec : codecCode();
  }
  virtual int32_t bitsPerComponent() const;
  Picture picture() const;

  // Frame size. Choosing one of the four modes leaves the others.

  /// Of an explicit size, and 0 in the other modes.
  int32_t width() const { return isExplicitSize() ? size_.width : 0; }
  int32_t height() const { return isExplicitSize() ? size_.height : 0; }
  void setWidth(int32_t width) { setSize({width, height()}); }
  void setHeight(int32_t height) { setSize({width(), height}); }
  void setSize(FrameSize size);
  /// The largest encoded size. A smaller source is not enlarged.
  void setUpToSize(FrameSize size);
  /// `kBestFit` is the best fit, and 0 ends either mode.
  void setPercentOfSource(double percent);
  bool isAutoBestFitSize() const { return percent_ == kBestFit; }
  bool isUpToSize() const { return sizeMode_ == SizeMode::UpTo; }
  /// Nothing in another mode.
  std::optional<double> percentOfSource() const;

  FrameSize sourceSize() const;
  FrameSize encodedSize() const { return picture().size; }
  FrameSize squarePixelSize() const;
  /// The same, or the codec's largest while the size awaits a source.
  FrameSize potentialSquarePixelSize() const;
  FrameSize maxSize() const { return videoCodec().maxSize; }
  /// Whether the format gives the size, so that it is picked from a list rather than typed.
  virtual bool isSizeImplicit() const { return !videoCodec().formats.empty(); }
  bool acceptsSize(FrameSize size) const;

  // Pixel aspect ratio, frame rate and fields. While automatic, each reads as what it resolves to
  // once there is a source, and as what is stored before.

  double pixelAspectRatio() const;
  bool supportsArbitraryPixelAspectRatio() const;
  bool acceptsPixelAspectRatio(double ratio) const;
  /// Whether a standard-definition frame is 16:9.
  virtual bool isWideScreen() const;

  CRate frameRate() const;
  void setFrameRate(CRate rate);
  /// `kBestFit`, or 0 for the explicit rate.
  void setAutomaticRate(int32_t percent) { isRateAutomatic_ = percent != 0; }
  bool isRateAutomatic() const { return isRateAutomatic_ || !rate_.isValid(); }
  bool acceptsFrameRate(CRate rate) const;
  std::string frameRateString() const;

  FieldOrder fieldOrder() const;
  /// Makes it explicit.
  void setFieldOrder(FieldOrder order);
  bool isFieldOrderFixed() const;
  /// At the explicit size and rate, if there are any.
  bool allowsFieldOrder(FieldOrder order) const;

  // Cropping and padding.

  /// What is taken off the source, by hand or automatically.
  Edges outputCropping() const;
  /// The border inside the output's frame, by hand or automatically.
  Edges padding() const;
  void setPadding(const Edges& edges) { padding_ = edges; }
  AutoPadding autoPaddingType() const { return autoPadding_; }
  void setAutoPaddingType(AutoPadding type) { autoPadding_ = type; }
  virtual bool supportsPadding() const { return !passesThrough; }
  virtual bool supportsFrameControls() const { return !passesThrough; }

  // Color.

  ustrel::ColorInfo resolvedColor() const;
  /// The automatic choices first.
  std::vector<ColorSpec> allowedColorSpecs() const;
  virtual bool isColorImplicit() const { return passesThrough; }

  bool isRawToLogChoosable() const;
  CameraLogSpec resolvedRawToLog() const;
  bool isCameraLUTChoosable() const;
  CameraLogSpec resolvedCameraLUT() const;
  const CURL& customLUT() const { return customLUT_; }
  /// Reads the file, and keeps the earlier one unless it is accepted. An empty URL clears it.
  LUTStatus setCustomLUT(const CURL& file);

  // 360-degree, cinematic and stereoscopic video.

  virtual bool supports360Metadata() const { return false; }
  Video360Mode video360Mode() const;
  void setVideo360Mode(Video360Mode mode) { video360Mode_ = mode; }

  bool canRenderCinematicVideo() const;
  bool supportsCinematicVideoOutput() const;
  /// The depth-of-field track survives only in a codec that has one, frame for frame.
  bool cinematicVideoTranscodeAllowed(CRate sourceRate) const;

  /// The purposes of the video tracks that are encoded.
  std::vector<Purpose> purposes() const;
  void setPurposes(std::vector<Purpose> purposes) { purposes_ = std::move(purposes); }

  // Compression.

  virtual bool isMultiPassPossible() const { return videoCodec().has(VideoCodec::kMultiPass); }
  bool usesMultiPass() const { return multiPass() && isMultiPassPossible(); }
  bool multiPass() const { return passes_ >= 2; }
  void setMultiPass(bool isOn) { passes_ = isOn ? 2 : 1; }
  int32_t passes() const { return passes_; }
  void setPasses(int32_t passes) { passes_ = passes; }

  bool supportsBitRate() const { return videoCodec().has(VideoCodec::kBitRate) && !passesThrough; }
  bool isBitRateAutomatic() const;
  /// Turning it off keeps the rate that it had come to.
  void setBitRateAutomatic(bool isAutomatic);
  bool allowsBitRateEditing() const { return supportsBitRate() && !isBitRateAutomatic(); }
  /// As chosen, or else as the codec and the purpose make it.
  uint64_t bitRate() const;
  /// Makes it explicit.
  virtual void setBitRate(uint64_t bitsPerSecond);
  /// 0 where the codec takes no bit rate.
  virtual int64_t minBitRate() const;
  virtual int64_t maxBitRate() const;

  /// The frames that a segment of a parallel encode has at least.
  int32_t segmentLength() const;
  virtual bool restrictsSegmentation() const { return passesThrough; }

  bool supportsRetiming() const override { return !passesThrough; }
  std::string codecType() const override;
  uint64_t bitsPerSecond() const override { return bitRate(); }
  std::string summary(uint32_t level) const override;
  bool adaptTo(const CSourceDescription& source) override;
  /// Holds the video of `source` in place of an equal copy of its own.
  void shareSource(const std::shared_ptr<const CSourceDescription>& source);
  void validate(const CSourceDescription& source, Errors& findings) const override;

  /// Whether the source's frames are copied as they are, which overrules every other choice.
  bool passesThrough = false;
  /// Clockwise, in degrees.
  double rotation = 0;
  Flip flip = Flip::None;
  /// 0 is automatic.
  double storedPixelAspectRatio = 0;
  /// When off, an anamorphic source is stretched to square pixels.
  bool supportsNonSquarePixels = true;
  bool isFieldOrderAutomatic = true;

  Edges cropping;
  bool isCroppingAutomatic = false;
  /// The shape to cut from the middle of the source, or `kCropToOutput`. 0 cuts off a letterbox,
  /// whose size is known only during the encode.
  double automaticCroppingRatio = 0;

  ColorSpec colorSpec = ColorSpec::Automatic;
  CameraLogSpec rawToLog = CameraLogSpec::Automatic;
  CameraLogSpec cameraLUT = CameraLogSpec::Automatic;
  /// What the custom look-up table puts out.
  ColorSpec customLUTColorSpec = ColorSpec::Unknown;

  bool is360ModeAutomatic = true;
  CinematicMode cinematicMode = CinematicMode::Ignore;
  bool isPurposeAutomatic = true;
  FrameControls frameControls;
  bool preserveAlpha = false;
  BitRatePurpose bitRatePurpose = BitRatePurpose::Custom;

 protected:
  const std::shared_ptr<const CSourceDescription::Video>& source() const { return source_; }
  /// `picture()`, with a common size and rate in place of those that await a source.
  Picture likelyPicture() const;
  double pixelAspectRatioOf(const VideoFormat& format) const;

  /// Makes automatic what the codec's formats do not have; for use after a change of codec.
  void conformToFormats();

  virtual bool allowsInterlacing() const { return videoCodec().has(VideoCodec::kInterlacing); }
  /// What the automatic color space must be, whatever the source has.
  virtual std::optional<ColorSpec> requiredColorSpec() const { return std::nullopt; }
  /// The rate of a codec that takes none, and the one that an automatic purpose starts from.
  virtual uint64_t naturalBitRate() const;
  virtual uint64_t automaticBitRate() const;

 private:
  enum class SizeMode { Explicit, UpTo, Percent };

  /// The source after cropping and turning.
  struct Shape {
    double aspect() const { return width * pixelAspectRatio / height; }

    double width;
    double height;
    double pixelAspectRatio;
  };

  std::optional<Shape> sourceShape() const;
  double automaticPixelAspectRatio(const std::optional<Shape>& source) const;
  FrameSize automaticSize(const Shape& source, double pixelAspectRatio) const;
  CRate automaticRate() const;
  FieldOrder wantedFieldOrder() const;
  Picture wantedPicture() const;
  const VideoFormat& nearestFormat(const Picture& wanted) const;
  bool isExplicitSize() const { return sizeMode_ == SizeMode::Explicit; }
  bool isInverseTelecine() const { return frameControls.deinterlacing >= kInverseTelecine; }
  ustrel::ColorInfo sourceColor() const;
  bool sourceHasEye(Purpose eye) const;

  void validatePicture(Errors& findings) const;
  void validateEdges(Errors& findings) const;
  void validateColor(Errors& findings) const;
  void validateViews(Errors& findings) const;
  void validateBitRate(Errors& findings) const;

  SizeMode sizeMode_ = SizeMode::Percent;
  FrameSize size_;
  double percent_ = kBestFit;
  CRate rate_;
  bool isRateAutomatic_ = true;
  FieldOrder fieldOrder_ = FieldOrder::Source;
  Edges padding_;
  AutoPadding autoPadding_ = AutoPadding::None;
  CURL customLUT_;
  Video360Mode video360Mode_ = Video360Mode::None;
  std::vector<Purpose> purposes_;
  int32_t passes_ = 1;
  uint64_t bitRate_ = 10'000'000;
  std::shared_ptr<const CSourceDescription::Video> source_;
};

}  // namespace tramo
