/*
 * Keeps a set's list of caption objects in step with the captions that the engine holds. The list
 * is made from the engine's at first use; after that the methods that insert, remove, replace or
 * set captions hand a finished new list to storeCaptions, which swaps it in, writes it to the
 * engine and posts. Edits inside a caption arrive through captionWillChange and captionDidChange,
 * which clear the file URL, inform the validators and post. An open transaction holds the posts
 * back, and the step to zero validates and posts once.
 */
#include <algorithm>

#include <tramoui/captions/caption_change.h>
#include <tramoui/captions/caption_set.h>
#include <tramoui/captions/caption_validator.h>
#include <tramoui/engine/tramo/caption_set.h>
#include <tramoui/platform/indexed_edits.h>
#include <tramoui/platform/notification_center.h>

namespace tramoui {

using namespace platform;

namespace {

using Set = tramo::CCaptionSet;
using Captions = BZCaption::List;

// Empty for the edits that the host does not undo by key.
std::string_view undoKeyOf(const CaptionChange& change) {
  if (change.aspect == CaptionAspect::TimeRange) return "KRTimeRange";
  return change.aspect == CaptionAspect::Text ? "KRAttributedString" : "";
}

}  // namespace

KRCaptionSet::Comparator KRCaptionSet::captionComparator() {
  return [](const BZCaption::Ref& a, const BZCaption::Ref& b) {
    // A null caption ranks as an empty one, so the comparator can take nulls.
    static const brisal::Caption none;
    return brisal::compareCaptions(a ? a->content() : none, b ? b->content() : none);
  };
}

size_t KRCaptionSet::insertionIndex(const Captions& list, const BZCaption::Ref& caption) {
  const auto precedes = [](const BZCaption::Ref& a, const BZCaption::Ref& b) {
    return std::is_lt(captionComparator()(a, b));
  };
  // The list has to be in the comparator's order already. With ranks 1, 2, 2, 3 a caption of rank
  // 2 gets index 3, behind its equals.
  return std::ranges::upper_bound(list, caption, precedes) - list.begin();
}

size_t KRCaptionSet::insertionIndexForCaption(const BZCaption::Ref& caption) {
  return insertionIndex(loadedCaptions(), caption);
}

Captions KRCaptionSet::captions() {
  return loadedCaptions();
}

const Captions& KRCaptionSet::loadedCaptions() {
  static const Captions none;
  if (captions_) return *captions_;
  auto loaded = guarded({classInfo(), "captions"}, std::nullopt, [&] {
    Captions list;
    for (const auto& content : captionSetRef()->captions) {
      list.push_back(BZCaption::initWithSharedContent(content));
      list.back()->isDisplayedAsItIs_ = true;
    }
    return list;
  });
  if (!loaded) return none;
  // The times are floored before captions_ is set and before the captions know their set, so that
  // loading neither clears the URL nor posts.
  convertCaptionTimeRangesToSourceFrameRate(*loaded, false);
  captions_ = std::move(loaded);
  startObservingCaptions(*captions_);
  return *captions_;
}

void KRCaptionSet::setCaptions(const Captions& captions) {
  // Loads the old captions, if it can, so that storeCaptions finds them in captions_ and detaches
  // them from the set.
  loadedCaptions();
  storeCaptions(captions, ChangeKind::Setting, {}, captions);
}

void KRCaptionSet::insertCaptions(const Captions& captions, const IndexSet& indexes) {
  storeCaptions(inserting(loadedCaptions(), captions, indexes), ChangeKind::Insertion, indexes,
                captions);
}

void KRCaptionSet::removeCaptionsAtIndexes(const IndexSet& indexes) {
  storeCaptions(removing(loadedCaptions(), indexes), ChangeKind::Removal, indexes, {});
}

void KRCaptionSet::replaceCaptionsAtIndexes(const IndexSet& indexes, const Captions& captions) {
  storeCaptions(replacing(loadedCaptions(), indexes, captions), ChangeKind::Replacement, indexes,
                captions);
}

void KRCaptionSet::insertCaption(const BZCaption::Ref& caption, size_t index) {
  insertCaptions({caption}, {index});
}

void KRCaptionSet::removeCaptionAtIndex(size_t index) {
  removeCaptionsAtIndexes({index});
}

void KRCaptionSet::replaceCaptionAtIndex(size_t index, const BZCaption::Ref& caption) {
  replaceCaptionsAtIndexes({index}, {caption});
}

void KRCaptionSet::storeCaptions(Captions list, ChangeKind kind, const IndexSet& indexes,
                                 const Captions& added, const char* operation) {
  requireParameter(std::ranges::find(added, nullptr) == added.end(), "caption != nil");
  // Part of a list that could not be read must not take the place of the whole.
  if (!captions_ && kind != ChangeKind::Setting) return;
  const auto self = retain(this);
  Captions removed;
  if (kind == ChangeKind::Setting && captions_) removed = *captions_;
  // The indexes of an insertion are places in the new list, so no caption leaves. A setting has no
  // indexes and has taken the whole old list above.
  if (kind != ChangeKind::Insertion) {
    for (const size_t index : indexes) removed.push_back((*captions_)[index]);
  }

  setURL(std::nullopt);
  {
    const auto change = changing("captions", kind, indexes);
    // Letting go comes before taking on: when {a, b} is set to {b, c}, b is first detached and
    // then attached again. The other way round would leave b without a set.
    stopObservingCaptions(removed);
    captions_ = std::move(list);
    guarded({classInfo(), operation}, [&] {
      Set::Captions& contents = captionSetRef()->captions;
      contents.resize(captions_->size());
      std::ranges::transform(*captions_, contents.begin(),
                             [](const BZCaption::Ref& caption) { return caption->content_; });
    });
    startObservingCaptions(added);
  }
  didChangeCaptions();
}

void KRCaptionSet::startObservingCaptions(const Captions& captions) {
  const auto self = retain(this);
  for (const BZCaption::Ref& caption : captions) caption->setCaptionSet(self);
}

void KRCaptionSet::stopObservingCaptions(const Captions& captions) {
  const auto self = retain(this);
  for (const BZCaption::Ref& caption : captions) {
    // Another set may have taken the caption meanwhile.
    if (caption->captionSet() == self) caption->setCaptionSet(nullptr);
  }
}

void KRCaptionSet::captionWillChange(const CaptionChange& change) {
  // Flooring to the frames of the source does not count as an edit, so the set keeps its URL then.
  if (!undoKeyOf(change).empty() && !isConvertingCaptionTimes_) setURL(std::nullopt);
}

void KRCaptionSet::captionDidChange(const CaptionChange& change) {
  for (const auto& validator : validators()) validator->captionDidChange(change);
  const std::string_view key = undoKeyOf(change);
  if (!key.empty()) didChangeCaption(retain(&change.caption), key);
}

void KRCaptionSet::setTransactionCount(int64_t count) {
  const auto change = changing("transactionCount");
  transactionCount_ = count;
  // Counts of 0, 1, 2, 1, 0 do the work below at the last step alone. Begin and end must pair,
  // since any count but 0, a negative one too, silences the posts.
  if (count != 0) return;
  for (const auto& validator : validators()) validator->validate();
  validate();
  didChangeCaptions();
}

void KRCaptionSet::didChangeCaption(const BZCaption::Ref& caption, std::string_view keyPath) {
  if (transactionCount_ != 0) return;
  Dictionary userInfo;
  if (caption && !keyPath.empty()) userInfo = {{"caption", caption}, {"property", keyPath}};
  NotificationCenter::defaultCenter().post(KRCaptionSetCaptionsDidChangeNotification, retain(this),
                                           std::move(userInfo));
}

}  // namespace tramoui
