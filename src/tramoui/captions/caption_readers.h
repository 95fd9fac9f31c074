#pragma once

#include <tramoui/captions/caption.h>
#include <tramoui/engine/tramo/caption_format.h>
#include <tramoui/platform/url.h>

namespace brisal {
struct CaptionFile;
}

namespace tramoui {

/// Error 1058 for a caption file that cannot be imported. `reason` says what the file should hold
/// and where; nothing where only the log knows.
Error captionFileImportError(const URL& url, const std::optional<std::string>& reason);
/// The reason for `captionFileImportError` in a failure of the engine.
std::string captionFileRefusal(const ustrel::CException& exception);
/// A failure of the engine to read captions, as a file error or as damaged data.
Error captionReadError(const ustrel::CException& exception);
/// A warning 1058 for each of `lines`, in which bytes that were no text became U+FFFD.
Errors captionFileTextWarnings(const URL& url, const std::vector<size_t>& lines,
                               const Object* atFault = nullptr);

/// Reads the captions of one track, anew on every call.
class KRCaptionReader {
 public:
  virtual ~KRCaptionReader() = default;

  /// In no set. Nothing, and an error that says what and where, for what is missing or damaged.
  /// A file that reads with replaced text adds warnings.
  std::optional<BZCaption::List> captionsWithError(Error* error = nullptr,
                                                   Errors* warnings = nullptr) const;

 protected:
  /// Throws a failure of the engine.
  virtual brisal::CaptionFile readTrack() const = 0;
  virtual Error errorFor(const ustrel::CException& exception) const;
  virtual Errors warningsFor(const brisal::CaptionFile& file) const;
};

/// A caption file, or the first track of a QuickTime movie.
class KRCaptionFileReader : public KRCaptionReader {
 public:
  static std::unique_ptr<KRCaptionFileReader> initWithURL(const URL& url);

 protected:
  brisal::CaptionFile readTrack() const override;
  Error errorFor(const ustrel::CException& exception) const override;
  Errors warningsFor(const brisal::CaptionFile& file) const override;

 private:
  explicit KRCaptionFileReader(URL url) : url_(std::move(url)) {}

  URL url_;
};

/// A QuickTime movie in memory.
class KRCaptionDataReader : public KRCaptionReader {
 public:
  /// Null without data, and for any format but SCC.
  static std::unique_ptr<KRCaptionDataReader> initWithData(Data data,
                                                           tramo::CaptionSetFormat format);

 protected:
  brisal::CaptionFile readTrack() const override;

 private:
  explicit KRCaptionDataReader(Data data) : data_(std::move(data)) {}

  Data data_;
};

}  // namespace tramoui
