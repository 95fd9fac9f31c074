#pragma once

#include <functional>
#include <span>

#include <tramoui/engine/brisal/caption.h>
#include <tramoui/engine/tramo/base.h>
#include <tramoui/engine/tramo/caption_format.h>

namespace tramo {

/// One track of closed captions or subtitles. Its XML holds every caption, so that it does not need
/// its file again.
class CCaptionSet : public IXMLObject {
  TRAMO_XML_OBJECT(CCaptionSet)

 public:
  /// Shared with whoever edits them.
  using Captions = std::vector<std::shared_ptr<brisal::Caption>>;

  /// Takes the name, the format and the captions of a file. Throws, with the line at fault, and
  /// changes nothing when that is missing or damaged.
  void setFile(const CURL& url);
  /// Moves every caption.
  void setCaptionOffsetDelta(platform::MediaTime delta);

  CaptionSetFormat format = CaptionSetFormat::None;
  CaptionSetPurpose purpose = CaptionSetPurpose::HearingImpaired;
  CStringRef name;
  CStringRef localeIdentifier;
  /// Empty unless the captions are those of a file.
  CURL file;
  /// False for a set that was imported.
  bool isAuthored = true;
  CTimeCode offset;
  Captions captions;
  /// Not kept in the XML: the lines of the file last read in which bytes that were no text became
  /// U+FFFD.
  std::vector<size_t> replacedLines;
};

using CCaptionSetRef = CSharedObjectRef<CCaptionSet>;

/// Reads the lines of an SCC file without decoding them.
class ICloseCaptionExtractor {
 public:
  /// Answers whether to go on.
  using EntryCallback = std::function<bool(const CTimeCode&, std::span<const uint16_t> words)>;

  /// Nothing when the file cannot be read.
  static std::optional<ICloseCaptionExtractor> New(const CURL& url);

  /// Throws at a damaged line.
  void run(const EntryCallback& callback);
  /// Of the last entry that `run` has reached.
  bool isDropFrame() const { return isDropFrame_; }

 private:
  std::string document_;
  bool isDropFrame_ = false;
};

}  // namespace tramo
