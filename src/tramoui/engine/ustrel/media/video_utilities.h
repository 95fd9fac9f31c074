#pragma once

#include <tramoui/engine/ustrel/media/media_facts.h>

/// Media and their URLs; docs/media.md describes the forms of both.
namespace ustrel::CVideoUtilities {

enum class MediaKind : int32_t {
  None = 0,
  QuickTimeMovie = 1,
  ServedItem = 2,  ///< Served by another running application.
  SurroundGroup = 3,
  OtherFile = 4,
  Empty = 6,
  Proxy = 8,  ///< The output of a job that has yet to run.
  ImageSequence = 9,
  AnivoDocument = 10,
  MutableTrackMovie = 13,
  MPEG4Movie = 17,
  MPEG4Audio = 18,
  WatchFolder = 19,  ///< A file URL that ends in "/".
  Promise = 20,      ///< A file that another application has yet to deliver.
  SpatialAudio = 21,
};

// Schemes.
inline constexpr char kEmptyMediaURL[] = "krempty";
inline constexpr char kMetaFileURL[] = "krvmf";
inline constexpr char kImageSequenceURL[] = "krseq";
inline constexpr char kMutableTrackQTMovieURL[] = "krmtm";
inline constexpr char kProxyMediaURL[] = "krproxy";
inline constexpr char kPromiseURL[] = "krpromise";
inline constexpr char kPalloxMediaURL[] = "pallox";

// Query parameters.
inline constexpr char kStartTCTag[] = "startTC";
inline constexpr char kFrameRateTag[] = "frameRate";
inline constexpr char kColorspaceTag[] = "colorspace";
inline constexpr char kWorkingColorspaceTag[] = "workingColorspace";
inline constexpr char kSpatialAudioTag[] = "spatialAudio";
inline constexpr char kAppSignatureTag[] = "appSignature";
inline constexpr char kToolPathTag[] = "toolPath";
inline constexpr char kAppPIDTag[] = "appPID";
inline constexpr char kNativeCodecTag[] = "nativeCodec";
inline constexpr char kTorvexCodecName[] = "Torvex";

// Entries of a metafile. A served item's URL has its display name as a query parameter.
inline constexpr char kMetaFileType[] = "metaFileType";
inline constexpr char kSurroundFileType[] = "surround";
inline constexpr char kDisplayNameTag[] = "displayName";

/// From the URL alone: the disk is not looked at.
MediaKind getFileMediaType(const CURL& url);
CURL CreateEmptyMediaURL();
/// A URL with the path of `output` that opens as a media of these times and tracks. An invalid
/// start counts as 0.
CURL CreateProxyMediaURL(const CURL& output, const CMediaFacts& facts);

/// Opens the media, and so may throw.
CTimeCode getMediaDuration(const CURL& url, CTimeCode* start = nullptr);

CStringRef PalloxURLDisplayName(const CURL& url);
/// Of a surround group or an image sequence; nothing when its file does not read.
CStringRef MetaFileURLDisplayName(const CURL& url);

/// Overrides the color that the media gives, unless all of `color` is unspecified.
void SetMediaURLColorspace(CURL& url, const ColorInfo& color);
std::optional<ColorInfo> GetMediaURLColorspace(const CURL& url);
/// Three zeros stand for none.
void SetMediaURLWorkingColorspace(CURL& url, const ColorInfo& color);
std::optional<ColorInfo> GetMediaURLWorkingColorspace(const CURL& url);

// In lower case.
platform::Strings CopySupportedImageFileExtensions();
platform::Strings CopySupportedAudiovisualFileExtensions();

}  // namespace ustrel::CVideoUtilities
