#pragma once

#include <tramoui/engine/tramo/encoders/media_encoder_settings.h>

namespace dulvar {
class IJobAction;
class IJobActionBatch;
}  // namespace dulvar

namespace tramo {

class CAudioMediaEncoderSettings;
class CVideoMediaEncoderSettings;

enum class MediaMask : uint32_t { None = 0, Video = 1, Audio = 2, AudioVideo = 3, Muxed = 4 };

/// One output format with its parameters. A format is a subclass with a static `FormatName()` and a
/// row in the table of encoders; its constructor makes its streams.
class CEncoderSettings : public IXMLObject {
  TRAMO_XML_OBJECT(CEncoderSettings)

 public:
  static constexpr char kFormatAttribute[] = "format";
  static constexpr double kNoRetiming = -1;
  static constexpr int32_t kNoCaptionFormat = 32767;

  static int32_t CountEncoders();
  /// A fresh object with the format's defaults.
  static CSharedObjectRef<CEncoderSettings> GetNthEncoder(int32_t index);
  static bool IsOfKnownFormat(const XMLElement& element);
  /// Of the class that the XML names; empty for an unknown format.
  static CSharedObjectRef<CEncoderSettings> NewFromXML(const XMLElement& element);
  static CSharedObjectRef<CEncoderSettings> NewFromXMLString(std::string_view document);
  static std::string DataRateStringForRate(uint64_t bitsPerSecond);

  CEncoderSettings();
  ~CEncoderSettings() override;

  // The format.

  virtual std::string_view formatName() const { return ""; }
  /// The text of the key "EncoderName" followed by the format name.
  virtual std::string displayName() const;
  virtual bool isListed() const { return true; }
  virtual bool isVisible() const { return true; }
  virtual bool isInspectable() const { return true; }
  virtual bool isNeverHidden() const { return false; }
  /// Nothing when the format can be used on this system.
  virtual CStringRef unavailableReason() const;
  bool isAvailable() const { return !unavailableReason(); }
  /// Whether hosts with a reduced interface show the format even while it is unavailable.
  virtual bool isShownInKit() const { return isNeverHidden(); }
  /// Whether the output takes after the source in every way, as a copy does.
  virtual bool usesAllSourceProperties() const { return false; }
  /// The kinds of device that will play the output, by name.
  virtual Strings playbackCompatibility() const { return {}; }
  virtual bool canOutputBeUsedAsSource() const { return true; }
  virtual bool supportsEmbeddingCaptions() const { return false; }
  virtual bool supportsMetadataOptions() const { return false; }
  virtual bool isSegmentationRestricted() const;
  /// The fewest segments for which encoding in parallel pays; below 2 where it cannot be done.
  virtual int32_t minimumSegmentCount() const;

  // The streams; a handle is empty where the format has none.

  CSharedObjectRef<CVideoMediaEncoderSettings> video() const;
  CSharedObjectRef<CAudioMediaEncoderSettings> audio() const;
  virtual MediaMask supportedMedia() const;
  /// Whether every stream of `mask` is there and enabled.
  virtual bool isMediaEnabled(MediaMask mask) const;
  virtual void setMediaEnabled(MediaMask mask, bool isEnabled);
  /// That of the video stream.
  uint32_t bitRatePurpose() const;
  void setBitRatePurpose(uint32_t purpose);

  // The output.

  /// What the user chose, else the format's; "/" for a folder.
  CStringRef filenameExtension() const;
  void setFilenameExtension(CStringRef extension) { extension_ = std::move(extension); }
  /// The files that an encode to `path` writes.
  virtual Strings outputFilesFor(const std::string& path) const { return {path}; }
  virtual uint64_t bitsPerSecond() const;
  CStringRef estimatedFileSizeString() const;
  CStringRef dataRateString() const;
  virtual std::string fileSummary(uint32_t level) const;
  // Nothing for a stream that is absent or not enabled.
  CStringRef videoSummary(uint32_t level) const;
  CStringRef audioSummary(uint32_t level) const;
  CStringRef videoCodecType() const;
  CStringRef audioCodecType() const;
  /// A URL that opens as the media which an encode to `output` will make.
  CURL proxyURL(const CURL& output, const CTimeCode& start, const CTimeCode& duration) const;

  /// The output's duration as a percentage of the source's.
  double timeRemap_computePercentage() const;
  /// Invalid without a source, unless it was given as such, and for a retiming that leaves nothing.
  CTimeCode timeRemap_computedDuration() const;

  // The job.

  /// Resolves the automatic values of the container and its streams; answers whether anything
  /// changed.
  bool adaptTo(const CSourceDescription& source);
  /// The same, keeping `source` itself, which other settings of the job may hold too.
  bool adaptTo(std::shared_ptr<const CSourceDescription> source);
  /// Null when the job no longer has one.
  void adaptTo(const dulvar::IJobAction* action);
  void adaptTo(const dulvar::IJobActionBatch& action);
  /// Against the source last adapted to.
  Errors validate() const;
  Errors validate(const dulvar::IJobAction& action) const;

  bool segmentationEnabled = true;
  double retimePercentage = kNoRetiming;
  CTimeCode retimeDuration;
  /// The third way of retiming: every source frame is played once, at the output's rate.
  bool retimesToOutputRate = false;
  int32_t embeddedCaptionFormat = kNoCaptionFormat;
  uint32_t metadataOptions = 0;
  bool includeHiddenMetadata = false;

 protected:
  CEncoderSettings(CSharedObjectRef<CMediaEncoderSettings> video,
                   CSharedObjectRef<CMediaEncoderSettings> audio);

  virtual CStringRef defaultExtension() const { return std::nullopt; }
  // A format's own part of `adaptTo` and `validate`, after that of the streams.
  virtual bool adaptContainer(const CSourceDescription&) { return false; }
  virtual void validateContainer(const CSourceDescription&, Errors&) const {}

  const std::shared_ptr<const CSourceDescription>& source() const { return source_; }

 private:
  CTimeCode retimed(const CTimeCode& sourceDuration) const;
  /// Null unless the one stream of `mask` is there and enabled.
  CMediaEncoderSettings* enabledStream(MediaMask mask) const;

  CSharedObjectRef<CMediaEncoderSettings> video_;
  CSharedObjectRef<CMediaEncoderSettings> audio_;
  CStringRef extension_;
  std::shared_ptr<const CSourceDescription> source_;
};

}  // namespace tramo
