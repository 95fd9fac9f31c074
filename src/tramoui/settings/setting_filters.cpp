/*
 * Presents the engine's single list of filters as two lists, image and audio, and keeps both sides
 * in step. Loading splits the engine's list by kind; writing joins the two again, image filters
 * first. The insert, remove, replace and set methods work out a complete new list and hand it to
 * changeFilters, which announces the change, adopts the list and writes it. Filters refer back to
 * their setting, and adoptFilters keeps that link right as they come and go.
 */
#include <algorithm>

#include <tramoui/engine/tramo/filters/filter_settings.h>
#include <tramoui/platform/indexed_edits.h>
#include <tramoui/platform/notification_center.h>
#include <tramoui/settings/filter.h>
#include <tramoui/settings/setting_engine.h>

namespace tramoui {

using namespace platform;

using namespace setting_engine;
using tramo::CFilterSettings;
using tramo::IFilter;

namespace {

// Gives an empty list when the engine object has no filter settings yet.
CFilterSettings::Filters filtersOf(const Core& core) {
  return readPart(core.filterSettings, guarding::Empty(), &CFilterSettings::filters);
}

}  // namespace

// Goes to adoptFilters rather than changeFilters, so that loading neither writes back to the
// engine nor marks the setting as modified.
void Setting::loadFilters() {
  Filters image;
  Filters audio;
  for (const auto& engine : read({}, [](const Core& core) { return filtersOf(core); })) {
    auto filter = KRFilter::initWithFilterRef(engine);
    // An engine filter that can't be wrapped is left out of both lists.
    if (filter) {
      (filter->kind() == KRFilter::Kind::Image ? image : audio).push_back(std::move(filter));
    }
  }
  adoptFilters(imageFilters_, std::move(image));
  adoptFilters(audioFilters_, std::move(audio));
}

// Going from filters 1 and 2 to filters 2 and 3 detaches 1, leaves 2 alone and attaches 3. The
// list itself is swapped first, so it already holds the new filters while the links change.
void Setting::adoptFilters(Filters& list, Filters changed) {
  const Filters old = std::exchange(list, changed);
  for (const auto& filter : old) {
    // A filter that another setting has taken meanwhile keeps its new owner.
    if (std::ranges::count(changed, filter) == 0 && filter->setting().get() == this) {
      filter->setSetting(nullptr);
    }
  }
  for (const auto& filter : changed) {
    if (filter->setting().get() != this) filter->setSetting(retain(this));
  }
}

void Setting::changeFilters(Filters& list, Filters changed, ChangeKind kind,
                            const IndexSet& indexes) {
  // Checked before anything is announced, since adopting and writing both dereference the filters.
  requireParameter(std::ranges::count(changed, nullptr) == 0, "filter != nil");
  // The address of the list picks the key, so callers must pass one of the two members and not a
  // copy.
  const auto change =
      changing(&list == &imageFilters_ ? "imageFilters" : "audioFilters", kind, indexes);
  // Compares the pointers in order. Indexed edits skip this test, so replacing a filter with
  // itself is still announced and written.
  if (kind == ChangeKind::Setting && changed == list) return;
  // Adoption has to come before the write, which reads the member lists.
  adoptFilters(list, std::move(changed));
  didChangeFilters();
}

// Sends both lists on each call, because the engine keeps them as one. An existing filter settings
// object is reused with its other contents; a new one is made when there is none.
void Setting::didChangeFilters() {
  const bool isWritten = write([&](Core& core) {
    CFilterSettings::Filters filters;
    for (const auto& filter : imageFilters_) filters.push_back(filter->filterRef());
    for (const auto& filter : audioFilters_) filters.push_back(filter->filterRef());
    const auto set = core.filterSettings ? core.filterSettings : ustrel::makeRef<CFilterSettings>();
    set->setFilters(filters);
    core.filterSettings = set;
  });
  if (isWritten) setModified(true);
}

void Setting::didChangeFilter(const std::shared_ptr<KRFilter>& filter) {
  const auto self = retain(this);
  // The engine is written before the notification goes out, so observers that read it find the
  // filter's new state.
  didChangeFilters();
  NotificationCenter::defaultCenter().post(KRSettingDidChangeFilterNotification, self,
                                           {{"filter", filter}});
}

// Matches by display name and not by identity, so a separate filter object of the same name
// counts. A filter without a name matches nothing, not even another nameless one.
bool Setting::hasFilter(const KRFilter& filter) const {
  const Text name = filter.displayName();
  const auto isNamesake = [&](const auto& member) { return name && member->displayName() == name; };
  return std::ranges::any_of(imageFilters_, isNamesake) ||
         std::ranges::any_of(audioFilters_, isNamesake);
}

// Reads the engine's list directly. The first watermark filter decides, even if others follow it.
Setting::Text Setting::getWaterMarkFilePath() const {
  return read(std::nullopt, [](const Core& core) -> Text {
    for (const auto& filter : filtersOf(core)) {
      if (filter->typeName() != IFilter::kWaterMarkFilter) continue;
      return filter->fileURL(IFilter::kJobResourceKey).getFileSystemPath();
    }
    return std::nullopt;
  });
}

void Setting::setImageFilters(const Filters& filters) {
  changeFilters(imageFilters_, filters, ChangeKind::Setting);
}

void Setting::insertObjectInImageFiltersAtIndex(const std::shared_ptr<KRFilter>& filter,
                                                size_t index) {
  insertImageFilters({filter}, {index});
}

// The new list is built apart, and imageFilters_ stays as it was until changeFilters has opened
// the change.
void Setting::insertImageFilters(const Filters& filters, const IndexSet& indexes) {
  changeFilters(imageFilters_, inserting(imageFilters_, filters, indexes), ChangeKind::Insertion,
                indexes);
}

void Setting::removeObjectFromImageFiltersAtIndex(size_t index) {
  removeImageFiltersAtIndexes({index});
}

// A filter removed at one index but present at another stays attached, because adoptFilters looks
// for it in the whole new list.
void Setting::removeImageFiltersAtIndexes(const IndexSet& indexes) {
  changeFilters(imageFilters_, removing(imageFilters_, indexes), ChangeKind::Removal, indexes);
}

void Setting::replaceObjectInImageFiltersAtIndex(size_t index,
                                                 const std::shared_ptr<KRFilter>& filter) {
  replaceImageFiltersAtIndexes({index}, {filter});
}

void Setting::replaceImageFiltersAtIndexes(const IndexSet& indexes, const Filters& filters) {
  changeFilters(imageFilters_, replacing(imageFilters_, indexes, filters), ChangeKind::Replacement,
                indexes);
}

// The audio methods from here on mirror the image ones. They differ in the member that they pass,
// from which changeFilters derives the "audioFilters" key.
void Setting::setAudioFilters(const Filters& filters) {
  changeFilters(audioFilters_, filters, ChangeKind::Setting);
}

void Setting::insertObjectInAudioFiltersAtIndex(const std::shared_ptr<KRFilter>& filter,
                                                size_t index) {
  insertAudioFilters({filter}, {index});
}

void Setting::insertAudioFilters(const Filters& filters, const IndexSet& indexes) {
  changeFilters(audioFilters_, inserting(audioFilters_, filters, indexes), ChangeKind::Insertion,
                indexes);
}

void Setting::removeObjectFromAudioFiltersAtIndex(size_t index) {
  removeAudioFiltersAtIndexes({index});
}

void Setting::removeAudioFiltersAtIndexes(const IndexSet& indexes) {
  changeFilters(audioFilters_, removing(audioFilters_, indexes), ChangeKind::Removal, indexes);
}

void Setting::replaceObjectInAudioFiltersAtIndex(size_t index,
                                                 const std::shared_ptr<KRFilter>& filter) {
  replaceAudioFiltersAtIndexes({index}, {filter});
}

// Filters that drop out of the list are detached and newcomers attached in one step, under a
// single change notification.
void Setting::replaceAudioFiltersAtIndexes(const IndexSet& indexes, const Filters& filters) {
  changeFilters(audioFilters_, replacing(audioFilters_, indexes, filters), ChangeKind::Replacement,
                indexes);
}

}  // namespace tramoui
