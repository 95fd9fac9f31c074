#pragma once

#include <tramoui/captions/caption.h>
#include <tramoui/engine/tramo/caption_format.h>
#include <tramoui/platform/url.h>

namespace brisal {
struct TrackSettings;
struct WriterFindings;
}  // namespace brisal

namespace tramoui {

/// Writes one list of captions as one track; each write needs a new writer. The frame duration is
/// that of the time codes of timed text, since closed captions always run at 30000/1001.
class KRCaptionWriter {
 public:
  virtual ~KRCaptionWriter() = default;

  /// A failure is logged, and leaves what was there before. Each caption lasts at least one frame,
  /// and ends keep their order.
  void writeCaptions(const BZCaption::List& captions, const std::string& extendedLanguageTag,
                     MediaTime frameDuration, bool isDropFrame);
  /// A warning 1060 for each caption that the write could not give its own frames, and for each
  /// whose text it could not show whole.
  const Errors& warnings() const { return warnings_; }

 protected:
  /// Throws a failure of the engine.
  virtual void writeTrack(const brisal::Captions& captions, const brisal::TrackSettings& settings,
                          brisal::WriterFindings& findings) = 0;

 private:
  bool hasWritten_ = false;
  Errors warnings_;
};

/// An SCC or timed-text file.
class KRCaptionFileWriter : public KRCaptionWriter {
 public:
  /// Null for another format, and with an error when no file can be made there.
  static std::unique_ptr<KRCaptionFileWriter> initWithURL(const URL& url,
                                                          tramo::CaptionSetFormat format,
                                                          Error* error = nullptr);

 protected:
  void writeTrack(const brisal::Captions& captions, const brisal::TrackSettings& settings,
                  brisal::WriterFindings& findings) override;

 private:
  KRCaptionFileWriter(std::string path, bool isSCC) : path_(std::move(path)), isSCC_(isSCC) {}

  std::string path_;
  bool isSCC_;
};

/// A QuickTime movie in memory, with one closed-caption track.
class KRCaptionDataWriter : public KRCaptionWriter {
 public:
  /// Null for any format but SCC.
  static std::unique_ptr<KRCaptionDataWriter> initWithFormat(tramo::CaptionSetFormat format);

  /// Empty after a failure.
  Data dataWithCaptions(const BZCaption::List& captions, const std::string& extendedLanguageTag,
                        MediaTime frameDuration, bool isDropFrame);

 protected:
  void writeTrack(const brisal::Captions& captions, const brisal::TrackSettings& settings,
                  brisal::WriterFindings& findings) override;

 private:
  KRCaptionDataWriter() = default;

  Data captionData_;
};

}  // namespace tramoui
