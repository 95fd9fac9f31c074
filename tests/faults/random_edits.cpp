#include "faults/random_edits.h"

#include <tramoui/delivery/job_production.h>
#include <tramoui/encoder_settings/audio_media_encoder_settings.h>
#include <tramoui/encoder_settings/color_space.h>
#include <tramoui/job_actions/simple_actions.h>
#include <tramoui/jobs/marker.h>
#include <tramoui/jobs/media_track.h>
#include <tramoui/platform/folders.h>
#include <tramoui/settings/filter.h>
#include <tramoui/settings/setting_group.h>

#include "captions/captions.h"

namespace tramoui::test {
namespace {

constexpr size_t kMostJobs = 5;
constexpr size_t kMostTargets = 3;

}  // namespace

RandomEditor::RandomEditor(uint32_t seed, TramoJobBatch::Ref batch)
    : random_(seed),
      sources_{makeClip("clip.mov"),
               makeClip("other/clip.mov", {.size = "720x480", .rate = "30000/1001", .audio = ""}),
               makeClip("hdr.mov", {.video = "-c:v prores_ks -color_primaries bt2020 -color_trc "
                                             "smpte2084 -colorspace bt2020nc"}),
               makeSound("sound.wav"),
               scratch("missing.mov"),
               scratchFolder("watched") + "/"},
      settings_(
          SettingGroup::initWithContentsOfDirectory(resourcePath("Settings"))->allSettings()) {
  settings_.push_back(Setting::placeholderSetting());
  batch_ = std::move(batch);
}

std::string RandomEditor::edit() {
  struct Edit {
    const char* name;
    void (RandomEditor::*make)();
  };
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
      {"copy the batch", &RandomEditor::copyBatch},
      {"reopen the batch", &RandomEditor::reopenBatch},
  };
  details_.clear();
  const Edit chosen = oneOf(kEdits);
  (this->*chosen.make)();
  if (batch_->jobCount() > kMostJobs) batch_->removeObjectFromJobsAtIndex(0);
  return chosen.name + details_;
}

size_t RandomEditor::variant(size_t count) {
  const size_t chosen = below(count);
  details_ = formatString(", variant %d", chosen);
  return chosen;
}

IndexSet RandomEditor::someOf(size_t count) {
  IndexSet indexes;
  for (size_t index = 0; index < count; ++index) {
    if (below(3) == 0) indexes.add(index);
  }
  return indexes;
}

TramoJob::Ref RandomEditor::newJob() {
  const std::string source = oneOf(sources_);
  TramoJob::Ref job = jobFor(source, {anySetting()});
  if (std::dynamic_pointer_cast<TramoJobProduction>(batch_)) {
    job->setType(static_cast<JobType>(1 + below(7)));
    details_ += formatString(", type %d", underlying(job->type()));
  }
  return job;
}

TramoJob::Ref RandomEditor::anyJob() {
  if (batch_->jobs().empty()) batch_->addJob(newJob());
  return oneOf(batch_->jobs());
}

TramoJobTarget::Ref RandomEditor::anyTarget() {
  const auto job = anyJob();
  if (job->targets().empty()) job->createTargetForSetting(anySetting());
  return oneOf(job->targets());
}

void RandomEditor::insertJobs() {
  const size_t index = below(batch_->jobCount() + 1);
  if (below(2)) return batch_->insertObject(newJob(), index);
  batch_->insertJobs({newJob(), newJob()}, IndexSet::range(index, 2));
  if (batch_->jobCount() > kMostJobs) batch_->removeObjectFromJobsAtIndex(0);
}

void RandomEditor::removeJobs() {
  const IndexSet indexes = someOf(batch_->jobCount());
  removed_ = batch_->jobsAtIndexes(indexes);
  batch_->removeJobsAtIndexes(indexes);
}

void RandomEditor::replaceJob() {
  const size_t index = batch_->indexOfJob(*anyJob());
  batch_->replaceObjectInJobsAtIndex(index, newJob());
}

void RandomEditor::moveJob() {
  const auto job = anyJob();
  batch_->removeJob(job);
  batch_->insertObject(job, below(batch_->jobCount() + 1));
}

void RandomEditor::copyJob() {
  batch_->addJob(anyJob()->copy());
}

void RandomEditor::restoreJob() {
  if (removed_.empty()) return;
  batch_->addJob(removed_.back());
  removed_.pop_back();
}

void RandomEditor::chainNewJob() {
  const auto job = TramoJob::initWithTarget(anyTarget());
  job->createTargetForSetting(anySetting());
  batch_->addJob(job);
}

void RandomEditor::chainJob() {
  const auto target = anyTarget();
  anyJob()->setSource(target);
}

void RandomEditor::changeSource() {
  const auto job = anyJob();
  job->setSourceFileName(below(8) ? std::optional(oneOf(sources_)) : std::nullopt);
}

void RandomEditor::changeRange() {
  const auto job = anyJob();
  const size_t frame = below(40);
  switch (variant(4)) {
    case 0: return job->setInFrame(frame);
    case 1: return job->setOutFrame(frame);
    case 2: return job->setStartTime(job->startTime().atFrame(frame * 1000));
    default:
      job->setMarkers({{frame, KRMarker::initWithKind(ChapterMarkerKind, frame, "Mark", job)}});
  }
}

void RandomEditor::changeMetadata() {
  const auto job = anyJob();
  switch (variant(6)) {
    case 0: return job->resetVideo360Metadata();
    case 1: return job->setProjectionType(below(2));
    case 2: return job->setEquirectCroppingLeft(below(2) * 100);
    case 3: return job->resetHDR10Metadata();
    case 4: return job->setDisplayLuminanceMax(below(2) * 1000.0);
    default:
      if (job->hasVideo()) job->setSourceColorSpace(oneOf(job->supportedColorSpaces()));
  }
}

void RandomEditor::changeTracks() {
  const auto job = anyJob();
  const auto tracks = job->audioTracks();
  if (tracks.empty()) {
    return job->setAdditionalDescriptiveAudioFile(URL::fileURL(scratch("sound.wav")));
  }
  oneOf(tracks)->setValueForKey(below(2) == 0, "enabled");
}

void RandomEditor::changeCaptions() {
  const auto job = anyJob();
  const auto sets = job->captionSets();
  const size_t chosen = variant(5);
  if (chosen == 0 || sets.empty()) {
    const auto set =
        below(2)
            ? setOf(kSCC, {closedCaption("One", seconds(0.4, 0.8))})
            : setOf(kITT, {subtitle("Two", seconds(0, 0.5)), subtitle("Three", seconds(0.3, 2))});
    return job->insertCaptionSets({set}, {below(sets.size() + 1)});
  }
  const auto& set = sets[below(sets.size())];
  switch (chosen) {
    case 1: return job->removeCaptionSetsAtIndexes(someOf(sets.size()));
    case 2: return job->setShouldSaveCaptionsAsSeparateFiles(below(2));
    case 3: return set->setLanguageIdentifier(below(2) ? std::optional("de") : std::nullopt);
    default: return set->captions().at(0)->setKRTimeRange(seconds(0.1, below(2) ? 0.2 : 5));
  }
}

void RandomEditor::changeJobAction() {
  const auto job = anyJob();
  const auto action = below(4) ? oneOf(jobActionsOfEveryKind()) : nullptr;
  if (action) details_ = formatString(" to %@", action->className());
  job->setJobAction(action);
}

void RandomEditor::changeBatchAction() {
  batch_->setJobActionBatch(below(2) ? JobActionBatch::OpenJobActionBatch() : nullptr);
}

void RandomEditor::insertTarget() {
  const auto job = anyJob();
  const auto target =
      below(2) ? TramoJobTarget::initWithSetting(anySetting()) : anyTarget()->copy();
  job->insertObject(target, below(job->countTargets() + 1));
  if (job->countTargets() > kMostTargets) job->removeObjectFromTargetsAtIndex(0);
}

void RandomEditor::removeTargets() {
  const auto job = anyJob();
  job->removeTargetsAtIndexes(someOf(job->countTargets()));
}

void RandomEditor::moveTarget() {
  const auto target = anyTarget();
  target->container()->removeTarget(target);
  anyJob()->addTarget(target);
}

void RandomEditor::changeSetting() {
  const auto target = anyTarget();
  below(3) ? target->setSetting(anySetting()) : target->setting()->setName("Same");
}

void RandomEditor::changeFormat() {
  const auto format = oneOf(KREncoderSettings::encoderSettingsList());
  details_ = formatString(" to %@", format->formatName());
  anyTarget()->setting()->setEncoderSettings(format);
}

// Any flag or number of the format or of one of its streams.
void RandomEditor::changeEncoder() {
  const auto format = anyTarget()->encoderSettings();
  const ObjectRef levels[] = {format, format->videoMediaEncoderSettings(),
                              format->audioMediaEncoderSettings()};
  for (const ObjectRef& level : levels) {
    if (!level) continue;
    auto properties = level->objectClass().properties();
    std::erase_if(properties, [](const Property* each) { return !each->set || !each->isScalar; });
    if (properties.empty()) continue;
    const std::string_view key = oneOf(properties)->name;
    const Value old = level->valueForKey(key);
    constexpr int kNumbers[] = {0, 1, 2, 3, 24, 333, 48000};
    Value value = old.type() == Value::Type::Bool ? Value(!old.as<bool>()) : oneOf(kNumbers);
    if (!old.isNumber() || !level->validateValue(value, key)) continue;
    details_ += formatString(", %@.%@ = %@", level->className(), key, value);
    level->setValueForKey(value, key);
  }
}

void RandomEditor::changeFilters() {
  const auto setting = anyTarget()->setting();
  if (below(3) == 0) return setting->setImageFilters({});
  setting->insertObjectInImageFiltersAtIndex(oneOf(KRFilter::imageFilters())->copy(), 0);
}

void RandomEditor::changeDestination() {
  const auto target = anyTarget();
  const std::string names[] = {"clip", "same", std::string(300, 'x')};
  const std::string folders[] = {scratch(), scratch("watched"), scratch("absent")};
  switch (variant(4)) {
    case 0: return target->setDestinationFileName(oneOf(names));
    case 1: return target->setDestinationDirectory(oneOf(folders));
    case 2: return target->setDestinationTemplate(nullptr);
    default:
      target->setDestinationTemplate(DestinationTemplate::initWithName("Own", ".", "%B", true));
  }
}

void RandomEditor::copyBatch() {
  batch_ = batch_->copy();
}

void RandomEditor::reopenBatch() {
  batch_ = reopened(*batch_);
}

}  // namespace tramoui::test
