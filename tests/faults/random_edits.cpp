/*
 * Applies pseudo-random edits to a job batch for tests, one per call to edit(), and returns a
 * short text naming the edit and its details. The seed feeds the random source and picks the kind
 * of batch: plain, IMF production or store production. The edits are member functions listed in
 * one table. They share the current batch, the jobs last removed, a pool of sources and settings,
 * and the detail text. Helpers that draw a job or target create one when none exists, so an edit
 * can usually run on an empty batch. Caption targets are left to their job: edits that insert,
 * remove, move or reassign targets pass over them.
 */
#include "faults/random_edits.h"

#include <tramoui/captions/caption_set.h>
#include <tramoui/delivery/first_target.h>
#include <tramoui/encoder_settings/audio_media_encoder_settings.h>
#include <tramoui/encoder_settings/caption_file_encoder_settings.h>
#include <tramoui/encoder_settings/color_space.h>
#include <tramoui/encoder_settings/formats/imf.h>
#include <tramoui/job_actions/simple_actions.h>
#include <tramoui/jobs/marker.h>
#include <tramoui/jobs/media_track.h>
#include <tramoui/platform/folders.h>
#include <tramoui/settings/filter.h>
#include <tramoui/settings/setting_group.h>

#include "captions/captions.h"

namespace tramoui::test {
namespace {

// Upper bound that edit() works towards after every edit by dropping the job at index 0, so the
// oldest positions give way and the batch stays small.
constexpr size_t kMostJobs = 6;
// Checked in insertTarget() alone. A job may still hold more, because a caption target at index 0
// is not dropped.
constexpr size_t kMostTargets = 3;

// Consecutive seeds cycle through the three kinds: 4 gives an IMF production, 5 a store production
// and 6 a plain batch. The kind decides whether changePackage() has anything to do.
TramoJobBatch::Ref newBatch(uint32_t seed) {
  switch (seed % 3) {
    case 1: return KRIMFProduction::init();
    case 2: return KRSonvexStoreProduction::init();
    default: return TramoJobBatch::init();
  }
}

std::string urlOf(const std::string& path) {
  return URL::fileURL(path).string();
}

}  // namespace

// The sources mix usable clips with awkward ones: two files named clip.mov in different folders, a
// clip without audio, a sound without video, a path to a missing file, and a folder marked by its
// trailing slash.
RandomEditor::RandomEditor(uint32_t seed)
    : random_(seed),
      sources_{makeClip("clip.mov"),
               makeClip("other/clip.mov", {.size = "720x480", .rate = "30000/1001", .audio = ""}),
               makeClip("hdr.mov", {.video = "-c:v prores_ks -color_primaries bt2020 -color_trc "
                                             "smpte2084 -colorspace bt2020nc"}),
               makeSound("sound.wav"),
               scratch("missing.mov"),
               scratchFolder("watched") + "/"},
      settings_(SettingGroup::initWithContentsOfDirectory(resourcePath("Settings"))->allSettings()),
      batch_(newBatch(seed)) {
  // A job makes its caption targets itself and keeps their settings in step with its caption sets,
  // which pair with them in order. A host leaves them to it, and so does this.
  std::erase_if(settings_, [](const auto& setting) { return setting->isCaptionSetting(); });
  settings_.push_back(Setting::placeholderSetting());
  // A setting of a format that this version does not know, which says so in an error.
  const auto unknown = Setting::init();
  // Must be a setting with XML data and encoder settings, since both are dereferenced below. It is
  // read before the unknown setting is appended.
  const auto& known = *settings_.front();
  // Only the format name is swapped in otherwise genuine XML, so what sets this setting apart from
  // the known one is its format.
  unknown->setXMLData(
      replaceAll(*known.xmlData(), *known.encoderSettings()->formatName(), "Hologram"));
  settings_.push_back(unknown);
}

// Returns the table name followed by whatever the edit put in details_, for instance "change a
// range, variant 2". An edit that finds nothing to change still returns its name.
std::string RandomEditor::edit() {
  struct Edit {
    const char* name;
    void (RandomEditor::*make)();
  };
  // The package edit is listed three times among 29 entries to be drawn more often, as it stands
  // for many variants of its own. Adding, removing or reordering entries changes which edits a
  // given seed leads to.
  static constexpr Edit kEdits[] = {
      {"insert jobs", &RandomEditor::insertJobs},
      {"remove jobs", &RandomEditor::removeJobs},
      {"replace a job", &RandomEditor::replaceJob},
      {"move a job", &RandomEditor::moveJob},
      {"copy a job", &RandomEditor::copyJob},
      {"restore a job", &RandomEditor::restoreJob},
      {"chain a new job", &RandomEditor::chainNewJob},
      {"chain a job", &RandomEditor::chainJob},
      {"change a source", &RandomEditor::changeSource},
      {"change a range", &RandomEditor::changeRange},
      {"change metadata", &RandomEditor::changeMetadata},
      {"change tracks", &RandomEditor::changeTracks},
      {"change captions", &RandomEditor::changeCaptions},
      {"change a job action", &RandomEditor::changeJobAction},
      {"change the batch action", &RandomEditor::changeBatchAction},
      {"insert a target", &RandomEditor::insertTarget},
      {"remove targets", &RandomEditor::removeTargets},
      {"move a target", &RandomEditor::moveTarget},
      {"change a setting", &RandomEditor::changeSetting},
      {"change a format", &RandomEditor::changeFormat},
      {"change an encoder", &RandomEditor::changeEncoder},
      {"change filters", &RandomEditor::changeFilters},
      {"change a destination", &RandomEditor::changeDestination},
      {"finalize the batch", &RandomEditor::finalizeBatch},
      {"copy the batch", &RandomEditor::copyBatch},
      {"reopen the batch", &RandomEditor::reopenBatch},
      {"change the package", &RandomEditor::changePackage},
      {"change the package", &RandomEditor::changePackage},
      {"change the package", &RandomEditor::changePackage},
  };
  // Some edits append to the details or return before setting them, so text left from the previous
  // edit would otherwise be reported again.
  details_.clear();
  const Edit chosen = oneOf(kEdits);
  (this->*chosen.make)();
  // Drops one job at most per edit, which is enough for edits that add a single job. insertJobs()
  // can add two and therefore trims once itself.
  if (batch_->jobCount() > kMostJobs) batch_->removeObjectFromJobsAtIndex(0);
  return chosen.name + details_;
}

// Draws a number below count and records it by overwriting details_, so an edit has to call this
// before it appends anything. The number is the one drawn, even if the edit then takes another
// path.
size_t RandomEditor::variant(size_t count) {
  const size_t chosen = below(count);
  details_ = formatString(", variant %d", chosen);
  return chosen;
}

// Takes each index with a chance of one in three, so six items yield two on average. The result
// may be empty, and is for a count of zero.
IndexSet RandomEditor::someOf(size_t count) {
  IndexSet indexes;
  for (size_t index = 0; index < count; ++index) {
    if (below(3) == 0) indexes.add(index);
  }
  return indexes;
}

TramoJob::Ref RandomEditor::newJob() {
  // Drawn in a statement of its own because C++ does not fix the order in which function arguments
  // are evaluated. Drawing source and setting inside one call could make the same seed give
  // different jobs.
  const std::string source = oneOf(sources_);
  return jobFor(source, {anySetting()});
}

// Adds a new job to an empty batch first, so the draw has something to choose from. An edit that
// calls this can therefore change the batch even if it then returns early.
TramoJob::Ref RandomEditor::anyJob() {
  if (batch_->jobs().empty()) batch_->addJob(newJob());
  return oneOf(batch_->jobs());
}

// Gives the drawn job a target if it has none. The result may be a caption target; callers that
// must not touch those use anyOrdinaryTarget().
TramoJobTarget::Ref RandomEditor::anyTarget() {
  const auto job = anyJob();
  if (job->targets().empty()) job->createTargetForSetting(anySetting());
  return oneOf(job->targets());
}

void RandomEditor::insertJobs() {
  const size_t index = below(batch_->jobCount() + 1);
  if (below(2)) return batch_->insertObject(newJob(), index);
  // The range names the positions the two jobs will have afterwards: with 5 jobs and index 5 they
  // become 5 and 6. That makes 7 jobs, trimmed to 6 below. Starting from 6, the batch reaches 8,
  // is cut to 7 here and to 6 in edit().
  batch_->insertJobs({newJob(), newJob()}, IndexSet::range(index, 2));
  if (batch_->jobCount() > kMostJobs) batch_->removeObjectFromJobsAtIndex(0);
}

void RandomEditor::removeJobs() {
  const IndexSet indexes = someOf(batch_->jobCount());
  // Fetched before the removal, while the indexes still match the batch. This replaces the earlier
  // list, so an empty draw also discards jobs that were waiting to be restored.
  removed_ = batch_->jobsAtIndexes(indexes);
  batch_->removeJobsAtIndexes(indexes);
}

void RandomEditor::replaceJob() {
  // The job is looked up after anyJob() has had the chance to add one, so the index refers to a
  // job in the batch. The replaced job is not kept for restoreJob().
  const size_t index = batch_->indexOfJob(*anyJob());
  batch_->replaceObjectInJobsAtIndex(index, newJob());
}

void RandomEditor::moveJob() {
  const auto job = anyJob();
  batch_->removeJob(job);
  // The position is drawn after the removal, so it fits the shortened list: of 4 jobs 3 remain,
  // and 0 to 3 are valid, 3 being the end.
  batch_->insertObject(job, below(batch_->jobCount() + 1));
}

void RandomEditor::copyJob() {
  batch_->addJob(anyJob()->copy());
}

// Puts back the same job object, not a copy, with the last of the removed ones first. Taking it
// off the list keeps a later call from adding it a second time.
void RandomEditor::restoreJob() {
  if (removed_.empty()) return;
  batch_->addJob(removed_.back());
  removed_.pop_back();
}

// The new job takes another job's target as its source, and gets a target of its own so that it
// has output too and can be chained further.
void RandomEditor::chainNewJob() {
  const auto job = TramoJob::initWithTarget(anyTarget());
  job->createTargetForSetting(anySetting());
  batch_->addJob(job);
}

// Target and job are drawn independently, so the job may be the one that owns the target, or one
// that the target's job already depends on. Chains can thus close into a loop.
void RandomEditor::chainJob() {
  const auto target = anyTarget();
  anyJob()->setSource(target);
}

void RandomEditor::changeSource() {
  const auto job = anyJob();
  // One time in eight the source is cleared instead, which leaves a job without any.
  job->setSourceFileName(below(8) ? std::optional(oneOf(sources_)) : std::nullopt);
}

// In and out frames are set by separate variants without regard to each other, so the range can be
// inverted: an in frame of 30 may be followed by an out frame of 10.
void RandomEditor::changeRange() {
  const auto job = anyJob();
  const size_t frame = below(40);
  switch (variant(4)) {
    case 0: return job->setInFrame(frame);
    case 1: return job->setOutFrame(frame);
    case 2: return job->setStartTime(job->startTime().atFrame(frame * 1000));
    default:
      // Replaces the job's markers with a single one, whose map key and own frame have to agree.
      job->setMarkers({{frame, KRMarker::initWithKind(ChapterMarkerKind, frame, "Mark", job)}});
  }
}

// Most variants toss between two values, one of them often zero or none, so that repeated edits
// both set a property and take it back.
void RandomEditor::changeMetadata() {
  const auto job = anyJob();
  switch (variant(13)) {
    case 0: return job->resetVideo360Metadata();
    case 1: return job->setProjectionType(below(2));
    case 2: return job->setEquirectCroppingLeft(below(2) * 100);
    case 3: return job->resetHDR10Metadata();
    case 4: return job->setDisplayLuminanceMax(below(2) * 1000.0);
    case 5: return job->setViewOriginYaw(below(2) * 200.0);
    case 6: return job->setHDRDolbyVisionIsSynthesized(below(2) == 0);
    case 7:
      return job->setDolbyVisionMetadataURL(
          below(2) ? std::optional(URL::fileURL(scratch("clip.mov"))) : std::nullopt);
    case 8: return job->setLanguageIdentifier(below(2) ? std::optional("en") : std::nullopt);
    case 9: return job->setTerritoryCountryCodes(below(2) ? Strings{"WW"} : Strings());
    case 10: return job->setContainsTextInVideo(below(2) == 0);
    case 11:
      return job->setBurnedSubtitlesLanguageIdentifier(below(2) ? std::optional("fr")
                                                                : std::nullopt);
    default:
      // Guarded because color spaces are offered for video, and the draw needs a list with at
      // least one entry.
      if (job->hasVideo()) job->setSourceColorSpace(oneOf(job->supportedColorSpaces()));
  }
}

void RandomEditor::changeTracks() {
  const auto job = anyJob();
  const auto tracks = job->audioTracks();
  if (tracks.empty()) {
    // Without audio tracks there is nothing to switch on or off, so the job gets an additional
    // sound file instead.
    return job->setAdditionalDescriptiveAudioFile(URL::fileURL(scratch("sound.wav")));
  }
  oneOf(tracks)->setValueForKey(below(2) == 0, "enabled");
}

void RandomEditor::changeCaptions() {
  auto job = anyJob();
  // A store package's captions are on one video. Reading moves those of the SDR video there, as
  // older packages had them, and any SDR video may come to be the one.
  if (const auto store = std::dynamic_pointer_cast<KRSonvexStoreProduction>(batch_);
      store && job->type() == JobType::PrimaryVideo) {
    job = store->primaryVideoThatContainsCaptionSets();
    if (!job) return;
  }
  const auto sets = job->captionSets();
  // Drawn before the check for existing sets, so the reported number can be, say, 7 although a set
  // was inserted because the job had none.
  const size_t chosen = variant(13);
  if (chosen == 0 || sets.empty()) {
    // Either a set with one closed caption or one with two subtitles that overlap, the second
    // starting at 0.3 seconds while the first lasts until 0.5.
    const auto set =
        below(2)
            ? setOf(kSCC, {closedCaption("One", seconds(0.4, 0.8))})
            : setOf(kITT, {subtitle("Two", seconds(0, 0.5)), subtitle("Three", seconds(0.3, 2))});
    return job->insertCaptionSets({set}, {below(sets.size() + 1)});
  }
  const size_t index = below(sets.size());
  // Refers into the local copy of the list, so it stays valid when the last variant removes the
  // set from the job.
  const auto& set = sets[index];
  switch (chosen) {
    case 1: return job->removeCaptionSetsAtIndexes(someOf(sets.size()));
    case 2: return job->setShouldSaveCaptionsAsSeparateFiles(below(2));
    case 3: return set->setLanguageIdentifier(below(2) ? std::optional("de") : std::nullopt);
    case 4: return set->setLanguageIdentifier("ja");
    case 5:
      // This and the variants below edit the first caption, so the set must have one. The sets
      // built by this editor do.
      return set->captions().at(0)->setKRAttributedString(
          AttributedString(below(2) ? "One\nTwo\nThree" : "€ 5"));
    case 6:
      return set->captions().at(0)->setKRITTRegion(below(2) ? ITTRegion::Left : ITTRegion::Top);
    case 7: return set->captions().at(0)->setKRCellX(below(2) ? 0 : 4);
    case 8:
      return set->captions().at(0)->setKRSCCStyle(below(2) ? SCCStyle::PaintOn : SCCStyle::PopOn);
    case 9: return set->captions().at(0)->setKRTimeRange(seconds(0.1, below(2) ? 0.2 : 5));
    case 10: return set->setName(below(2) ? std::optional("Named") : std::nullopt);
    case 11:
      return set->setURL(below(2) ? std::optional(URL::fileURL(scratch("absent.srt")))
                                  : std::nullopt);
    // Variant 12 moves the set to another job. It is skipped if the same job is drawn twice, and
    // in a store production, where one video holds the captions. The set leaves its first job
    // before it joins the second, so it is not in both at once.
    default: {
      const auto other = anyJob();
      if (other == job || std::dynamic_pointer_cast<KRSonvexStoreProduction>(batch_)) return;
      job->removeCaptionSetsAtIndexes({index});
      other->insertCaptionSets({set}, {below(other->captionSets().size() + 1)});
    }
  }
}

void RandomEditor::changeJobAction() {
  const auto job = anyJob();
  // One time in four the action is removed, and then the details stay empty.
  const auto action = below(4) ? oneOf(jobActionsOfEveryKind()) : nullptr;
  if (action) details_ = formatString(" to %@", action->className());
  job->setJobAction(action);
}

// A production's action is its package action, which reading gives back to it.
void RandomEditor::changeBatchAction() {
  if (dynamic_cast<TramoJobProduction*>(batch_.get())) return;
  batch_->setJobActionBatch(below(2) ? JobActionBatch::OpenJobActionBatch() : nullptr);
}

void RandomEditor::insertTarget() {
  const auto job = anyJob();
  // Half the time an existing target is copied, possibly from another job. With no model, or if a
  // caption target was drawn as the model, a fresh target is made from a setting.
  const auto model = below(2) ? nullptr : anyOrdinaryTarget();
  const auto target = model ? model->copy() : TramoJobTarget::initWithSetting(anySetting());
  job->insertObject(target, below(job->countTargets() + 1));
  // Keeps the job at three targets by dropping the first, which may be the one just inserted at
  // index 0. A caption target there is left alone and the job grows.
  if (job->countTargets() > kMostTargets && !job->targetAtIndex(0)->setting()->isCaptionSetting()) {
    job->removeObjectFromTargetsAtIndex(0);
  }
}

void RandomEditor::removeTargets() {
  const auto job = anyJob();
  IndexSet indexes;
  for (const size_t index : someOf(job->countTargets())) {
    // Caption targets are filtered out after the draw, so fewer targets may go than were drawn, or
    // none.
    if (!job->targetAtIndex(index)->setting()->isCaptionSetting()) indexes.add(index);
  }
  job->removeTargetsAtIndexes(indexes);
}

void RandomEditor::moveTarget() {
  const auto target = anyOrdinaryTarget();
  if (!target) return;
  // Detached from its present job before being added to a drawn one, so that it has one container
  // at a time. If the same job is drawn, the target just moves to the end.
  target->container()->removeTarget(target);
  anyJob()->addTarget(target);
}

// Returns null when a caption target was drawn, instead of drawing again, so callers have to check
// the result.
TramoJobTarget::Ref RandomEditor::anyOrdinaryTarget() {
  const auto target = anyTarget();
  return target->setting()->isCaptionSetting() ? nullptr : target;
}

void RandomEditor::changeSetting() {
  const auto target = anyOrdinaryTarget();
  if (!target) return;
  // One fixed name for any setting, so that after a few edits several targets can have settings
  // with equal names.
  if (below(3) == 0) return target->setting()->setName("Same");
  const auto setting = anySetting();
  details_ = formatString(" to %@", setting->name().value_or(""));
  target->setSetting(setting);
}

void RandomEditor::changeFormat() {
  const auto format = oneOf(KREncoderSettings::encoderSettingsList());
  // Caption formats are left out because giving one to an ordinary target would make it look like
  // the caption targets that the job manages.
  if (std::dynamic_pointer_cast<KRCaptionFileEncoderSettings>(format)) return;
  // Recorded before the target is drawn, so the text names the format even if a caption target
  // came up and nothing was changed.
  details_ = formatString(" to %@", format->formatName());
  if (const auto target = anyOrdinaryTarget()) target->setting()->setEncoderSettings(format);
}

// Any flag or number of the format or of one of its streams.
void RandomEditor::changeEncoder() {
  // Uses anyTarget(), so the encoder values of caption targets are changed as well. Their format
  // and place in the job stay as they are.
  const auto format = anyTarget()->encoderSettings();
  const ObjectRef levels[] = {format, format->videoMediaEncoderSettings(),
                              format->audioMediaEncoderSettings()};
  // Tries one property at each level that exists, so a single edit can make up to three changes.
  // Each is appended to the details, which is why they are not overwritten here.
  for (const ObjectRef& level : levels) {
    if (!level) continue;
    auto properties = level->objectClass().properties();
    // Leaves only properties that can be written and hold a single value.
    std::erase_if(properties, [](const Property* each) { return !each->set || !each->isScalar; });
    if (properties.empty()) continue;
    const std::string_view key = oneOf(properties)->name;
    const Value old = level->valueForKey(key);
    constexpr int kNumbers[] = {0, 1, 2, 3, 24, 333, 48000};
    // A flag is flipped so that it really changes, while a number is drawn from the list and may
    // equal the old one.
    Value value = old.type() == Value::Type::Bool ? Value(!old.as<bool>()) : oneOf(kNumbers);
    // Skips properties whose present value is not a number, and candidates that the object itself
    // rejects. With 333 drawn, for example, the property changes only if its validation accepts
    // 333.
    if (!old.isNumber() || !level->validateValue(value, key)) continue;
    details_ += formatString(", %@.%@ = %@", level->className(), key, value);
    level->setValueForKey(value, key);
  }
}

void RandomEditor::changeFilters() {
  const auto setting = anyTarget()->setting();
  if (below(3) == 0) return setting->setImageFilters({});
  // Copied so that the setting holds an instance of its own, not the listed one. Repeated edits
  // pile filters up at the front, and the same kind may occur twice.
  setting->insertObjectInImageFiltersAtIndex(oneOf(KRFilter::imageFilters())->copy(), 0);
}

void RandomEditor::changeDestination() {
  const auto target = anyTarget();
  // "same" lets several targets aim at one file name, and 300 characters exceed the 255 that
  // common file systems allow for a name.
  const std::string names[] = {"clip", "same", std::string(300, 'x')};
  // The watched folder is also among the sources, so a target may write into the folder that a job
  // reads from.
  const std::string folders[] = {scratch(), scratch("watched"), scratch("absent")};
  switch (variant(4)) {
    case 0: return target->setDestinationFileName(oneOf(names));
    case 1: return target->setDestinationDirectory(oneOf(folders));
    case 2: return target->setDestinationTemplate(nullptr);
    default:
      target->setDestinationTemplate(DestinationTemplate::initWithName("Own", ".", "%B", true));
  }
}

// Later edits go on working on the finalized batch, so changes after finalizing are covered too.
void RandomEditor::finalizeBatch() {
  batch_->finalize();
}

void RandomEditor::copyBatch() {
  // Further edits apply to the copy. Jobs in removed_ still come from the earlier batch, and
  // restoreJob() may add them to this one.
  batch_ = batch_->copy();
}

void RandomEditor::reopenBatch() {
  batch_ = reopened(*batch_);
}

// Dispatches on the actual type of the batch. For a plain batch the edit does nothing and reports
// only its name.
void RandomEditor::changePackage() {
  if (const auto imf = std::dynamic_pointer_cast<KRIMFProduction>(batch_)) {
    return changeIMFPackage(*imf);
  }
  if (const auto store = std::dynamic_pointer_cast<KRSonvexStoreProduction>(batch_)) {
    changeStorePackage(*store);
  }
}

void RandomEditor::changeIMFPackage(KRIMFProduction& production) {
  const auto audioTracks = production.alternativeAudioTracks();
  // Null when the production has no alternative audio tracks, so the variants check before they
  // use a track.
  const auto anyTrack = [&] { return audioTracks.empty() ? nullptr : oneOf(audioTracks); };
  // Time codes and the drop-frame flag are set by separate variants, so they can disagree, as when
  // the code with a semicolon, the usual drop-frame notation, meets a flag that is off.
  const char* const timeCodes[] = {"01:00:00:00", "None", "00:59:59;28", ""};
  switch (variant(10)) {
    case 0: {
      // The last variant can take the primary video away, so it is created again here before it
      // gets a source.
      if (!production.primaryVideo())
        production.setPrimaryVideo(KRIMFProduction::newPrimaryVideo());
      return production.primaryVideo()->setSourceFileName(oneOf(sources_));
    }
    case 1: {
      const auto track = production.newAlternativeAudioTrackWithURL(
          urlOf(below(2) ? scratch("sound.wav") : scratch("clip.mov")));
      if (!track) return;
      track->setLanguageIdentifier(below(2) ? std::optional("en") : std::nullopt);
      return production.addAlternativeAudioTrack(track);
    }
    case 2: {
      const auto video = production.primaryVideo();
      // Falls back to the first source, clip.mov, if there is no primary video or it has no source
      // yet.
      const auto source = video && video->sourceURL() ? *video->sourceURL() : urlOf(sources_[0]);
      if (const auto track = production.newExtractedAudioTrackWithURL(source)) {
        production.addAlternativeAudioTrack(track);
      }
      return;
    }
    case 3: {
      if (const auto track = anyTrack()) production.enableExtractedAudioTrack(track, below(2));
      return;
    }
    case 4: return production.setStartTimeCodeStr(oneOf(timeCodes));
    case 5: return production.setIsDropFrame(below(2));
    case 6: {
      // The track may be null and is handed on as it is; the check on the result covers both a
      // missing track and a missing encoder of this type.
      const auto audio = first_target::audio<KRIMFAudioMediaEncoderSettings>(anyTrack());
      if (!audio) return;
      audio->setMcaTitle("Film");
      audio->setMcaTitleVersion("1");
      audio->setMcaElementKind(below(2) ? "FCMP" : "ICMP");
      return audio->setMcaContentKind(below(2) ? "PRM" : "ME");
    }
    case 7: {
      if (const auto track = anyTrack()) production.removeAlternativeAudioTrack(track);
      return;
    }
    case 8: {
      const auto video = below(2) ? KRIMFProduction::newHDRPrimaryVideo() : nullptr;
      if (video) video->setSourceFileName(oneOf(sources_));
      return production.setHDRPrimaryVideo(video);
    }
    default: production.setPrimaryVideo(below(2) ? KRIMFProduction::newPrimaryVideo() : nullptr);
  }
}

void RandomEditor::changeStorePackage(KRSonvexStoreProduction& production) {
  const auto videos = production.allPrimaryVideos();
  const auto anyVideo = [&] { return videos.empty() ? nullptr : oneOf(videos); };
  switch (variant(10)) {
    case 0: {
      if (const auto video = anyVideo()) video->setSourceFileName(oneOf(sources_));
      return;
    }
    case 1: {
      const auto preview = production.newPreviewVideoWithURL(urlOf(oneOf(sources_)));
      if (!preview) return;
      preview->setLanguageIdentifier("en");
      if (below(2)) preview->setTerritoryCountryCodes({"WW"});
      return production.addPreviewVideo(preview);
    }
    case 2: {
      const auto track = production.newAlternativeAudioTrackWithURL(urlOf(scratch("sound.wav")));
      if (!track) return;
      track->setLanguageIdentifier(below(2) ? "en" : "de");
      return production.addAlternativeAudioTrack(track);
    }
    case 3: return production.setJobIsPrimaryAudio(below(2), anyJob());
    case 4: {
      if (const auto video = anyVideo()) video->setLanguageIdentifier(below(2) ? "en" : "fr");
      return;
    }
    case 5: {
      const auto holder = production.primaryVideoThatContainsCaptionSets();
      if (!holder) return;
      // The file is written with one short caption before it is read. The result may be null,
      // hence the checks below.
      const auto set = KRCaptionSet::initWithURL(
          URL::fileURL(scratchFile("package.srt", "1\n00:00:00,100 --> 00:00:00,900\nHello\n")));
      if (set) set->setLanguageIdentifier(below(2) ? "en" : "de");
      // Replaces the whole list: a set that could be read is used two times in three, and
      // otherwise the video ends up without captions.
      return holder->setCaptionSets(set && below(3) ? TramoJob::CaptionSets{set}
                                                    : TramoJob::CaptionSets{});
    }
    case 6: {
      // The HDR video is derived from the SDR one, so without an SDR video this variant only adds
      // that. A later draw can then add or clear the HDR video.
      const auto sdr = production.primaryVideo();
      if (!sdr) return production.setPrimaryVideo(KRSonvexStoreProduction::newPrimaryVideo());
      return production.setHDRPrimaryVideo(
          below(2) ? KRSonvexStoreProduction::newHDRPrimaryVideoFromSDRPrimaryVideo(sdr) : nullptr);
    }
    case 7: {
      return below(2) ? production.removeAllPreviewVideos()
                      : production.removeAllAlternativeAudioTracks();
    }
    case 8: {
      const auto video = anyVideo();
      if (!video) return;
      const auto marker = KRMarker::initWithKind(ChapterMarkerKind, 0, "Start", video);
      // The marker sits at frame 0 while its image comes from any frame from 0 to 47, so the two
      // usually differ.
      marker->setImageFrame(below(48));
      return video->setMarkers({{0, marker}});
    }
    default: {
      // Only a video with a source is used as the model whose properties go to the others.
      if (const auto video = anyVideo(); video && video->hasSource()) {
        production.copyPrimaryVideoPropertiesToAllVideosFrom(video);
      }
    }
  }
}

}  // namespace tramoui::test
