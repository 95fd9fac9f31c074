#include <algorithm>
#include <mutex>

#include <tramoui/engine/dulvar/message_digest.h>
#include <tramoui/jobs/job_rules.h>
#include <tramoui/jobs/media_track.h>
#include <tramoui/jobs/source_access.h>
#include <tramoui/platform/path.h>

namespace tramoui {

using namespace platform;

namespace {

using namespace source_access;

// Leaves room for the digest and the identifier in a name of 255 bytes.
constexpr size_t kMaxStemLength = 50;

std::string CacheFileFromFile(const std::string& path) {
  const std::string stem = deletingPathExtension(lastPathComponent(path));
  const dulvar::CMessageDigest digest(path, dulvar::CMessageDigest::Kind::MD5);
  return appendingPathComponent(TramoJob::korvidCacheDirectoryPath(),
                                formatString("%@-%@-%@", utf16Substring(stem, {0, kMaxStemLength}),
                                             digest.toString(), makeUUID()));
}

// One token for each movie in use, so that its number of owners is the number of jobs on the movie.
std::shared_ptr<const void> shareOfMovie(const std::string& path) {
  struct Registry {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<const void>> tokens;
  };
  static auto& registry = *new Registry;
  const std::lock_guard lock(registry.mutex);
  std::shared_ptr<const void> token = registry.tokens[path].lock();
  if (!token) registry.tokens[path] = token = std::make_shared<char>();
  return token;
}

template <class Track>
size_t indexOf(const std::vector<std::shared_ptr<Track>>& tracks, const Track& track) {
  const auto found = std::ranges::find(tracks, &track, &std::shared_ptr<Track>::get);
  return found == tracks.end() ? kNotFound : static_cast<size_t>(found - tracks.begin());
}

// Gives the tracks that come from `file` their role.
template <class Track>
void assignRole(const CMedia& movie, size_t count,
                CSharedObjectRef<Track> (CMedia::*trackAt)(size_t) const,
                void (CMedia::*store)(size_t, const Track&) const, const CURL& file,
                trackPurpose purpose, bool enable) {
  for (size_t index = 0; file && index < count; ++index) {
    const auto track = (movie.*trackAt)(index);
    if (track->facts.backingFile != file) continue;
    track->facts.isEnabled = enable;
    track->facts.purpose = purpose;
    (movie.*store)(index, *track);
  }
}

}  // namespace

void TramoJob::describeTracks(ClassBuilder<TramoJob>& table) {
  table.property("videoTracks", &Self::videoTracks)
      .property("audioTracks", &Self::audioTracks)
      .property("additionalDescriptiveAudioFile", &Self::additionalDescriptiveAudioFile,
                &Self::setAdditionalDescriptiveAudioFile);
}

TramoJob::VideoTracks TramoJob::videoTracks() const {
  if (videoTracks_) return *videoTracks_;
  return videoTracks_.emplace(readMedia(*this, {}, [this](const CMedia& media) {
    VideoTracks tracks;
    for (size_t index = 0; index < media.videoTrackCount(); ++index) {
      tracks.push_back(KRVideoTrack::initWithVideoTrackRef(media.videoTrackAt(index)));
      tracks.back()->setJob(retain(const_cast<TramoJob*>(this)));
    }
    return tracks;
  }));
}

TramoJob::AudioTracks TramoJob::audioTracks() const {
  if (audioTracks_) return *audioTracks_;
  return audioTracks_.emplace(readMedia(*this, {}, [this](const CMedia& media) {
    AudioTracks tracks;
    for (size_t index = 0; index < media.audioTrackCount(); ++index) {
      tracks.push_back(KRAudioTrack::initWithAudioTrackRef(media.audioTrackAt(index)));
      tracks.back()->setJob(retain(const_cast<TramoJob*>(this)));
    }
    return tracks;
  }));
}

std::optional<std::string> TramoJob::promoteJobToMutableTrackMediaIfNecessary() const {
  return read(std::nullopt, [this](const CJob&) { return promotedURL().getString(); });
}

CURL TramoJob::promotedURL() const {
  const CURL url = jobRef()->sourceURL;
  // Not opened, so that a movie whose files have gone can still be mended.
  if (isSourceMutableTrackMovie()) return url;
  const MediaRef media = CMediaExtended::New(url);
  if (!media->canBecomeMutableTrackMovie()) return url;
  return media->writeMutableTrackMovie(CacheFileFromFile(url.path()));
}

void TramoJob::shareTrackMovie() {
  trackMovieShare_ = isSourceMutableTrackMovie() ? shareOfMovie(engineURL(*this).path()) : nullptr;
}

// A movie is edited in place, so a job that shares it with a copy of itself first takes its own.
void TramoJob::unshareTrackMovie() {
  if (!isSourceMutableTrackMovie() || trackMovieShare_.use_count() < 2) return;
  const auto change = changing("sourceURL");
  CURL& url = jobRef()->sourceURL;
  const CURL underlying = CMedia::UnderlyingMovieURLForMutableTrackQTMovie(url);
  url = CMedia::CopyMutableTrackQTMovie(url, CacheFileFromFile(underlying.path()));
  shareTrackMovie();
}

bool TramoJob::editTrackMovie(const MovieEdit& edit, const char* operation) {
  return guarded({this, operation}, [&] {
    unshareTrackMovie();
    const CURL movie = promotedURL();
    edit(movie);
    setSource(movie.string());
  });
}

void TramoJob::editTrackFiles(std::initializer_list<std::string_view> keys, const MovieEdit& edit,
                              const char* operation) {
  const auto self = retain(this);
  for (const std::string_view key : keys) willChangeValueForKey(key);
  ++trackEditDepth_;
  const auto editAndForget = [&](const CURL& movie) {
    edit(movie);
    if (std::ranges::count(keys, "videoTracks") > 0) _removeCachedVideoTracks();
    if (std::ranges::count(keys, "audioTracks") > 0) _removeCachedAudioTracks();
  };
  editTrackMovie(editAndForget, operation);
  --trackEditDepth_;
  for (const std::string_view key : keys) didChangeValueForKey(key);
}

void TramoJob::videoTrackDidUpdate(const KRVideoTrack& track) {
  const size_t index = sourceExists() ? indexOf(videoTracks(), track) : kNotFound;
  if (index == kNotFound) return;
  const bool isStored = editTrackMovie([&](const CURL& movie) {
    CMediaExtended::New(movie)->setVideoTrackAt(index, *track.videoTrackRef());
  });
  {
    const auto change = changing("videoTracks");
    if (!isStored) _removeCachedVideoTracks();
  }
  const auto change = changing("hasStereoscopicVideo");
  forgetResultsOf({JobInput::Content});
}

void TramoJob::audioTrackDidUpdate(const KRAudioTrack& track) {
  const size_t index = sourceExists() ? indexOf(audioTracks(), track) : kNotFound;
  if (index == kNotFound) return;
  const bool isStored = editTrackMovie([&](const CURL& movie) {
    CMediaExtended::New(movie)->setAudioTrackAt(index, *track.audioTrackRef());
  });
  // The list must not go on showing an edit that the source has not taken.
  if (!isStored) assign("audioTracks", audioTracks_, std::nullopt);
}

void TramoJob::ReplaceUnderlyingAssetForMutable(const std::optional<URL>& asset) {
  editTrackFiles({"videoTracks", "audioTracks"}, [&](const CURL& movie) {
    CMedia::ReplaceURLOfUnderlyingAssetInMutableTrackQTMovie(movie, asset.value_or(URL()));
  });
}

void TramoJob::videoTracksFromAdditionalFilesDidUpdateForIndex(size_t index,
                                                               const std::optional<URL>& file,
                                                               trackPurpose purpose, bool enable) {
  editTrackFiles({"videoTracks", "audioTracks"}, [&](const CURL& url) {
    CMedia::AdditionalVideoTrackURLSetForIndexInMutbleTrackQTMovie(url, index,
                                                                   file.value_or(URL()));
    const MediaRef movie = CMediaExtended::New(url);
    assignRole(*movie, movie->videoTrackCount(), &CMedia::videoTrackAt, &CMedia::setVideoTrackAt,
               file.value_or(URL()), purpose, enable);
  });
}

void TramoJob::audioTracksFromAdditionalFilesDidUpdateForIndex(size_t index,
                                                               const std::optional<URL>& file,
                                                               trackPurpose purpose, bool enable) {
  editTrackFiles({"audioTracks"}, [&](const CURL& url) {
    CMedia::AdditionalAudioTrackURLSetForIndexInMutbleTrackQTMovie(url, index,
                                                                   file.value_or(URL()));
    const MediaRef movie = CMediaExtended::New(url);
    assignRole(*movie, movie->audioTrackCount(), &CMedia::audioTrackAt, &CMedia::setAudioTrackAt,
               file.value_or(URL()), purpose, enable);
  });
}

void TramoJob::videoTracksRemoveAdditionalFileForIndex(size_t index) {
  if (!isSourceMutableTrackMovie()) return;
  editTrackFiles({"videoTracks"}, [&](const CURL& movie) {
    CMedia::AdditionalVideoTrackURLRemoveInMutbleTrackQTMovie(movie, index);
  });
}

void TramoJob::audioTracksRemoveAdditionalFileForIndex(size_t index) {
  if (!isSourceMutableTrackMovie()) return;
  editTrackFiles({"audioTracks"}, [&](const CURL& movie) {
    CMedia::AdditionalAudioTrackURLRemoveInMutbleTrackQTMovie(movie, index);
  });
}

std::optional<URL> TramoJob::firstURLForFileBackedAudioTrack() const {
  for (const auto& track : audioTracks()) {
    if (auto file = track->backingFile()) return file;
  }
  return std::nullopt;
}

void TramoJob::setAdditionalDescriptiveAudioFile(const std::optional<URL>& file) {
  const auto change = changing("additionalDescriptiveAudioFile");
  if (file) {
    audioTracksFromAdditionalFilesDidUpdateForIndex(0, file, trackPurpose::DescriptiveAudio, false);
  } else if (additionalDescriptiveAudioFile()) {
    audioTracksRemoveAdditionalFileForIndex(0);
  }
}

}  // namespace tramoui
