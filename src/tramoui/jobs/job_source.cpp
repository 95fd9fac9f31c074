#include <algorithm>

#include <tramoui/encoder_settings/surround_sound_info.h>
#include <tramoui/engine/ustrel/media/image_sequence.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/jobs/media_track.h>
#include <tramoui/jobs/source_access.h>
#include <tramoui/jobs/source_existence.h>
#include <tramoui/platform/path.h>

namespace tramoui {

using namespace platform;

namespace {

using namespace source_access;

Strings makeAcceptableFileTypes() {
  Strings types{"ac3",  "AC3",  "ec3",  "EC3",  "mpeg", "MPEG", "mpg",  "MPG", "m2v", "M2V",
                "anvn", "ANVN", "anvi", "anef", "anvr", "dpx",  "DPX",  "cin", "CIN", "exr",
                "EXR",  "flac", "FLAC", "heif", "HEIF", "heic", "HEIC", "xml", "XML"};
  for (const Strings& more : {CVideoUtilities::CopySupportedAudiovisualFileExtensions(),
                              CVideoUtilities::CopySupportedImageFileExtensions()}) {
    types.insert(types.end(), more.begin(), more.end());
  }
  for (const char* neverASource : {"scc", "itt", "srt", "pdf"}) std::erase(types, neverASource);
  return types;
}

bool hasTrackFor(const TramoJob::VideoTracks& tracks, trackPurpose purpose) {
  return std::ranges::count(tracks, purpose, &KRVideoTrack::purpose) > 0;
}

}  // namespace

void TramoJob::describeSource(ClassBuilder<TramoJob>& table) {
  table.property("source", &Self::source, &Self::setSource)
      .validator("source", &Self::validateSource)
      .property("sourceURL", &Self::sourceURL, &Self::setSourceURL)
      .validator("sourceURL", &Self::validateSourceURL)
      .setter("sourceFileName", &Self::setSourceFileName)
      .validator("sourceFileName", &Self::validateSourceFileName)
      .property("sourcePath", &Self::sourcePath)
      .property("sourcePathFromMetaFile", &Self::sourcePathFromMetaFile)
      .property("hasSource", &Self::hasSource)
      .property("isPromise", &Self::isPromise)
      .property("isWatchFolder", &Self::isWatchFolder)
      .property("isSourceAnivoDocument", &Self::isSourceAnivoDocument)
      .property("isSourceMetaFile", &Self::isSourceMetaFile)
      .property("isSourceImageSequence", &Self::isSourceImageSequence)
      .property("isSourceMutableTrackMovie", &Self::isSourceMutableTrackMovie)
      .property("sourceExists", &Self::sourceExists)
      .property("missingFileURL", &Self::missingFileURL)
      .property("hasVideo", &Self::hasVideo)
      .property("hasAudio", &Self::hasAudio)
      .property("hasStereoscopicVideo", &Self::hasStereoscopicVideo)
      .property("hasCompleteStereoscopicVideo", &Self::hasCompleteStereoscopicVideo)
      .property("containsMVHEVC", &Self::containsMVHEVC)
      .property("supports360Metadata", &Self::supports360Metadata)
      .affectedBy({"isPromise", "isWatchFolder", "sourcePath", "hasSource"}, {"sourceURL"})
      .affectedBy({"hasVideo", "hasAudio"}, {"sourceURL", "validationErrors"})
      .affectedBy("hasStereoscopicVideo", {"sourceURL", "videoTracks"})
      .affectedBy("hasCompleteStereoscopicVideo", {"hasStereoscopicVideo", "videoTracks"})
      .affectedBy({"containsMVHEVC", "supports360Metadata"},
                  {"sourceURL", "hasVideo", "hasStereoscopicVideo", "videoTracks"})
      .affectedBy("supports360Metadata", {"containsMVHEVC"});
}

const Strings& TramoJob::acceptableFileTypes() {
  static const Strings types = makeAcceptableFileTypes();
  return types;
}

bool TramoJob::isAcceptableFile(const std::string& path) {
  const std::string extension = pathExtension(path);
  return std::ranges::any_of(acceptableFileTypes(), [&](const std::string& type) {
    return equalsIgnoringASCIICase(type, extension);
  });
}

bool TramoJob::areAcceptableFiles(const Strings& paths) {
  return std::ranges::all_of(paths, isAcceptableFile);
}

bool TramoJob::isPromiseURL(const std::optional<URL>& url) {
  return url && CVideoUtilities::getFileMediaType(*url) == MediaKind::Promise;
}

Value TramoJob::source() const {
  return sourceTarget_ ? Value(sourceTarget_) : Value(sourceURL());
}

std::optional<std::string> TramoJob::sourceURL() const {
  return engineURL(*this).getString();
}

std::optional<std::string> TramoJob::sourcePath() const {
  return engineURL(*this).getFileSystemPath();
}

MediaKind TramoJob::sourceKind() const {
  return CVideoUtilities::getFileMediaType(engineURL(*this));
}

bool TramoJob::hasSource() const {
  const MediaKind kind = sourceKind();
  return kind != MediaKind::None && kind != MediaKind::Empty;
}

bool TramoJob::isPromise() const {
  return sourceKind() == MediaKind::Promise;
}

bool TramoJob::isWatchFolder() const {
  return sourceKind() == MediaKind::WatchFolder;
}

bool TramoJob::isSourceAnivoDocument() const {
  return sourceKind() == MediaKind::AnivoDocument;
}

bool TramoJob::isSourcePallox(std::optional<std::string>* bundleIdentifier) const {
  const bool isServed = sourceKind() == MediaKind::ServedItem;
  if (bundleIdentifier) {
    *bundleIdentifier = isServed ? BundleIdentifierFromPalloxURL(engineURL(*this)) : std::nullopt;
  }
  return isServed;
}

bool TramoJob::isSourceMetaFile() const {
  return sourceKind() == MediaKind::SurroundGroup;
}

bool TramoJob::isSourceImageSequence() const {
  return sourceKind() == MediaKind::ImageSequence;
}

bool TramoJob::isSourceMutableTrackMovie() const {
  return sourceKind() == MediaKind::MutableTrackMovie;
}

bool TramoJob::sourceExists() const {
  return TramoJobSourceExists(engineURL(*this));
}

bool TramoJob::sourceOpens() const {
  return readMedia(*this, false, [](const CMedia& media) { return media.hasSavePermission(); });
}

std::optional<URL> TramoJob::missingFileURL() const {
  if (sourceExists()) return std::nullopt;
  const CURL url = engineURL(*this);
  return unlessEmpty(isSourceMutableTrackMovie() ? MutableAudioMissingFile(url) : url);
}

std::optional<std::string> TramoJob::sourcePathFromMetaFile() const {
  const CURL url = engineURL(*this);
  if (isSourceMetaFile()) {
    const auto group = KRSurroundSoundInfo::initWithContentsOfFile(url.path());
    if (group && !group->URLs().empty()) return group->URLs().front().path();
  } else if (isSourceImageSequence()) {
    return guarded(this, std::nullopt, [&] {
      return ustrel::CSequentialImageMedia(url).copyImageDirectoryURL().getFileSystemPath();
    });
  }
  return std::nullopt;
}

TramoJob::MediaRef TramoJob::mediaRef() const {
  return read({}, [](const CJob& job) { return CMediaExtended::New(job.sourceURL); });
}

bool TramoJob::hasVideo() const {
  return readMedia(*this, false, [](const CMedia& media) { return media.hasVideo(); });
}

bool TramoJob::hasAudio() const {
  return readMedia(*this, false, [](const CMedia& media) { return media.hasAudio(); });
}

bool TramoJob::hasStereoscopicVideo() const {
  return readMedia(*this, false, [](const CMedia& media) { return media.hasStereoscopicVideo(); });
}

bool TramoJob::hasCompleteStereoscopicVideo() const {
  if (!hasStereoscopicVideo()) return false;
  const VideoTracks tracks = videoTracks();
  return containsMVHEVC() || (hasTrackFor(tracks, trackPurpose::LeftEye) &&
                              hasTrackFor(tracks, trackPurpose::RightEye));
}

bool TramoJob::containsMVHEVC() const {
  return hasTrackFor(videoTracks(), trackPurpose::MultiView);
}

}  // namespace tramoui
