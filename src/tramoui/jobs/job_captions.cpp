/*
 * Keeps a job's caption sets and, when captions are saved as separate files, one target for each
 * set that needs one. No link between a set and its target is stored: the two are matched by their
 * order, so each edit has to keep both lists in step. Sets are wrapped from the source info once,
 * cached and observed, and their format, purpose and language are copied to the encoder settings
 * of the matching target. The list edits pass through setCaptionSetsWithoutSendingNotifications,
 * which stores, caches and validates, while the callers announce the change and tend the targets.
 */
#include <algorithm>
#include <utility>

#include <tramoui/captions/caption_set.h>
#include <tramoui/encoder_settings/caption_file_encoder_settings.h>
#include <tramoui/engine/tramo/caption_set.h>
#include <tramoui/job_actions/caption_files.h>
#include <tramoui/job_actions/job_action.h>
#include <tramoui/jobs/job_rules.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/jobs/source_access.h>
#include <tramoui/platform/indexed_edits.h>
#include <tramoui/settings/setting.h>

namespace tramoui {

using namespace platform;

namespace {

using namespace source_access;
using Sets = TramoJob::CaptionSets;
using Targets = TramoJob::Targets;
using Encoder = KRCaptionFileEncoderSettings;

// The host undoes the edit of the sets, and the targets follow by themselves.
class WithoutUndo {
 public:
  explicit WithoutUndo(UndoRegistration& object) : object_(object) {
    object.disableUndoRegistration();
  }
  // A copy would enable undo registration twice for a single disable.
  WithoutUndo(const WithoutUndo&) = delete;
  ~WithoutUndo() { object_.enableUndoRegistration(); }

 private:
  UndoRegistration& object_;
};

bool isBurnedIn(const TramoJob::CaptionSetRef& set) {
  return set->purpose() == KRCaptionSetPurpose::BurnIn;
}

Sets withFormat(Sets sets, CaptionSetFormat format) {
  std::erase_if(sets, [&](const auto& set) { return set->format() != format; });
  return sets;
}

// Rejects null and repeated sets, compared by identity. Callers check the finished list before
// they open a change or touch the job, so a refused list leaves everything as it was.
void requireDistinct(const Sets& sets) {
  for (const auto& set : sets) {
    requireParameter(set && std::ranges::count(sets, set) == 1, "a job holds a caption set once");
  }
}

// For each set its caption target, or null. Where the targets are just enough for the sets that are
// not burned in, those others have none.
Targets pairedTargets(TramoJob& job) {
  const Sets sets = job.captionSets();
  const Targets targets = job.captionTargets();
  // With sets A, B, C, of which B is burned in, two targets give 2 + 1 == 3, so A and C get them
  // and B gets null. Three targets give 3 + 1, which is not 3, so all are matched in order. A
  // single target goes to A.
  const bool skipsBurnedIn =
      targets.size() + std::ranges::count_if(sets, isBurnedIn) == sets.size();
  Targets paired;
  auto next = targets.begin();
  for (const auto& set : sets) {
    const bool hasTarget = next != targets.end() && !(skipsBurnedIn && isBurnedIn(set));
    paired.push_back(hasTarget ? *next++ : nullptr);
  }
  // Has exactly one entry for each set, so a position in the sets is valid here too. Callers index
  // it without a further check.
  return paired;
}

IndexSet positionsOf(const TramoJob& job, const Targets& targets) {
  IndexSet positions;
  for (const auto& target : targets) {
    // indexOfTarget is asked only about targets that the job holds; the others are left out.
    if (job.hasTarget(target)) positions.add(job.indexOfTarget(target));
  }
  return positions;
}

/// A property of a set that the setting of its caption target follows.
struct Followed {
  std::string_view key;
  void (*copy)(const KRCaptionSet&, Encoder&);
};

// Each function writes only where the encoder differs, so synchronizing again changes nothing.
// Observers keep references to these rows, which works because the array lasts as long as the
// program.
constexpr Followed kFollowed[] = {
    {"format",
     [](const KRCaptionSet& set, Encoder& encoder) {
       const auto format = KRCaptionSetFormatDescriptor::descriptorWithFormat(set.format(), false);
       if (const auto current = encoder.format(); !current || !current->isEqual(*format)) {
         encoder.setFormat(format);
       }
     }},
    {"purpose",
     [](const KRCaptionSet& set, Encoder& encoder) {
       if (encoder.purpose() != set.purpose()) encoder.setPurpose(set.purpose());
     }},
    {"languageIdentifier",
     [](const KRCaptionSet& set, Encoder& encoder) {
       const auto language = set.languageIdentifier();
       if (encoder.localeIdentifier() != language) encoder.setLocaleIdentifier(language);
     }},
};

// Of one set, or with null of all.
void synchronize(TramoJob& job, const KRCaptionSet* only, std::span<const Followed> properties) {
  const Sets sets = job.captionSets();
  // The matching needs all sets and targets even when only one set is to be synchronized, since a
  // set's target depends on the sets before it.
  const Targets targets = pairedTargets(job);
  for (size_t i = 0; i < sets.size(); ++i) {
    const auto setting = targets[i] ? targets[i]->setting() : nullptr;
    const auto encoder =
        setting ? std::dynamic_pointer_cast<Encoder>(setting->encoderSettings()) : nullptr;
    // Sets without a target are passed over, as are targets whose encoder settings are of another
    // type.
    if (!encoder || (only && sets[i].get() != only)) continue;
    // The setting registers undo by itself, so silencing the job alone would not cover these
    // writes.
    const WithoutUndo quiet(*setting);
    for (const Followed& property : properties) property.copy(*sets[i], *encoder);
  }
}

// New caption targets follow their sets at once, as they would once the job is read again.
void addCaptionTargets(TramoJob& job, const Sets& sets) {
  const WithoutUndo quiet(job);
  Targets targets;
  for (const auto& set : sets) {
    if (auto target = job.targetWithCaptionSet(set)) targets.push_back(std::move(target));
  }
  if (targets.empty()) return;
  // Matching by order can give a new target to another set than the one it was made for. With sets
  // A, C and targets a, c, a set B put between them adds b at the end, so B now matches c and C
  // matches b. Synchronizing then rewrites the settings of c for B and of b for C.
  job.addTargets(targets);
  // They come last, wherever their sets went.
  synchronize(job, nullptr, kFollowed);
}

void removeCaptionTargets(TramoJob& job, const Targets& targets) {
  const WithoutUndo quiet(job);
  const IndexSet positions = positionsOf(job, targets);
  if (!positions.empty()) job.removeTargetsAtIndexes(positions);
}

}  // namespace

void TramoJob::describeCaptions(ClassBuilder<TramoJob>& table) {
  table.property("captionSets", &Self::captionSets, &Self::setCaptionSets)
      .listAccessors("captionSets", &Self::insertCaptionSet, &Self::removeCaptionSetAtIndex,
                     &Self::replaceCaptionSetAtIndex)
      .property("subtitleObjects", &Self::subtitleObjects)
      .property("closedCaptionObjects", &Self::closedCaptionObjects)
      .property("shouldSaveCaptionsAsSeparateFiles", &Self::shouldSaveCaptionsAsSeparateFiles,
                &Self::setShouldSaveCaptionsAsSeparateFiles)
      .property("captionTargets", &Self::captionTargets)
      .affectedBy({"subtitleObjects", "closedCaptionObjects"}, {"captionSets"})
      .affectedBy("captionTargets", {"targets"});
}

Sets TramoJob::captionSets() {
  // Wraps the engine's sets once, because sets are compared by identity everywhere here and new
  // wrappers would look like new sets. A source without captions is cached as an empty list. If
  // the source info cannot be read, nothing is cached and the next call tries again.
  if (!captionSets_) {
    const auto stored = readInfo(*this, std::nullopt, [](const CSourceInfo& info) {
      Sets wrapped;
      for (const auto& engine : info.captionSets) {
        wrapped.push_back(KRCaptionSet::initWithCaptionSetRef(engine));
      }
      return wrapped;
    });
    if (stored) cacheCaptionSets(*stored);
  }
  Sets sets;
  if (!captionSets_) return sets;
  for (const ListedCaptionSet& listed : *captionSets_) sets.push_back(listed.set);
  return sets;
}

Sets TramoJob::subtitleObjects() {
  return withFormat(captionSets(), CaptionSetFormat::SonvexTimedText);
}

Sets TramoJob::closedCaptionObjects() {
  return withFormat(captionSets(), CaptionSetFormat::ScenaristClosedCaption);
}

// A set that stays keeps its job: getting one again would re-time all its captions.
void TramoJob::cacheCaptionSets(const Sets& sets) {
  // The former list is released first, with the new one at hand, so that only sets which really
  // leave lose their job.
  releaseCaptionSets(sets);
  captionSets_.emplace();
  // The list is complete before any set is told its job, so code that setJob reaches and that asks
  // for captionSets() finds the cache filled.
  for (const CaptionSetRef& set : sets) captionSets_->push_back({set});
  for (const CaptionSetRef& set : sets) {
    if (set->job().get() != this) set->setJob(retain(this));
  }
  startObservingCaptionSets();
}

void TramoJob::releaseCaptionSets(const Sets& staying) {
  if (!captionSets_) return;
  stopObservingCaptionSets();
  // The member is emptied before the sets are told, so nothing called from setJob finds a set that
  // is on its way out.
  const auto released = std::exchange(*captionSets_, {});
  for (const ListedCaptionSet& listed : released) {
    // Another job may have taken the set meanwhile.
    const bool leaves = std::ranges::find(staying, listed.set) == staying.end();
    if (leaves && listed.set->job() == retain(this)) listed.set->setJob(nullptr);
  }
}

void TramoJob::startObservingCaptionSets() {
  if (!captionSets_ || captionSets_->empty()) return;
  for (ListedCaptionSet& listed : *captionSets_) {
    KRCaptionSet* set = listed.set.get();
    // Makes a repeated call replace the observations instead of doubling them.
    listed.observations.clear();
    for (const Followed& property : kFollowed) {
      // The targets' settings describe the source's captions too.
      listed.observations.push_back(set->observe(property.key, [this, set, &property] {
        // Copies only the property that changed, and only for this set. The job is retained, as
        // the notices may make others let go of it.
        synchronize(*retain(this), set, {&property, 1});
        sourcePropertyDidChange();
      }));
    }
    listed.observations.push_back(
        set->observe("validationErrors", [this] { inputsDidChange({JobInput::CaptionErrors}); }));
  }
  // The sets may have changed while they were not observed, so all properties are brought over
  // once.
  synchronize(*this, nullptr, kFollowed);
}

void TramoJob::stopObservingCaptionSets() {
  if (!captionSets_) return;
  for (ListedCaptionSet& listed : *captionSets_) listed.observations.clear();
}

void TramoJob::setCaptionSetsWithoutSendingNotifications(const Sets& sets) {
  requireDistinct(sets);
  const auto self = retain(this);
  // Without a cache there is nothing to compare, so the list counts as new. An equal list skips
  // the storing and caching, but the caption rules below still run.
  if (!captionSets_ || captionSets() != sets) {
    const bool isStored = writeInfo(*this, [&](CSourceInfo& info) {
      info.captionSets.clear();
      for (const CaptionSetRef& set : sets) info.captionSets.push_back(set->captionSetRef());
    });
    cacheCaptionSets(sets);
    // Old results go before the source change is announced, so a validation that it sets off
    // cannot use results for the former sets.
    forgetResultsOf({JobInput::Captions});
    if (isStored) sourcePropertyDidChange();
  }
  inputsDidChange({JobInput::Captions});
}

void TramoJob::setCaptionSets(const Sets& sets) {
  requireDistinct(sets);
  const auto change = changing("captionSets");
  setCaptionSetsWithoutSendingNotifications(sets);
  // The sets are kept by the job in any case; targets follow only if captions are saved as
  // separate files.
  if (!shouldSaveCaptionsAsSeparateFiles()) return;
  // Setting the whole list starts over with the targets: all former ones go, and only sets that
  // are not burned in get new ones.
  removeCaptionTargets(*this, captionTargets());
  Sets written = sets;
  std::erase_if(written, isBurnedIn);
  addCaptionTargets(*this, written);
}

void TramoJob::insertCaptionSets(const Sets& sets, const IndexSet& indexes) {
  const Sets list = inserting(captionSets(), sets, indexes);
  requireDistinct(list);
  const auto change = changing("captionSets", ChangeKind::Insertion, indexes);
  setCaptionSetsWithoutSendingNotifications(list);
  if (!shouldSaveCaptionsAsSeparateFiles()) return;
  addCaptionTargets(*this, sets);
}

void TramoJob::removeCaptionSetsAtIndexes(const IndexSet& indexes) {
  const Sets list = removing(captionSets(), indexes);
  const auto change = changing("captionSets", ChangeKind::Removal, indexes);
  // The match must be read, and the targets removed, while the old sets are still listed. If A
  // left first from A, B, C with targets a, b, c, then B would match a and C would match b, and
  // caching the new list would write their properties into the wrong settings.
  const Targets paired = pairedTargets(*this);
  Targets leaving;
  for (const size_t index : indexes) leaving.push_back(paired[index]);
  removeCaptionTargets(*this, leaving);
  setCaptionSetsWithoutSendingNotifications(list);
}

void TramoJob::replaceCaptionSetsAtIndexes(const IndexSet& indexes, const Sets& sets) {
  const Sets list = replacing(captionSets(), indexes, sets);
  requireDistinct(list);
  const auto change = changing("captionSets", ChangeKind::Replacement, indexes);
  // Read before the list changes, because new sets with another purpose could alter which target
  // belongs to which set.
  const Targets paired = pairedTargets(*this);
  setCaptionSetsWithoutSendingNotifications(list);
  if (!shouldSaveCaptionsAsSeparateFiles()) return;

  const WithoutUndo quiet(*this);
  IndexSet positions;
  Targets replacements;
  for (size_t i = 0; i < sets.size(); ++i) {
    const TargetRef& old = paired[indexes[i]];
    // A set that had no target gets none here either, and a set for which no setting is found
    // keeps the old target.
    TargetRef replacement = hasTarget(old) ? targetWithCaptionSet(sets[i]) : nullptr;
    if (!replacement) continue;
    // Both the indexes and the matched targets run upwards, so positions and replacements stay
    // parallel and the same i can be used for both in the loop below.
    positions.add(indexOfTarget(old));
    replacements.push_back(std::move(replacement));
  }
  if (positions.empty()) return;
  // One change covers all the swaps. Each removal is followed at once by an insertion at the same
  // place, so the remaining positions stay right.
  const auto targetsChange = changing("targets", ChangeKind::Replacement, positions);
  for (size_t i = 0; i < replacements.size(); ++i) {
    removeTargetAtIndex(positions[i]);
    insertTarget(replacements[i], positions[i]);
  }
  inputsDidChange({JobInput::Targets});
  synchronize(*this, nullptr, kFollowed);
}

void TramoJob::insertCaptionSet(const CaptionSetRef& set, size_t index) {
  insertCaptionSets({set}, {index});
}

void TramoJob::removeCaptionSetAtIndex(size_t index) {
  removeCaptionSetsAtIndexes({index});
}

void TramoJob::replaceCaptionSetAtIndex(size_t index, const CaptionSetRef& set) {
  replaceCaptionSetsAtIndexes({index}, {set});
}

bool TramoJob::shouldSaveCaptionsAsSeparateFiles() const {
  return stored(&CJob::generateCaptionFiles, false);
}

void TramoJob::setShouldSaveCaptionsAsSeparateFiles(bool isSeparate) {
  if (isSeparate == shouldSaveCaptionsAsSeparateFiles()) return;
  const auto change = changing("shouldSaveCaptionsAsSeparateFiles");
  // If the flag cannot be written the targets are left alone, so they do not contradict what the
  // job still says.
  if (!write([&](CJob& job) { job.setGenerateCaptionFiles(isSeparate); })) return;
  if (isSeparate) {
    addCaptionTargets(*this, captionSets());
  } else {
    removeCaptionTargets(*this, captionTargets());
  }
}

Targets TramoJob::captionTargets() const {
  Targets list = targets();
  // What counts is the target's setting. A target without one is no caption target.
  std::erase_if(list, [](const TargetRef& target) {
    return !target->setting() || !target->setting()->isCaptionSetting();
  });
  return list;
}

TramoJob::CaptionSetRef TramoJob::captionSetForTarget(const TargetRef& target) {
  const Targets paired = pairedTargets(*this);
  const auto found = std::ranges::find(paired, target);
  // Without the test for null, a null target would match the first set that has no target and
  // return that set.
  return target && found != paired.end() ? captionSets()[found - paired.begin()] : nullptr;
}

TramoJob::TargetRef TramoJob::targetWithCaptionSet(const CaptionSetRef& set) const {
  requireParameter(set != nullptr, "captionSet != nil");
  const auto action = std::dynamic_pointer_cast<JACaptionFiles>(jobAction());
  // An action that writes caption files supplies its own setting by purpose and language.
  // Otherwise the general one is chosen, which also depends on the format.
  const auto setting =
      action ? action->captionsSettingForPurpose(set->purpose(), set->languageIdentifier())
             : Setting::captionsSettingForPurpose(set->purpose(), set->format(),
                                                  set->languageIdentifier());
  if (!setting) return nullptr;
  setting->setName(localizedString("CaptionsSuffix"));

  const TargetRef target = TramoJobTarget::initWithSetting(setting);
  // The new file goes next to the first caption target, or next to the first target of any kind if
  // there is no caption target yet. Without such a neighbour, or if its folder is empty, the
  // target keeps its own destination.
  const Targets neighbours = captionTargets().empty() ? targets() : captionTargets();
  const std::string folder = neighbours.empty() ? "" : neighbours[0]->parentDestinationComponent();
  if (target && !folder.empty()) target->setDestinationDirectory(folder);
  return target;
}

}  // namespace tramoui
