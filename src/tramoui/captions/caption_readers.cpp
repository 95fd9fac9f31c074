#include <algorithm>

#include <tramoui/captions/caption_readers.h>
#include <tramoui/engine/brisal/caption_file.h>
#include <tramoui/platform/files.h>

namespace tramoui {
namespace {

constexpr std::string_view kMovieExtensions[] = {"mov", "qt", "mp4", "m4v"};

}  // namespace

std::optional<BZCaption::List> KRCaptionReader::captionsWithError(Error* error) const {
  try {
    BZCaption::List captions;
    for (brisal::Caption& content : readTrack()) {
      captions.push_back(BZCaption::initWithContent(std::move(content)));
    }
    return captions;
  } catch (const ustrel::CException& exception) {
    fail(error, exception.getType() == ustrel::CException::Type::File
                    ? Error(kSystemErrorDomain, exception.getError(), exception.getMessage())
                    : malformedData(exception.getMessage()));
    return std::nullopt;
  }
}

std::unique_ptr<KRCaptionFileReader> KRCaptionFileReader::initWithURL(const URL& url) {
  return std::unique_ptr<KRCaptionFileReader>(new KRCaptionFileReader(url));
}

brisal::Captions KRCaptionFileReader::readTrack() const {
  const std::string path = url_.path();
  const bool isMovie = std::ranges::count(kMovieExtensions, asciiLowercase(url_.pathExtension()));
  return isMovie && isRegularFile(path) ? brisal::readClosedCaptionMovieFile(path)
                                        : brisal::readCaptionFile(path).captions;
}

std::unique_ptr<KRCaptionDataReader> KRCaptionDataReader::initWithData(
    Data data, tramo::CaptionSetFormat format) {
  if (data.empty() || format != tramo::CaptionSetFormat::ScenaristClosedCaption) return nullptr;
  return std::unique_ptr<KRCaptionDataReader>(new KRCaptionDataReader(std::move(data)));
}

brisal::Captions KRCaptionDataReader::readTrack() const {
  return brisal::readClosedCaptionMovie(data_);
}

}  // namespace tramoui
