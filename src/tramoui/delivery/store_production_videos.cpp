// How a store production keeps its primary videos alike, and what else it observes.

#include <algorithm>

#include <tramoui/captions/caption_set.h>
#include <tramoui/delivery/package_actions.h>
#include <tramoui/delivery/store_production.h>
#include <tramoui/engine/tramo/job.h>
#include <tramoui/engine/ustrel/media/media.h>
#include <tramoui/jobs/marker.h>
#include <tramoui/platform/notification_center.h>
#include <tramoui/settings/filter.h>
#include <tramoui/settings/setting.h>

namespace tramoui {

using namespace platform;

namespace {

using ustrel::CTimeCode;
using Store = KRSonvexStoreProduction;
using JobRef = Store::JobRef;
using SettingRef = Store::SettingRef;

/// From the frames of one job to those of another.
class Retiming {
 public:
  Retiming(const TramoJob& from, const TramoJob& to)
      : from_(from.sourceFrameRate()), to_(to.sourceFrameRate()) {}

  // Converts by time: frame 48 at 24 frames a second is two seconds in and becomes frame 50 at 25.
  // Values pass unchanged when the rates are equal, when either is not valid, or when the key
  // holds no frames. kInvalidPosterFrame is a mark and not a position, so it is passed on as it
  // is.
  Value operator()(std::string_view key, const Value& value) const {
    if (!from_.isValid() || !to_.isValid() || from_ == to_) return value;
    if (key == "markers") return Value::from(markers(value.as<TramoJob::Markers>()));
    const bool isFrame = key == "inFrame" || key == "outFrame" || key == "posterFrame";
    return isFrame && value.as<int64_t>() != kInvalidPosterFrame
               ? Value(time(value.as<int64_t>()).frameNumber())
               : value;
  }

 private:
  CTimeCode time(int64_t frame) const {
    CTimeCode converted(to_);
    const MediaTime moment = CTimeCode(from_, false, frame).getCMTime();
    if (moment.isValid()) {
      converted.setFromCMTime(moment);
    } else {
      logLine("Error trying to convert frame numbers between frame rates of primary videos");
      // With no usable time the frame number itself is kept, so 48 stays 48.
      converted.setFrameNumber(frame);
    }
    return converted;
  }

  // Works on copies, so the source's markers keep their own times. Markers without an engine
  // object are left out.
  TramoJob::Markers markers(const TramoJob::Markers& originals) const {
    TramoJob::Markers copies;
    for (const auto& [frame, original] : originals) {
      if (!original || !original->markerRef()) continue;
      const tramo::CMarkerRef copy = ustrel::copyOf(*original->markerRef());
      copy->time = time(copy->time.frameNumber());
      if (copy->imageTime().isValid()) copy->setImageTime(time(copy->imageTime().frameNumber()));
      const KRMarker::Ref marker = KRMarker::initWithMarkerRef(copy);
      // The key is the new frame, not the old one. If two markers land on the same frame, which
      // can happen towards a lower rate, the later one replaces the earlier.
      copies[marker->frame()] = marker;
    }
    return copies;
  }

  CTimeCode::CRate from_;
  CTimeCode::CRate to_;
};

// Some setters edit the source even for the value that they have.
void give(const Value& value, std::string_view keyPath, const TramoJob& from, TramoJob& to) {
  guarded(&to, [&] {
    // Converted before it is compared, because the destination counts in its own frames: 48 at 24
    // and 50 at 25 are the same point and need no write.
    const Value retimed = Retiming(from, to)(keyPath, value);
    if (retimed != to.valueForKeyPath(keyPath)) to.setValueForKeyPath(retimed, keyPath);
  });
}

Value valueOf(TramoJob& job, std::string_view key) {
  return guarded(&job, {}, [&] { return job.valueForKey(key); });
}

// The same for a source whose tracks are edited, or whose start or colors are overridden. Empty
// until there is media.
std::string mediaPath(const TramoJob& job) {
  if (!job.hasSource() || job.isPromise()) return "";
  return guarded(&job, {}, [&] {
    using ustrel::CVideoUtilities::CMedia;
    const ustrel::CURL source = job.jobRef()->sourceURL;
    return (job.isSourceMutableTrackMovie()
                ? CMedia::UnderlyingMovieURLForMutableTrackQTMovie(source)
                : source)
        .path();
  });
}

// Gives each setting filter objects of its own, so that editing one setting's filter does not edit
// another's. A filter that cannot be copied is dropped.
Setting::Filters copiesOf(const Setting::Filters& filters) {
  Setting::Filters copies;
  for (const auto& filter : filters) {
    if (auto copy = filter->copy()) copies.push_back(std::move(copy));
  }
  return copies;
}

}  // namespace

// Starts from the properties that undo covers and leaves out what belongs to one video: its
// source, action, audio mark, and 360 and HDR properties. The list lives as long as the program,
// which observePrimaryVideo depends on.
const Strings& Store::primaryVideoPropertyKeys() {
  static const Strings keys = [] {
    Strings shared = TramoJob::propertyKeysForUndo();
    std::erase_if(shared, [](const std::string& key) {
      return key == "sourceURL" || key == "jobAction" || key == "isPrimaryAudio" ||
             TramoJob::ThreeSixtyPropertyKeysForUndo().contains(key) ||
             TramoJob::HDRPropertyKeysForUndo().contains(key);
    });
    return shared;
  }();
  return keys;
}

void Store::copyPrimaryVideoPropertiesFrom(const JobRef& source, const JobRef& destination) {
  // Checked before the null test, so two nulls count as the same job and fail here, while a single
  // null simply returns.
  requireParameter(source != destination, "primaryVideo1 != primaryVideo2");
  if (!source || !destination) return;
  changeVideos([&] {
    for (const std::string& key : primaryVideoPropertyKeys()) {
      give(valueOf(*source, key), key, *source, *destination);
    }
  });
}

void Store::copyPrimaryVideoPropertiesToAllVideosFrom(const JobRef& source) {
  if (!source || !source->hasSource()) return;
  changeVideos([&] {
    for (const JobRef& video : allPrimaryVideos()) {
      // The source has to be skipped, since the copying method requires two different jobs.
      if (video != source && video->hasSource()) copyPrimaryVideoPropertiesFrom(source, video);
    }
  });
}

void Store::setValue(const Value& value, std::string_view keyPath, const JobRef& source) {
  changeVideos([&] {
    for (const JobRef& video : allPrimaryVideos()) {
      // `source` tells which frame rate the value is in. Without it each video stands in as its
      // own source, the rates are equal, and the value is written unconverted.
      if (video->hasSource()) give(value, keyPath, source ? *source : *video, *video);
    }
  });
}

// All writes of the production's own go through here. The depth tells observers that a change is
// not the user's, and nested calls leave the caption work to the outermost one. The production is
// retained because `change` can set off code that lets go of it.
void Store::changeVideos(const std::function<void()>& change) {
  const auto self = retain(this);
  {
    const Nesting nesting(videoChangeDepth_);
    change();
  }
  // The nesting has ended with the block above, so zero here means that this was the outermost
  // call.
  if (videoChangeDepth_ > 0) return;
  captionTimingMayHaveChanged();
  // The flag is cleared before the work, so a request that comes in during the re-timing is kept
  // for the next round, and a nested round does not repeat this one.
  if (!std::exchange(captionsNeedRetiming_, false)) return;
  const TramoJob::CaptionSets sets = captionSets();
  for (const auto& set : sets) set->udpateCaptionTimingInfo();
  if (!sets.empty()) validate();
}

// The sets follow their own job by themselves.
void Store::_updateCaptionSetTimingInfoForJob(const JobRef& video) {
  captionsNeedRetiming_ |= video != primaryVideoThatContainsCaptionSets();
}

void Store::videoPropertyDidChange(const JobRef& video, const std::string& key) {
  // Must be read before changeVideos raises the depth, after which every change would look like
  // the production's own.
  const bool isUsersChange = videoChangeDepth_ == 0;
  changeVideos([&] {
    // Suppose the user sets "inFrame" to 48 on a video at 24 frames a second: another at 25 is
    // given 50. That write brings its observer here too, but at a raised depth, so it is not
    // spread again and only the steps below run.
    if (isUsersChange) setValue(valueOf(*video, key), key, video);
    const JobRef sdr = primaryVideo();
    const auto action = packageAction();
    // Once the SDR video has a source, it is no longer to be made from the HDR video's metadata,
    // so the option is switched off.
    if (sdr && sdr->hasSource() && action && action->createSDRFromDVMetadata()) {
      action->setCreateSDRFromDVMetadata(false);
    }
    synchronizePrimaryVideoLanguageWithPrimaryAudio();
    if (key == "inFrame" || key == "outFrame") _updateCaptionSetTimingInfoForJob(video);
  });
}

void Store::videoSourceDidChange(const JobRef& video, bool isNewSource) {
  changeVideos([&] {
    // Only new media takes over the properties of another video. A change that leaves the media
    // the same, such as edited tracks, keeps the video's own, as does losing the source.
    const JobRef model =
        isNewSource && video->hasSource() ? primaryVideoWithSourceThatIsNot(video) : nullptr;
    if (model) copyPrimaryVideoPropertiesFrom(model, video);
    _ensurePrimaryAudio();
    _updateCaptionSetTimingInfoForJob(video);
    inputsDidChange({Input::VideoSources});
  });
}

// A source's change announces the in and out points and the markers before itself. Those are the
// new media's own, and must not reach the other videos.
Observation Store::observeSource(const JobRef& video, std::string_view key) {
  // Shared by the two notices of one change. The depth stays raised from the first to the second,
  // so what is announced in between counts as the production's own.
  struct OpenChange {
    std::optional<Nesting> nesting;
    std::string formerPath;
  };
  return video->observe(
      key, ObservingOptions::Prior,
      [this, job = video.get(), open = std::make_shared<OpenChange>()](const Change& change) {
        if (change.isPrior) {
          open->nesting.emplace(videoChangeDepth_);
          open->formerPath = mediaPath(*job);
        } else {
          // The depth has to drop first. Otherwise the changeVideos call inside
          // videoSourceDidChange would not be the outermost, and its captions would not be
          // re-timed.
          open->nesting.reset();
          videoSourceDidChange(retain(job), mediaPath(*job) != open->formerPath);
        }
      });
}

Observations Store::observePrimaryVideo(const JobRef& video) {
  Observations observations;
  observations.push_back(observeSource(video, "sourceURL"));
  observations.push_back(observeSource(video, "dolbyVisionMetadataURL"));
  observations.push_back(video->observe("captionSets", [this] {
    observeCaptionSets();
    inputsDidChange({Input::CaptionSets});
  }));
  // New targets can bring other settings, whose filters must then be followed.
  observations.push_back(video->observe("targets", [this] { observeSettings(); }));
  for (const std::string& key : primaryVideoPropertyKeys()) {
    // The callback refers to the key inside the static list, which never goes away; a key from a
    // temporary list would dangle. The job is held as a plain pointer, so that the observation
    // does not keep it alive, and is retained for the call.
    observations.push_back(video->observe(
        key, [this, job = video.get(), &key] { videoPropertyDidChange(retain(job), key); }));
  }
  return observations;
}

Observations Store::observeAlternativeAudio(const JobRef& track) {
  Observations observations;
  observations.push_back(
      track->observe("languageIdentifier", [this] { inputsDidChange({Input::AudioLanguages}); }));
  for (const char* key : {"downMixSpatialTo2_0", "isDescriptiveAudio"}) {
    // If such a change leaves no marked job with a source, a monoscopic video takes over as
    // primary audio.
    observations.push_back(track->observe(key, [this] { _ensurePrimaryAudio(); }));
  }
  // A source brings its own language, which it does not announce.
  observations.push_back(track->observe("sourceURL", [this] {
    retain(this)->_ensurePrimaryAudio();
    inputsDidChange({Input::AudioLanguages});
  }));
  return observations;
}

// Brings the observations in line with the present jobs. Settings and caption sets come after the
// videos they are read from. The answer concerns the primary videos alone, since a new one may
// mean that captions need re-timing.
bool Store::observeJobs() {
  const bool haveVideosChanged = observedVideos_.follow(
      allPrimaryVideos(), [this](const JobRef& video) { return observePrimaryVideo(video); });
  observedAudioTracks_.follow(alternativeAudioTracks(), [this](const JobRef& track) {
    return observeAlternativeAudio(track);
  });
  observedPreviews_.follow(previewVideos(), [this](const JobRef& preview) {
    Observations observations;
    observations.push_back(preview->observe(
        "territoryCountryCodes", [this] { inputsDidChange({Input::PreviewTerritories}); }));
    return observations;
  });
  observeSettings();
  observeCaptionSets();
  return haveVideosChanged;
}

// These changes validate directly and drop no results: the caption checks run at each validation,
// and the package rules ask only whether there are any sets.
void Store::observeCaptionSets() {
  observedCaptionSets_.follow(captionSets(), [this](const KRCaptionSet::Ref& set) {
    Observations observations;
    for (const char* key : {"purpose", "languageIdentifier", "URL"})
      observations.push_back(set->observe(key, [this] { validate(); }));
    observations.push_back(NotificationCenter::defaultCenter().addObserver(
        KRCaptionSetCaptionsDidChangeNotification, set,
        [this](const Notification&) { validate(); }));
    return observations;
  });
}

// Follows filters in two ways: the properties tell of a replaced list, the notification of a
// change to a single filter.
void Store::observeSettings() {
  observedSettings_.follow(allPrimaryVideoSettings(), [this](const SettingRef& setting) {
    Setting* observed = setting.get();
    Observations observations;
    observations.push_back(setting->observe(
        "audioFilters", [this, observed] { copyAudioFiltersToAllSettingsFrom(retain(observed)); }));
    observations.push_back(setting->observe(
        "imageFilters", [this, observed] { copyImageFiltersToAllSettingsFrom(retain(observed)); }));
    observations.push_back(NotificationCenter::defaultCenter().addObserver(
        KRSettingDidChangeFilterNotification, setting,
        [this](const Notification& notification) { settingDidChangeFilters(notification); }));
    return observations;
  });
}

// A target that is given another setting reports it this way too.
void Store::targetEncoderSettingsDidChange(TramoJobTarget& target) {
  TramoJobProduction::targetEncoderSettingsDidChange(target);
  observeSettings();
}

void Store::copyAudioFiltersToAllSettingsFrom(const SettingRef& source) {
  // Writing the copies makes the other settings announce a change as well. The depth turns those
  // calls away, so they do not copy back and forth.
  if (filterChangeDepth_ > 0 || !source) return;
  const auto self = retain(this);
  const Nesting nesting(filterChangeDepth_);
  for (const SettingRef& setting : allPrimaryVideoSettings()) {
    if (setting != source) setting->setAudioFilters(copiesOf(source->audioFilters()));
  }
}

// If the HDR setting changes, it keeps its own filters, and the stereoscopic ones get the SDR
// setting's. Without an SDR setting nothing is copied.
void Store::copyImageFiltersToAllSettingsFrom(const SettingRef& source) {
  const SettingRef model = primaryVideoSetting();
  if (filterChangeDepth_ > 0 || !model) return;
  const auto self = retain(this);
  const Nesting nesting(filterChangeDepth_);
  for (const SettingRef& setting : allPrimaryVideoSettings()) {
    if (setting != source && setting != model) {
      setting->setImageFilters(copiesOf(model->imageFilters()));
    }
  }
}

// Passes the change on by the filter's kind, so an audio filter does not touch image filters. A
// notice that names no filter is ignored.
void Store::settingDidChangeFilters(const Notification& notification) {
  const auto setting = std::dynamic_pointer_cast<Setting>(notification.object);
  const auto filter = lookUp(notification.userInfo, "filter").as<std::shared_ptr<KRFilter>>();
  if (!filter) return;
  if (filter->kind() == KRFilter::Kind::Audio) copyAudioFiltersToAllSettingsFrom(setting);
  if (filter->kind() == KRFilter::Kind::Image) copyImageFiltersToAllSettingsFrom(setting);
}

}  // namespace tramoui
