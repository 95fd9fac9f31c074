#pragma once

#include <tramoui/captions/caption.h>
#include <tramoui/engine/tramo/caption_format.h>
#include <tramoui/platform/url.h>

namespace tramoui {

/// Reads the captions of one track, anew on every call.
class KRCaptionReader {
 public:
  virtual ~KRCaptionReader() = default;

  /// In no set. Nothing, and an error that says where, for what is missing or damaged.
  std::optional<BZCaption::List> captionsWithError(Error* error = nullptr) const;

 protected:
  /// Throws a failure of the engine.
  virtual brisal::Captions readTrack() const = 0;
};

/// A caption file, or the first track of a QuickTime movie.
class KRCaptionFileReader : public KRCaptionReader {
 public:
  static std::unique_ptr<KRCaptionFileReader> initWithURL(const URL& url);

 protected:
  brisal::Captions readTrack() const override;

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
  brisal::Captions readTrack() const override;

 private:
  explicit KRCaptionDataReader(Data data) : data_(std::move(data)) {}

  Data data_;
};

}  // namespace tramoui
