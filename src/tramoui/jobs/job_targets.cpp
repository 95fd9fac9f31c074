/*
 * Keeps a job's list of targets in step with the engine job's list, and picks the settings that
 * are worth using for the size of a source. The bulk calls check their parameters, open a change
 * and work through insertTarget() or removeTargetAtIndex(). These write to the engine first and
 * alter targets_ only if that succeeds, so both lists share their order and indexes. Afterwards
 * the bulk calls report JobInput::Targets through inputsDidChange().
 */
#include <algorithm>

#include <tramoui/engine/dulvar/job_action.h>
#include <tramoui/engine/tramo/core_settings.h>
#include <tramoui/engine/tramo/job.h>
#include <tramoui/engine/tramo/job_target.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_rules.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/platform/path.h>
#include <tramoui/settings/setting.h>

namespace tramoui {

using namespace platform;

namespace {

using Job = tramo::CJob;

std::pair<uint32_t, uint32_t> potentialSize(const std::shared_ptr<Setting>& setting) {
  // Pairs compare by width and then by height, which is the order the sort below relies on.
  return {setting->potentialSquarePixelWidth(), setting->potentialSquarePixelHeight()};
}

}  // namespace

void TramoJob::describeTargets(ClassBuilder<TramoJob>& table) {
  table.property("targets", &Self::targets, &Self::setTargets)
      .listAccessors("targets", &Self::insertObject, &Self::removeObjectFromTargetsAtIndex)
      .property("countTargets", &Self::countTargets);
}

TramoJob::Targets TramoJob::targets() const {
  Targets list;
  list.reserve(targets_.size());
  for (const ListedTarget& listed : targets_) list.push_back(listed.target);
  return list;
}

TramoJob::TargetRef TramoJob::targetAtIndex(size_t index) const {
  requireParameter(index < countTargets(), "index < count");
  return targets_[index].target;
}

size_t TramoJob::indexOfTarget(const TargetRef& target) const {
  const auto found = std::ranges::find(targets_, target, &ListedTarget::target);
  return found == targets_.end() ? kNotFound : static_cast<size_t>(found - targets_.begin());
}

TramoJob::TargetRef TramoJob::targetWithID(std::string_view identifier) const {
  for (const ListedTarget& listed : targets_) {
    if (listed.target->uniqueID() == identifier) return listed.target;
  }
  return nullptr;
}

bool TramoJob::hasTargetOutput(std::string_view path) const {
  return std::ranges::any_of(targets_, [&](const ListedTarget& listed) {
    return listed.target->destinationPath() == path;
  });
}

bool TramoJob::hasOtherTargetOutputSameAs(const TargetRef& target) const {
  // Null gives false. The target itself is skipped, and whole URLs are compared rather than paths.
  return target && std::ranges::any_of(targets_, [&](const ListedTarget& other) {
           return other.target != target &&
                  other.target->destinationURL() == target->destinationURL();
         });
}

void TramoJob::requireInsertable(const Targets& targets, bool replacesAll) const {
  for (const TargetRef& target : targets) {
    requireParameter(target != nullptr, "target != nil");
    // A target may not occur twice in the given list. One that the job already holds is accepted
    // only when the whole list is replaced, since it is taken out first.
    requireParameter(
        std::ranges::count(targets, target) == 1 && (replacesAll || !hasTarget(target)),
        "a job holds a target once");
    requireParameter(!takesSourceFrom(*target), "a job does not depend on its own output");
  }
}

void TramoJob::setTargets(const Targets& targets) {
  // The whole list is checked before the first removal, so a bad target leaves the old list as it
  // was.
  requireInsertable(targets, true);
  const auto change = changing("targets");
  // Going from the back keeps the indexes still to come valid.
  for (size_t index = countTargets(); index-- > 0;) removeTargetAtIndex(index);
  for (const TargetRef& target : targets) {
    // A target is still listed if the engine refused to remove it, and insertTarget() would reject
    // it as a duplicate.
    if (!hasTarget(target)) insertTarget(target, countTargets());
  }
  inputsDidChange({JobInput::Targets});
}

void TramoJob::addTargets(const Targets& targets) {
  // The new targets take the indexes after the last one: adding two to a list of three uses 3 and
  // 4.
  insertTargets(targets, IndexSet::range(countTargets(), targets.size()));
}

void TramoJob::removeTarget(const TargetRef& target) {
  if (hasTarget(target)) removeObjectFromTargetsAtIndex(indexOfTarget(target));
}

void TramoJob::insertObject(const TargetRef& target, size_t index) {
  insertTargets({target}, {index});
}

void TramoJob::removeObjectFromTargetsAtIndex(size_t index) {
  removeTargetsAtIndexes({index});
}

void TramoJob::insertTargets(const Targets& targets, const IndexSet& indexes) {
  requireParameter(indexes.size() == targets.size(), "indexes.count == targets.count");
  requireParameter(indexes.fitsInsertion(countTargets()), "index <= count");
  requireInsertable(targets, false);
  const auto change = changing("targets", ChangeKind::Insertion, indexes);
  // Indexes are positions in the finished list and go upwards. Putting X and Y into A, B at 0 and
  // 2 gives X, A, B and then X, A, Y, B.
  for (size_t next = 0; next < targets.size(); ++next) {
    // The list is shorter than planned once the engine has refused a target.
    insertTarget(targets[next], std::min(indexes[next], countTargets()));
  }
  inputsDidChange({JobInput::Targets});
}

void TramoJob::removeTargetsAtIndexes(const IndexSet& indexes) {
  requireParameter(indexes.fitsList(countTargets()), "index < count");
  const auto change = changing("targets", ChangeKind::Removal, indexes);
  // The highest index goes first, because each removal moves the targets behind it.
  for (const size_t index : indexes.descending()) removeTargetAtIndex(index);
  inputsDidChange({JobInput::Targets});
}

TramoJob::TargetRef TramoJob::createTargetForSetting(const std::shared_ptr<Setting>& setting) {
  requireParameter(setting != nullptr, "setting != nil");
  TargetRef target =
      TramoJobTarget::initWithTargetRef(tramo::CJobTarget::New(setting->name().value_or("")));
  // The setting must be in place before the target is added, since insertion adapts its encoder
  // settings and builds the output URL from its name and extension.
  target->setSetting(setting);
  addTarget(target);  // A new target's own template gives the output its name.
  return target;
}

void TramoJob::insertTarget(const TargetRef& target, size_t index) {
  requireParameter(index <= countTargets(), "index <= count");
  requireInsertable({target}, false);
  // Only a new target follows the action: one that is read back keeps what the user chose since.
  const bool isAdapted = write([&](Job& job) {
    // A target without encoder settings, or a job without an action, is simply left as it is.
    const auto encoder = target->jobTargetRef()->encoderSettings();
    if (encoder && job.jobAction) encoder->adaptTo(job.jobAction.get());
  });
  // isAdapted tells whether the write went through, not whether there was anything to adapt.
  if (!isAdapted || !_insertTarget(target, index)) return;
  // The setting is refreshed first, because the destination URL takes its name and extension from
  // it.
  target->updateSetting();
  target->updateDestinationURL();
  startObservingTargets({target});
}

bool TramoJob::_insertTarget(const TargetRef& target, size_t index) {
  // The engine decides. If it refuses, targets_ and the target's container stay untouched.
  if (!write([&](Job& job) { job.insertTarget(target->jobTargetRef(), index); })) return false;
  targets_.insert(targets_.begin() + static_cast<ptrdiff_t>(index), {target});
  target->setContainer(retain(this));
  return true;
}

void TramoJob::removeTargetAtIndex(size_t index) {
  // The jobs fed by this target are collected while it is still in place. They lose their source
  // only after the removal has succeeded.
  const List dependents = targetAtIndex(index)->dependentJobs();
  if (!_removeTargetAtIndex(index)) return;
  for (const Ref& job : dependents) job->setSourceURL(std::nullopt);
}

bool TramoJob::_removeTargetAtIndex(size_t index) {
  // Holds its own reference, so the target survives being erased from the list below.
  const TargetRef target = targets_[index].target;
  if (!write([&](Job& job) { job.removeTarget(target->jobTargetRef()); })) return false;
  targets_.erase(targets_.begin() + static_cast<ptrdiff_t>(index));
  // Another job may have taken the target meanwhile.
  if (target->container().get() == this) target->setContainer(nullptr);
  return true;
}

void TramoJob::startObservingTargets(const Targets& targets) {
  for (const TargetRef& target : targets) {
    // A target that did not make it into the list has no entry to keep its observations in.
    if (!hasTarget(target)) continue;
    ListedTarget& listed = targets_[indexOfTarget(target)];
    listed.encoderSettings = target->observe("setting.encoderSettings", [this] {
      // Changes made while this flag is set are not passed on to the rules.
      if (!ignoresEncoderSettingChanges_) encoderSettingsDidChange();
    });
    listed.validationErrors =
        target->observe("validationErrors", [this] { inputsDidChange({JobInput::TargetErrors}); });
  }
}

void TramoJob::stopObservingTargets() {
  // Assigning an entry that holds nothing but the target drops both of its observations.
  for (ListedTarget& listed : targets_) listed = {listed.target};
}

void TramoJob::encoderSettingsDidChange() {
  inputsDidChange({JobInput::EncoderSettings});
}

Size TramoJob::largestNecessaryUpToDimensionsForSourceFromSettings(Settings settings) {
  // Works from small to large and remembers the last setting that still made the fitted picture
  // bigger. If potential sizes of 640x360, 1280x720 and 1920x1080 fit a source as 640x360,
  // 1280x720 and 1280x720, the third adds nothing and the limit is 1280x720. The list is a copy,
  // so the caller's order is kept.
  std::ranges::stable_sort(settings, {}, potentialSize);
  Size limit;
  uint32_t bestWidth = 0;
  uint32_t bestHeight = 0;
  for (const auto& setting : settings) {
    // Fitting changes a setting, so it is done on a copy.
    const auto fitted = setting->copy();
    if (!fitted) continue;
    fitted->updateForJob(retain(this));
    // A gain in one dimension is enough for a setting to raise the limit.
    if (fitted->squarePixelWidth() <= bestWidth && fitted->squarePixelHeight() <= bestHeight) {
      continue;
    }
    bestWidth = fitted->squarePixelWidth();
    bestHeight = fitted->squarePixelHeight();
    // The limit is the potential size, not the fitted one, so that it can be compared with the
    // other settings' potential sizes.
    const auto [width, height] = potentialSize(setting);
    limit = {static_cast<double>(width), static_cast<double>(height)};
  }
  return limit;
}

TramoJob::Settings TramoJob::settingsNoBiggerThanNecessaryForSourceFromSettings(Settings settings) {
  // With fewer than two settings there is nothing to choose between, and without video, or for a
  // watch folder, there is no picture size to go by.
  if (settings.size() < 2 || !hasVideo() || isWatchFolder()) return settings;
  const Size limit = largestNecessaryUpToDimensionsForSourceFromSettings(settings);
  std::erase_if(settings, [&](const auto& setting) {
    const auto [width, height] = potentialSize(setting);
    // Going over the limit in one dimension is enough to be dropped. The remaining settings keep
    // their order.
    return width > limit.width || height > limit.height;
  });
  return settings;
}

}  // namespace tramoui
