/*
 * Checks a proposed source, opens it and carries over to the job what its media says. Validation
 * parks the opened media in checkedURL_ and checkedMedia_, so a setter that follows with the same
 * URL need not open it again. The setters lead to setSourceWithURL, which records the old and the
 * new source in a SourceChange before anything is overwritten. From that record replaceSource and
 * openSource decide whether to analyse the media afresh or to keep the user's range. The targets
 * are refitted at the end, even when the media cannot be opened.
 */
#include <tramoui/engine/tramo/marker_list_import.h>
#include <tramoui/engine/ustrel/media/media_factory.h>
#include <tramoui/jobs/job_batch.h>
#include <tramoui/jobs/job_rules.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/jobs/source_access.h>
#include <tramoui/jobs/source_existence.h>

namespace tramoui {

using namespace platform;

namespace {

using namespace source_access;
using CVideoUtilities::getFileMediaType;
using tramo::MarkerListImport;
using ustrel::AVFoundationMediaFactory;
using ustrel::CException;
using ustrel::makeRef;

constexpr int32_t kNotAllowedToSave = CVideoUtilities::kMediaUnusableError;

// The number is compared with bits 16 to 23 of a failure's kind in mediaError; the other two
// fields become the suggestion and the article of the error.
struct Requirement {
  uint32_t number;
  const char* suggestionKey;
  const char* article;
};

constexpr char kCameraPluginsArticle[] = "https://support.velnor.example/korvid/camera-plug-ins";
constexpr Requirement kRequirements[] = {
    {1, "TramoJobRequiresRosetta", "https://support.velnor.example/korvid/translated-plug-ins"},
    {2, "TramoJobRequiresREDPlugin", kCameraPluginsArticle},
    {3, "TramoJobRequiresCanonPlugin", kCameraPluginsArticle},
};

// The file name is the first argument of the localized format and the extra values follow in
// order, so a translated text has to expect the name first.
Error mediaError(int32_t code, std::string_view key, const CURL& url, auto... more) {
  return {kStatusErrorDomain, code, localizedFormat(key, url.lastPathComponent(), more...)};
}

Error mediaError(const CException& failure, const CURL& url) {
  Error error =
      mediaError(failure.getError(), "TramoJobStatusMediaErrorText", url, failure.getReason())
          .with(kFailureReasonKey, failure.getMessage());
  if (failure.getType() != CException::Type::Requirement) return error;
  for (const auto& [number, suggestionKey, article] : kRequirements) {
    // The shift binds tighter than the mask, so this takes the third byte: a kind of 0x20005 gives
    // 2, which picks the second entry. A number without an entry falls through to the error
    // without a suggestion.
    if (number != (failure.getKind() >> 16 & 0xFF)) continue;
    return error.with(kRecoverySuggestionKey, localizedString(suggestionKey))
        .with(KRLearnMoreURLString, article);
  }
  return error;
}

// Limits the protected-content query in validateSourceURL to these kinds; for the others
// AVFoundation is not asked there.
bool mayBeProtected(MediaKind kind) {
  return kind == MediaKind::QuickTimeMovie || kind == MediaKind::MPEG4Movie ||
         kind == MediaKind::MPEG4Audio;
}

// The file that such a URL names may say something else each time.
bool isDescriptor(MediaKind kind) {
  return kind == MediaKind::SurroundGroup || kind == MediaKind::ImageSequence ||
         kind == MediaKind::MutableTrackMovie;
}

// Frames count from 0, so a duration of 100 frames ends at frame 99. The clamp keeps an empty
// duration at frame 0 instead of -1.
CTimeCode lastFrame(const CTimeCode& duration) {
  return duration.atFrame(std::max<int64_t>(duration.frameNumber() - 1, 0));
}

void takeMarkers(CJob& job, const CMedia& media) {
  tramo::CMarkerList markers;
  for (const uint32_t selection :
       {MarkerListImport::kEditingMarkers, MarkerListImport::kChapters}) {
    // Chapters are read only when the media gave no editing markers, so the two sorts are not
    // mixed in one list.
    if (markers.empty()) {
      MarkerListImport::MarkersFromMediaRef(media, media.startTimeCode(), markers, selection);
    }
  }
  job.setSourceMarkers(std::move(markers));
}

void takeAnnotations(CSourceInfo& info, const CMedia& media) {
  info.annotations = media.facts().annotations;
  const auto log = makeRef<tramo::CLogVideoInfo>();
  log->setFromAnnotations(info.annotations,
                          AVFoundationMediaFactory::isProResRAWCodec(media.videoCodec()));
  // Media without either sort of log metadata leaves an earlier cameraLogVideoInfo in place.
  if (log->hasRawToLogMetaData || log->hasCameraLogMetaData) info.cameraLogVideoInfo = log;
}

// What the media lacks stays as an earlier source or the user left it.
void takeTrackMetadata(CSourceInfo& info, const CMedia& media) {
  if (const auto sphere = media.copy360Dictionary()) {
    info.video360Info = makeRef<tramo::C360VideoInfo>();
    info.video360Info->setFromDictionary(*sphere);
  }
  if (const auto hdr = media.copyHDRDictionary()) {
    const Data* ambient = lookUp(*hdr, ustrel::kAmbientViewingEnvironmentKey).data();
    if (ambient) info.ambientViewingEnvironmentMetadata = *ambient;
    // A dictionary that holds nothing but the ambient entry has size 1 and creates no HDR10 info.
    // With a second entry, or with no ambient entry at all, the whole dictionary is passed on.
    if (!ambient || hdr->size() > 1) {
      info.hdrVideoInfo = makeRef<tramo::CHDR10VideoInfo>();
      info.hdr10VideoInfo()->setFromDictionary(*hdr);
    }
  }
  // Track 0 can be asked for only when there is audio. Its locale is what languageIdentifier then
  // reports.
  if (media.hasAudio()) info.localeID = media.audioTrackAt(0)->facts.localeID;
}

}  // namespace

/// How a source differs from the one before it, worked out before anything changes.
struct TramoJob::SourceChange {
  struct Side {
    explicit Side(CURL location)
        : url(std::move(location)), kind(getFileMediaType(url)), path(url.path()) {}

    // Members are initialized in the order of declaration, and both kind and path are computed
    // from url, so url has to stay first.
    CURL url;
    MediaKind kind;
    std::string path;
  };

  bool isBetween(MediaKind kind) const { return before.kind == kind && after.kind == kind; }
  // A descriptor is opened again even under an unchanged URL, because the URL does not show that
  // its contents have changed.
  bool needsOpening() const { return before.url != after.url || isDescriptor(after.kind); }

  // Compares paths, not whole URLs, so a variant that differs only in its query is still the same
  // source. A promise that turns into something real counts as another source even under the same
  // path.
  bool isAnotherSource() const {
    return before.path != after.path ||
           (before.kind == MediaKind::Promise && after.kind != MediaKind::Promise);
  }

  /// The same source with, perhaps, another length: a surround group, or a chained job's,
  /// whose markers and range outlast a new name for the output that it follows.
  bool refitsRange() const {
    return isBetween(MediaKind::SurroundGroup) ||
           (isBetween(MediaKind::Proxy) && (followsTarget || !isAnotherSource()));
  }

  /// A future output gains and loses tracks under one name.
  bool changesTracks() const { return isAnotherSource() || isBetween(MediaKind::Proxy); }

  bool needsAnalysis() const {
    // True when exactly one side is a mutable track movie. Such a step into or out of track
    // editing keeps the markers, range and metadata that the job already has.
    const bool isConversion = (before.kind == MediaKind::MutableTrackMovie) !=
                              (after.kind == MediaKind::MutableTrackMovie);
    return isAnotherSource() && !isConversion && !refitsRange() && after.kind != MediaKind::Empty;
  }

  // For changes that alter how frames are timed but not which frames are meant. Frame 48 of an
  // image sequence stays frame 48 when the rate goes from 24 to 25, although its time moves from 2
  // s to 1.92 s.
  bool keepsFrameNumbers() const {
    const bool hadRealSource = before.kind != MediaKind::None && before.kind != MediaKind::Empty &&
                               before.kind != MediaKind::Promise;
    return (isBetween(MediaKind::ImageSequence) && !isAnotherSource()) ||
           (hadRealSource && before.url.query().value_or("") != after.url.query().value_or(""));
  }

  /// Keeps the points at their times, inside the new duration. A whole stays a whole.
  void refitRange(CJob& job, const CTimeCode& newDuration) const {
    const auto isInside = [&](const CTimeCode& point) {
      return point.getCMTime() < newDuration.getCMTime();
    };
    // In 0 and out 99 of 100 frames is a whole, so with 150 new frames out becomes 149. In 10 and
    // out 49 is not: both keep their times, but if only 30 frames remain at the same rate, out
    // falls back to 29. Wide keeps the sum from overflowing.
    const bool wasWhole = Wide{out.frameNumber()} - in.frameNumber() + 1 == duration.frameNumber();
    CTimeCode newIn = newDuration.atFrame(0);
    CTimeCode newOut = lastFrame(newDuration);
    if (isInside(in)) newIn.setFromCMTime(in.getCMTime());
    if (isInside(out) && !wasWhole) newOut.setFromCMTime(out.getCMTime());
    job.setSourceInOutPoints(newIn, newOut);
  }

  // The designated initializers in setSourceWithURL rely on this order of members.
  Side before;
  Side after;
  bool followsTarget;
  // As they were before; the duration only where `refitsRange`.
  CTimeCode in;
  CTimeCode out;
  CTimeCode duration;
};

bool TramoJob::validateSource(const Value& source, Error* error) {
  return validateSourceURL(source.as<std::optional<std::string>>(), error);
}

bool TramoJob::validateSourceFileName(const std::optional<std::string>& path, Error* error) {
  return !path || validateSourceURL(EscapedForXMLAbsolutePathForURL(*path), error);
}

bool TramoJob::validateSourceURL(const std::optional<std::string>& text, Error* error) {
  const CURL url(text.value_or(""));
  // A URL with no existing source behind it passes here, and the media parked by an earlier check
  // is left alone.
  if (!TramoJobSourceExists(url)) return true;
  checkedURL_ = url;
  checkedMedia_ = nullptr;
  if (const auto message = chosenStartMessage(url)) {
    return fail(error, {kStatusErrorDomain, kNotAllowedToSave, *message});
  }
  try {
    if (mayBeProtected(getFileMediaType(url)) &&
        AVFoundationMediaFactory::assetWithURL(url).hasProtectedContent) {
      // Parks empty media under the protected URL, so that openSource, if the URL is set all the
      // same, takes this instead of opening the protected file.
      checkedMedia_ = CMediaExtended::New(CVideoUtilities::CreateEmptyMediaURL());
      return fail(error,
                  mediaError(kNotAllowedToSave, "TramoJobStatusMediaErrorProtectedMedia", url));
    }
    checkedMedia_ = CMediaExtended::New(url);
    return checkedMedia_->hasSavePermission() ||
           fail(error, mediaError(kNotAllowedToSave, "TramoJobStatusMediaErrorNoSaveText", url));
  } catch (const CException& failure) {
    return fail(error, mediaError(failure, url));
  }
}

// Accepts a target, null or a string. A value of another type resets the loading fraction but
// leaves the source as it is, and a target that cannot be chained changes nothing.
void TramoJob::setSource(const Value& source) {
  const auto target = source.as<TargetRef>();
  if (target && !canChainTo(target)) return;
  const auto change = changing("source");
  promiseLoadingFractionDone_ = 0;
  if (target) {
    setSourceWithURL(target->proxyURL().value_or(""));
    setSourceTarget(target);
    // Only now that the job is chained do its settings adapt to a source that is no file yet.
    sourcePropertyDidChange();
  } else if (source.isNull() || source.string()) {
    setSourceTarget(nullptr);
    setSourceWithURL(source.as<std::string>());
  }
}

void TramoJob::setSourceFileName(const std::optional<std::string>& path) {
  setSource(path ? EscapedForXMLAbsolutePathForURL(*path) : std::nullopt);
}

// Setting the URL as a new source would leave a chained job reading a file that nothing makes
// first.
void TramoJob::setVariantOfSource(const CURL& url) {
  if (sourceTarget_) return setSourceWithURL(url.string());
  setSource(url.string());
}

void TramoJob::setSourceWithURL(const std::string& text) {
  // Keeps the job alive to the end of the method, even if an observer drops its reference during
  // the notifications.
  const auto self = retain(this);
  try {
    const EngineRef job = jobRef();
    SourceChange change{.before = SourceChange::Side(job->sourceURL),
                        .after = SourceChange::Side(
                            text.empty() ? CVideoUtilities::CreateEmptyMediaURL() : CURL(text)),
                        .followsTarget = isFollowingSourceTarget_,
                        .in = job->inPoint(),
                        .out = job->outPoint()};
    // Has to be read here, since replaceSource clears duration_ before the new range is worked
    // out.
    if (change.refitsRange()) change.duration = duration();
    if (change.needsOpening()) replaceSource(change);
  } catch (const CException&) {
    // The rules say what is wrong with a source.
  }
  // Runs after a failure and for an unchanged URL too, so the targets and the rules follow each
  // attempt to set a source.
  sourceURLDidChange();
}

void TramoJob::replaceSource(const SourceChange& change) {
  const auto urlChange = changing("sourceURL");
  // Inside a track edit the caches are still dropped, but the two track keys are not announced
  // from here.
  const bool announcesTracks = change.changesTracks() && trackEditDepth_ == 0;
  if (announcesTracks) {
    willChangeValueForKey("audioTracks");
    willChangeValueForKey("videoTracks");
  }
  if (change.changesTracks()) {
    _removeCachedAudioTracks();
    _removeCachedVideoTracks();
  }
  start_ = duration_ = {};
  // The exception must not leave this method, or the didChange calls below would be skipped and
  // the willChange calls above would stay unmatched.
  try {
    openSource(change);
  } catch (const CException&) {
    // The job keeps the URL, and all that it knew of the source before.
  }
  if (announcesTracks) {
    didChangeValueForKey("audioTracks");
    didChangeValueForKey("videoTracks");
  }
}

void TramoJob::openSource(const SourceChange& change) {
  const EngineRef job = jobRef();
  // Stored before anything below that opens the media, so a source that fails to open is still the
  // job's source.
  const CURL& url = job->sourceURL = change.after.url;
  shareTrackMovie();

  // The parked check serves once: both members are emptied here whether or not they match. A
  // descriptor is opened anew, as its contents may have changed since validation.
  const bool isChecked = std::exchange(checkedURL_, {}) == url && !isDescriptor(change.after.kind);
  MediaRef media = std::exchange(checkedMedia_, nullptr);
  sourceFacts_ = nullptr;
  if (!isChecked || !media) media = CMediaExtended::New(url);
  // Set before the permission test, so the facts are known even for media that is then refused.
  sourceFacts_ = media->sharedFacts();
  if (!media->hasSavePermission()) {
    throw CException("not allowed to save", CException::Type::NotAllowed, kNotAllowedToSave);
  }

  // A surround group that is rewritten in place has no other record of its former length.
  const CTimeCode duration = media->duration();
  if (change.after.kind == MediaKind::SurroundGroup) duration_ = duration;

  job->fingerPrint = media->facts().uniqueID;
  if (change.needsAnalysis()) analyse(*media);
  if (change.refitsRange()) change.refitRange(*job, duration);
  // Comes last because it has to override the full range that analyse may just have set.
  if (change.keepsFrameNumbers()) {
    job->setSourceInOutPoints(duration.atFrame(change.in.frameNumber()),
                              duration.atFrame(change.out.frameNumber()));
  }
}

void TramoJob::analyse(const CMedia& media) {
  const EngineRef job = jobRef();
  job->setSourceInOutPoints(media.duration().atFrame(0), lastFrame(media.duration()));
  takeMarkers(*job, media);
  inputsDidChange({JobInput::Markers, JobInput::Range});

  assign("containsHiddenAnnotations", containsHiddenAnnotations_,
         media.facts().hasHiddenAnnotations);
  // Media without annotations leaves the earlier ones standing. Otherwise the cached array goes
  // first, so the next call of annotations() builds it from the new entries.
  if (!media.facts().annotations.empty()) {
    const auto change = changing("annotations");
    annotations_.reset();
    takeAnnotations(*job->sourceInfo(), media);
  }
  takeTrackMetadata(*job->sourceInfo(), media);
  clearPosterFrame();
}

void TramoJob::didLoadSource() {
  shareTrackMovie();
  containsHiddenAnnotations_ = readMedia(
      *this, false, [](const CMedia& media) { return media.facts().hasHiddenAnnotations; });
}

void TramoJob::refitTargets(bool updatesDestinations) {
  // Silences encoder setting changes while the targets update, then reports them once for the
  // whole batch. The former value is restored rather than false, so a nested call does not end the
  // silence of an outer one.
  const bool wasIgnoring = std::exchange(ignoresEncoderSettingChanges_, true);
  for (const TargetRef& target : targets()) {
    target->updateSetting();
    if (updatesDestinations) target->updateDestinationURL();
  }
  ignoresEncoderSettingChanges_ = wasIgnoring;
  encoderSettingsDidChange();
}

void TramoJob::sourceURLDidChange() {
  refitTargets(true);
  inputsDidChange({JobInput::Source, JobInput::Content});
}

void TramoJob::sourcePropertyDidChange() {
  refitTargets(false);
}

// Opens the media separately and leaves the job's own state alone. An empty ID and media that
// cannot be opened both give no value.
std::optional<std::string> TramoJob::sourceDefaultUniqueID(const std::optional<URL>& url) const {
  try {
    return unlessEmpty(CMediaExtended::New(url.value_or(URL()))->facts().uniqueID);
  } catch (const CException&) {
    return std::nullopt;
  }
}

}  // namespace tramoui
