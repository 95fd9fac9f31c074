/*
 * Turns a URL into a media object whose answers all come from facts gathered once, when it is
 * opened. CMedia::open checks the start that the URL may choose, then factsOf picks a reader by
 * the kind of URL, and the resulting facts are held as shared, constant data. The methods of
 * CMedia combine those facts with the URL, whose own choices of start and color space outrank what
 * the media says. Failures on the way pass through CMedia::open, which adds the subject and error
 * that callers see.
 */
#include <algorithm>
#include <cmath>

#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/engine/ustrel/media/image_sequence.h>
#include <tramoui/engine/ustrel/media/internal/composite_media.h>
#include <tramoui/engine/ustrel/media/internal/probe.h>
#include <tramoui/engine/ustrel/media/media.h>

namespace ustrel::CVideoUtilities {
namespace {

using platform::saturate;

CMediaFacts factsOfProxy(const CURL& url) {
  CMediaFacts facts;
  try {
    const CXMLService element(platform::percentDecode(url.components().fragment.value_or("")));
    CMediaFacts::fields().read(&facts, element);
  } catch (const CException&) {
    // Returns fresh facts and not `facts`, which may be half filled when the reading fails.
    return {};  // Still the output of some job, if one of which nothing is known.
  }
  return facts;
}

CMediaFacts factsFromHost(const CURL& url) {
  auto facts = platform::HostServices::shared().get<MediaOpener>()->open(url);
  if (!facts) {
    // The type matters: CMedia::open does not mark a failure of type Requirement as unusable
    // media.
    throw CException("no application is available to open " + url.description(),
                     CException::Type::Requirement);
  }
  return std::move(*facts);
}

std::shared_ptr<const CMediaFacts> factsOf(const CURL& url) {
  const auto shared = [](CMediaFacts facts) {
    return std::make_shared<CMediaFacts>(std::move(facts));
  };
  switch (getFileMediaType(url)) {
    case MediaKind::Empty:
    case MediaKind::WatchFolder:
    case MediaKind::Promise: return shared({});
    case MediaKind::Proxy: return shared(factsOfProxy(url));
    case MediaKind::ServedItem:
    case MediaKind::AnivoDocument: return shared(factsFromHost(url));
    case MediaKind::SurroundGroup: return shared(probing::factsOfSurroundGroup(url));
    case MediaKind::ImageSequence: return shared(CSequentialImageMedia(url).readFacts());
    case MediaKind::MutableTrackMovie: return shared(probing::factsOfMutableTrackMovie(url));
    default:
      // A URL without a scheme passes as a plain path; one with a scheme other than that of files
      // is refused before anything is opened.
      if (!url.validURL() || !(url.isFileURL() || url.scheme().empty())) {
        throw CException("\"" + url.description() + "\" is no file", CException::Type::BadInput);
      }
      return probing::factsOfFile(url.path());
  }
}

bool hasVideoFor(const CMediaFacts& facts, trackPurpose purpose) {
  return std::ranges::count(facts.video, purpose, &CVideoFacts::purpose) > 0;
}

template <class Track, class Facts>
CSharedObjectRef<Track> trackAt(const std::vector<Facts>& tracks, size_t index) {
  // Checked here because the index comes from the caller, and the vector's own access would not
  // check it.
  if (index >= tracks.size()) throw CException("the media has no such track");
  return makeRef<Track>(tracks[index]);
}

// A start that the URL chooses and that is none would let the media begin somewhere unannounced.
void checkChosenStart(const CURL& url) {
  const auto problem = chosenStartProblem(url);
  if (!problem) return;
  const std::string reason = "the start \"" + url.getQueryParameterValue(kStartTCTag).value_or("") +
                             "\" is no time code: " + *problem;
  throw CException(url.description() + ": " + reason, CException::Type::BadInput)
      .concerning(url.description(), reason);
}

}  // namespace

std::optional<std::string> chosenStartProblem(const CURL& url) {
  const auto chosen = url.getQueryParameterValue(kStartTCTag);
  std::string problem;
  // Nothing is returned both where the URL chooses no start and where its choice can be read.
  // `problem` counts only when the reading failed.
  if (!chosen || CTimeCode::fromArchiveString(*chosen, &problem)) return std::nullopt;
  return problem;
}

CMediaRef CMedia::open(const CURL& url) {
  try {
    // Comes before the facts are gathered, so that a bad start is refused without reading any
    // media.
    checkChosenStart(url);
    return makeRef<CMedia>(url, factsOf(url));
  } catch (CException& failure) {
    // A subject set closer to the failure, such as the path of a file that cannot be opened, is
    // kept. The exception is caught by reference, so the bare throw below passes on what is added
    // here.
    if (failure.getSubject().empty()) failure.concerning(url.description());
    // What is missing for the media of another application is that application's to say.
    if (failure.getType() != CException::Type::Requirement) failure.withError(kMediaUnusableError);
    throw;
  }
}

void CMedia::forget(const CURL& url) {
  probing::forgetFile(url.path());
}

CMedia::CMedia(CURL url, std::shared_ptr<const CMediaFacts> facts)
    : url_(std::move(url)), facts_(std::move(facts)) {}

CTimeCode CMedia::duration() const {
  const CTimeCode start = startTimeCode();
  const CTimeCode& duration = facts_->duration;
  // A frame count carries over only between equal rates: 240 frames last 10 seconds at 24 frames a
  // second but 8 at 30. With different rates the duration stays in its own.
  return start.rate() == duration.rate() ? start.atFrame(duration.frameNumber()) : duration;
}

CTimeCode CMedia::startTimeCode() const {
  const auto chosen =
      CTimeCode::fromArchiveString(url_.getQueryParameterValue(kStartTCTag).value_or(""));
  // The URL's choice comes first, then the start found in the media, and last frame 0 at the rate
  // of the duration.
  if (chosen && chosen->isValid()) return *chosen;
  return facts_->start.isValid() ? facts_->start : facts_->duration.atFrame(0);
}

bool CMedia::hasAudio() const {
  return audio() != nullptr;
}

const CVideoFacts* CMedia::video() const {
  // The first enabled track speaks for the media. The pointer leads into the shared facts, and is
  // null where every track is switched off or none exists.
  const auto track = std::ranges::find_if(facts_->video, &CVideoFacts::isEnabled);
  return track == facts_->video.end() ? nullptr : &*track;
}

const CAudioFacts* CMedia::audio() const {
  const auto track = std::ranges::find_if(facts_->audio, &CAudioFacts::isEnabled);
  return track == facts_->audio.end() ? nullptr : &*track;
}

std::optional<CAudioSampleInfo> CMedia::mixedAudio() const {
  const CAudioFacts* first = audio();
  if (!first) return std::nullopt;
  std::optional<CAudioSampleInfo> mix = first->sampleInfo;
  for (const CAudioFacts& track : facts_->audio) {
    // Each further track is compared with the first one, not with the mix so far, so the order of
    // the others does not decide which of them join.
    if (&track == first || !track.isEnabled || !first->playsWith(track)) continue;
    // Channels add up: two mono tracks make stereo, while stereo and mono make three discrete
    // channels. Saturating keeps the count within the 16 bits that are joined with the layout
    // below. A first track that plays alone keeps its own layout.
    const auto channels =
        saturate<uint16_t>(channelCount(mix->layout) + channelCount(track.sampleInfo.layout));
    mix->layout = channels == 2 ? kLayoutStereo : kLayoutDiscreteInOrder | channels;
    mix->rate = std::max(mix->rate, track.sampleInfo.rate);
    mix->frameCount = std::max(mix->frameCount, track.sampleInfo.frameCount);
    mix->sampleSize = std::max(mix->sampleSize, track.sampleInfo.sampleSize);
  }
  return mix;
}

bool CMedia::hasStereoscopicVideo() const {
  // One track for either eye is enough, even one that is switched off. Two views packed into one
  // picture do not count.
  return hasVideoFor(*facts_, trackPurpose::LeftEye) ||
         hasVideoFor(*facts_, trackPurpose::RightEye) || hasStereoscopicMVHEVC();
}

bool CMedia::hasStereoscopicMVHEVC() const {
  return hasVideoFor(*facts_, trackPurpose::MultiView);
}

int32_t CMedia::displayWidth() const {
  // The division undoes the inversion in pixelAspect: a width of 1440 with a pixel ratio of 4:3
  // gives 1440 / 0.75, that is 1920.
  return saturate<int32_t>(std::round(width() / pixelAspect()));
}

double CMedia::pixelAspect() const {
  const double ratio = video() ? video()->pixelAspectRatio : 1;
  // Zero, infinity and NaN are not normal numbers and count as square pixels, so displayWidth
  // never divides by zero.
  return std::isnormal(ratio) && ratio > 0 ? 1 / ratio : 1;
}

CMedia::ColorDescription CMedia::rawColor() const {
  const CVideoFacts* track = video();
  if (!track) return {};
  return {track->color, track->isColorAssumed ? ColorInfoType::Assumed : ColorInfoType::Tagged};
}

CMedia::ColorDescription CMedia::effectiveColor() const {
  const auto chosen = GetMediaURLColorspace(url_);
  return chosen ? ColorDescription{*chosen, ColorInfoType::Chosen} : rawColor();
}

std::optional<platform::Dictionary> CMedia::copy360Dictionary() const {
  const CVideoFacts* track = video();
  if (!track || !track->spherical) return std::nullopt;
  return track->spherical->copyToDictionary();
}

std::optional<platform::Dictionary> CMedia::copyHDRDictionary() const {
  const CVideoFacts* track = video();
  // Either of the two is enough for a dictionary; without HDR10 values it starts empty and
  // receives the viewing environment alone.
  if (!track || !(track->hdr10 || track->ambientViewingEnvironment)) return std::nullopt;
  auto dictionary = track->hdr10 ? track->hdr10->copyToDictionary() : platform::Dictionary();
  if (track->ambientViewingEnvironment) {
    dictionary.emplace(kAmbientViewingEnvironmentKey, *track->ambientViewingEnvironment);
  }
  return dictionary;
}

CSharedObjectRef<CMediaVideoTrack> CMedia::videoTrackAt(size_t index) const {
  // The index counts every track, also those switched off, so index 0 need not be the track that
  // video() returns.
  return trackAt<CMediaVideoTrack>(facts_->video, index);
}

CSharedObjectRef<CMediaAudioTrack> CMedia::audioTrackAt(size_t index) const {
  return trackAt<CMediaAudioTrack>(facts_->audio, index);
}

}  // namespace ustrel::CVideoUtilities
