#pragma once

#include <tramoui/engine/brisal/caption.h>

/// Caption files. Readers answer sorted captions. For damaged input, and for a file with content
/// but no captions, they throw `ustrel::CException` with the line at fault and what it should hold.
namespace brisal {

struct CaptionFile {
  CaptionFormat format = CaptionFormat::Unknown;
  Captions captions;
  /// Where bytes that were no text became U+FFFD; see `decodeText`.
  std::vector<size_t> replacedLines;
};

/// In any encoding that `decodeText` knows. The content decides the format, and the extension where
/// the content does not.
CaptionFile readCaptionFile(const std::string& path);

Captions readSCC(std::string_view document);
Captions readTimedText(std::string_view document);
Captions readSubRip(std::string_view document);

struct TrackSettings {
  /// Empty when unknown.
  std::string languageTag;
  /// Of the time codes in timed text. Closed captions always run at 30000/1001.
  MediaTime frameDuration;
  bool isDropFrame = false;
};

/// What a writer could not keep as set.
struct WriterFindings {
  /// The indexes of the captions that it could not give their own frames, in order.
  std::vector<size_t> moved;
  /// Of each caption that shows only in part or not at all, its index and the text that is lost,
  /// in order.
  std::vector<std::pair<size_t, std::string>> lost;
};

std::string writeSCC(const Captions& captions, const TrackSettings& settings,
                     WriterFindings* findings = nullptr);
std::string writeTimedText(const Captions& captions, const TrackSettings& settings,
                           WriterFindings* findings = nullptr);

/// A QuickTime movie with one closed-caption track.
platform::Data writeClosedCaptionMovie(const Captions& captions, const TrackSettings& settings,
                                       WriterFindings* findings = nullptr);
/// Those of the first track; none when that is no closed-caption track.
Captions readClosedCaptionMovie(const platform::Data& movie);
Captions readClosedCaptionMovieFile(const std::string& path);

}  // namespace brisal
