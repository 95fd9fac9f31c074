#include <tramoui/jobs/media_track.h>
#include <tramoui/jobs/source_access.h>

namespace tramoui {

using namespace platform;

using source_access::unlessEmpty;
using ustrel::makeRef;
using ustrel::CVideoUtilities::CMediaAudioTrack;
using ustrel::CVideoUtilities::CMediaVideoTrack;

const Class& KRMediaTrack::classInfo() {
  static const Class info = describe<Self, Object>("KRMediaTrack")
                                .property("job", &Self::job, &Self::setJob)
                                .property("isEnabled", &Self::isEnabled, &Self::setEnabled)
                                .property("purpose", &Self::purpose, &Self::setPurpose)
                                .property("backingFile", &Self::backingFile);
  return info;
}

std::shared_ptr<KRMediaTrack> KRMediaTrack::initWithTrackRef(TrackRef track) {
  return construct<KRMediaTrack>(std::move(track));
}

void KRMediaTrack::setJob(const std::shared_ptr<TramoJob>& job) {
  assign("job", job_, job);
}

bool KRMediaTrack::isEnabled() const {
  return guarded(objectClass(), false, [this] { return track_->trackFacts().isEnabled; });
}

void KRMediaTrack::setEnabled(bool isEnabled) {
  update("isEnabled", [&] { track_->trackFacts().isEnabled = isEnabled; });
}

trackPurpose KRMediaTrack::purpose() const {
  return guarded(objectClass(), {}, [this] { return track_->trackFacts().purpose; });
}

void KRMediaTrack::setPurpose(trackPurpose purpose) {
  const auto change = changing("purpose");
  guarded(objectClass(), [&] { track_->trackFacts().purpose = purpose; });
}

std::optional<URL> KRMediaTrack::backingFile() const {
  return guarded(objectClass(), {},
                 [this] { return unlessEmpty(track_->trackFacts().backingFile); });
}

void KRMediaTrack::update(std::string_view key, const std::function<void()>& write,
                          const char* operation) {
  // The open change also keeps this track alive when the job drops it.
  const auto change = changing(key);
  if (!guarded({objectClass(), operation}, write)) return;
  if (const auto owner = job()) tellJob(*owner);
}

const Class& KRVideoTrack::classInfo() {
  static const Class info = describe<Self, KRMediaTrack>("KRVideoTrack");
  return info;
}

std::shared_ptr<KRVideoTrack> KRVideoTrack::init() {
  return initWithVideoTrackRef(makeRef<CMediaVideoTrack>());
}

std::shared_ptr<KRVideoTrack> KRVideoTrack::initWithVideoTrackRef(const VideoTrackRef& track) {
  return construct<KRVideoTrack>(track);
}

KRVideoTrack::VideoTrackRef KRVideoTrack::videoTrackRef() const {
  return trackRef().as<CMediaVideoTrack>();
}

void KRVideoTrack::setPurpose(trackPurpose purpose) {
  update("purpose", [&] { trackRef()->trackFacts().purpose = purpose; });
}

void KRVideoTrack::tellJob(TramoJob& job) const {
  job.videoTrackDidUpdate(*this);
}

const Class& KRAudioTrack::classInfo() {
  static const Class info =
      describe<Self, KRMediaTrack>("KRAudioTrack")
          .property("languageIdentifier", &Self::languageIdentifier, &Self::setLanguageIdentifier)
          .property("channelLayout", &Self::channelLayout, &Self::setChannelLayout)
          .property("supportedChannelLayouts", &Self::supportedChannelLayouts);
  return info;
}

std::shared_ptr<KRAudioTrack> KRAudioTrack::init() {
  return initWithAudioTrackRef(makeRef<CMediaAudioTrack>());
}

std::shared_ptr<KRAudioTrack> KRAudioTrack::initWithAudioTrackRef(const AudioTrackRef& track) {
  return construct<KRAudioTrack>(track);
}

KRAudioTrack::AudioTrackRef KRAudioTrack::audioTrackRef() const {
  return trackRef().as<CMediaAudioTrack>();
}

std::optional<std::string> KRAudioTrack::languageIdentifier() const {
  return guarded(classInfo(), {}, [this] { return unlessEmpty(audioTrackRef()->facts.localeID); });
}

void KRAudioTrack::setLanguageIdentifier(const std::optional<std::string>& identifier) {
  update("languageIdentifier", [&] { audioTrackRef()->facts.localeID = identifier.value_or(""); });
}

std::shared_ptr<KRAudioChannelLayout> KRAudioTrack::channelLayout() const {
  return guarded(classInfo(), nullptr, [this] {
    return KRAudioChannelLayout::layoutWithLayoutTag(audioTrackRef()->facts.sampleInfo.layout);
  });
}

void KRAudioTrack::setChannelLayout(const std::shared_ptr<KRAudioChannelLayout>& layout) {
  update("channelLayout",
         [&] { audioTrackRef()->facts.sampleInfo.layout = layout ? layout->layoutTag() : 0; });
}

KRAudioChannelLayout::List KRAudioTrack::supportedChannelLayouts() const {
  return guarded(classInfo(), {}, [this] {
    return KRAudioChannelLayout::layoutsWithLayoutTags(audioTrackRef()->supportedLayouts());
  });
}

void KRAudioTrack::tellJob(TramoJob& job) const {
  job.audioTrackDidUpdate(*this);
}

}  // namespace tramoui
