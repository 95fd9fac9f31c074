#pragma once

#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>

namespace tramo {

/// What the video of MXF and IMF files shares: codecs chosen by name, and a start time code.
class CMasteringVideoMediaEncoderSettings : public CVideoMediaEncoderSettings {
  TRAMO_XML_OBJECT(CMasteringVideoMediaEncoderSettings)

 public:
  static constexpr char kAutomaticTimeCode[] = "Automatic";
  static constexpr char kNoTimeCode[] = "None";

  /// A row's `profile` is its codec name, and its `name` what people see.
  virtual const VideoCodecs& codecs() const = 0;
  bool holdsCodec(uint32_t code) const;
  /// The first of the list until one is chosen.
  std::string codec() const;
  /// Makes automatic what the codec does not have.
  void setCodec(std::string name);
  bool validCodec(std::string_view name) const;

  /// The source's own, else one that takes the source as it is; the current one where it will do.
  std::string bestFittingCodec() const;
  // The nearest that the codec has to what is chosen.
  FrameSize bestFittingSize() const;
  FieldOrder bestFittingFieldOrder() const;
  double bestFittingPixelAspectRatio() const;
  /// Whether the size follows from the source, or from the frame rate alone.
  bool leavesNoSizeChoice() const;
  /// "4:3" or "16:9".
  std::string aspectRatioSummary() const;

  static Strings startTimeCodeChoices();
  /// The source's start at the output's rate.
  CTimeCode automaticStartTimeCode() const;
  /// Frame 0 when there is none, and nothing when the text is no time code.
  std::optional<CTimeCode> resolvedStartTimeCode() const;
  bool isSourceDropFrame() const { return sourceStart_.isDropFrame(); }
  /// Until it is chosen, an automatic time code is numbered like the source's.
  bool isDropFrame() const;
  void setDropFrame(bool dropsFrames) { dropsFrames_ = dropsFrames; }
  static Strings dropFrameChoices() { return {"NO", "YES"}; }
  std::string dropFrameText() const { return dropFrameChoices()[isDropFrame()]; }

  const VideoCodec& videoCodec() const override;
  bool hasCodecCode() const override { return true; }
  bool isSizeImplicit() const override { return true; }
  bool adaptTo(const CSourceDescription& source) override;
  void validate(const CSourceDescription& source, Errors& findings) const override;

  /// A time code, or one of the two words above.
  std::string startTimeCode = kAutomaticTimeCode;

 protected:
  /// A movie's codec as a row of `codecs()`, at the rates of cinema and television.
  static VideoCodec adopted(std::string_view code, std::string_view codecName);
  static VideoCodecs proResCodecs();

 private:
  std::string codec_;
  std::optional<bool> dropsFrames_;
  CTimeCode sourceStart_;
};

}  // namespace tramo
