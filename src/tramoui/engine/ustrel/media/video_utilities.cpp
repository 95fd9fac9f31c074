/*
 * Tells what kind of media a URL stands for, and writes and reads the settings that such URLs
 * carry. The kind comes from the URL's text alone, through two tables, without opening the file.
 * Color overrides and display names travel in the query, a proxy's facts in the fragment. The
 * color setters change the caller's URL in place, and their getters accept the same text or answer
 * nothing. Only the duration and the name of a meta file need the media or file itself to be read.
 */
#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/engine/ustrel/media/internal/composite_media.h>
#include <tramoui/engine/ustrel/media/media.h>
#include <tramoui/platform/format.h>
#include <tramoui/platform/path.h>

namespace ustrel::CVideoUtilities {
namespace {

using KindByName = std::pair<std::string_view, MediaKind>;

constexpr KindByName kSchemes[] = {
    {kEmptyMediaURL, MediaKind::Empty},
    {kMetaFileURL, MediaKind::SurroundGroup},
    {kImageSequenceURL, MediaKind::ImageSequence},
    {kMutableTrackQTMovieURL, MediaKind::MutableTrackMovie},
    {kProxyMediaURL, MediaKind::Proxy},
    {kPromiseURL, MediaKind::Promise},
    {kPalloxMediaURL, MediaKind::ServedItem},
};

// Entries must be in lowercase, since the extension is lowercased before it is compared.
constexpr KindByName kExtensions[] = {
    {"mov", MediaKind::QuickTimeMovie}, {"qt", MediaKind::QuickTimeMovie},
    {"mp4", MediaKind::MPEG4Movie},     {"m4v", MediaKind::MPEG4Movie},
    {"m4a", MediaKind::MPEG4Audio},     {"m4b", MediaKind::MPEG4Audio},
    {"m4p", MediaKind::MPEG4Audio},     {"adm", MediaKind::SpatialAudio},
    {"amb", MediaKind::SpatialAudio},   {"anvn", MediaKind::AnivoDocument},
    {"anvi", MediaKind::AnivoDocument}, {"anef", MediaKind::AnivoDocument},
    {"anvr", MediaKind::AnivoDocument},
};

// Stands for "not set": a working color of 0-0-0 can be written, but reads back as nothing.
constexpr ColorInfo kNoWorkingColor{0, 0, 0};

// Three decimal numbers joined by hyphens, as in 9-16-9. `color` refuses numbers above 255, so
// larger ones would not read back.
void setColor(CURL& url, const char* tag, const ColorInfo& color) {
  url.setQueryParameterValue(
      tag, platform::formatString("%d-%d-%d", color.primaries, color.transfer, color.matrix));
}

// All or nothing: 9-16-9 gives a color, while 1-1, 1-1-300 and a missing parameter give none.
// `none` is the value that the caller treats as unset.
std::optional<ColorInfo> color(const CURL& url, const char* tag, const ColorInfo& none) {
  const std::string text = url.getQueryParameterValue(tag).value_or("");
  std::vector<int32_t> numbers;
  for (const std::string_view piece : platform::split(text, '-')) {
    const auto number = platform::parseUnsigned(piece);
    if (!number || *number > UINT8_MAX) return std::nullopt;
    numbers.push_back(static_cast<int32_t>(*number));
  }
  if (numbers.size() != 3) return std::nullopt;
  const ColorInfo color{numbers[0], numbers[1], numbers[2]};
  return color == none ? std::nullopt : std::optional(color);
}

}  // namespace

MediaKind getFileMediaType(const CURL& url) {
  if (!url) return MediaKind::None;
  const std::string scheme = url.scheme();
  // The scheme is tested first, so a URL with one of these schemes keeps its kind whatever its
  // path ends with.
  for (const auto& [name, kind] : kSchemes) {
    if (name == scheme) return kind;
  }
  const std::string path = url.components().path;
  // This must precede the extensions: a path ending in "shots.mov/" is a watch folder, not a
  // movie.
  if (path.ends_with('/')) return MediaKind::WatchFolder;
  // The tag outranks the extension, so an mp4 file that carries it counts as spatial audio.
  if (url.getQueryParameterValue(kSpatialAudioTag)) return MediaKind::SpatialAudio;
  const std::string extension = platform::asciiLowercase(platform::pathExtension(path));
  for (const auto& [name, kind] : kExtensions) {
    if (name == extension) return kind;
  }
  return MediaKind::OtherFile;
}

CURL CreateEmptyMediaURL() {
  return platform::URL::withPath(kEmptyMediaURL, "");
}

// The facts travel in the fragment, which leaves the query to what the user overrides.
CURL CreateProxyMediaURL(const CURL& output, const CMediaFacts& facts) {
  // The element's name and its content come from the same field table.
  XMLElement element(entityName(CMediaFacts::fields()));
  CMediaFacts::fields().write(&facts, element, XMLForm::Stored);
  // Of `output` only the path is kept. The XML holds characters that a fragment cannot, such as
  // angle brackets, and so is percent-encoded.
  return platform::URL({.scheme = kProxyMediaURL,
                        .host = "",
                        .path = output.components().path,
                        .fragment = platform::percentEncode(element.toString(), "/:=@")});
}

CTimeCode getMediaDuration(const CURL& url, CTimeCode* start) {
  const CMediaRef media = CMedia::open(url);
  // Written only once the media has opened; if opening throws, `start` keeps its old value.
  if (start) *start = media->startTimeCode();
  return media->duration();
}

CStringRef PalloxURLDisplayName(const CURL& url) {
  // A name in the query wins over the last part of the path; with neither, there is no name.
  if (CStringRef name = url.getQueryParameterValue(kDisplayNameTag)) return name;
  return url.path().empty() ? std::nullopt : CStringRef(url.lastPathComponent());
}

CStringRef MetaFileURLDisplayName(const CURL& url) {
  try {
    // A file that cannot be read yields no name instead of an exception.
    return probing::readMetaFile(url)[kDisplayNameTag].as<CStringRef>();
  } catch (const CException&) {
    return std::nullopt;
  }
}

void SetMediaURLColorspace(CURL& url, const ColorInfo& color) {
  setColor(url, kColorspaceTag, color);
}

std::optional<ColorInfo> GetMediaURLColorspace(const CURL& url) {
  // A default `ColorInfo` counts as unset here, whereas the working color uses `kNoWorkingColor`.
  return color(url, kColorspaceTag, ColorInfo());
}

void SetMediaURLWorkingColorspace(CURL& url, const ColorInfo& color) {
  setColor(url, kWorkingColorspaceTag, color);
}

std::optional<ColorInfo> GetMediaURLWorkingColorspace(const CURL& url) {
  return color(url, kWorkingColorspaceTag, kNoWorkingColor);
}

platform::Strings CopySupportedImageFileExtensions() {
  // `pictureSize` consults this list, in lowercase, before it opens a file whose header it does
  // not recognize; an extension left out gets no size there.
  return {"bmp", "dpx", "exr", "gif", "j2c", "j2k", "jls",  "jp2", "jpeg",
          "jpg", "png", "psd", "sgi", "tga", "tif", "tiff", "webp"};
}

platform::Strings CopySupportedAudiovisualFileExtensions() {
  // The movie and audio extensions of `kExtensions` are repeated here; those of `AnivoDocument`
  // are not.
  return {"3g2", "3gp", "aac", "adm",  "aif",  "aifc", "aiff", "amb", "au",   "avi",
          "bwf", "caf", "dv",  "m2ts", "m4a",  "m4b",  "m4p",  "m4v", "mka",  "mkv",
          "mov", "mp2", "mp3", "mp4",  "mts",  "mxf",  "nut",  "ogg", "opus", "qt",
          "ts",  "vob", "w64", "wav",  "webm", "wmv",  "y4m"};
}

}  // namespace ustrel::CVideoUtilities
