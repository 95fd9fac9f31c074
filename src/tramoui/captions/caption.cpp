/*
 * Wraps a brisal::Caption value as an observable object and carries out its edits, its error
 * records and its moves within a set. A content change goes through edit, which tells the set
 * before and after and repeats the change on a kept display caption. Validation results live in a
 * map of their own, by rule key. The set is held weakly, so the methods that need it lock it first
 * and manage without it when there is none.
 */
#include <algorithm>

#include <tramoui/captions/caption_change.h>
#include <tramoui/captions/caption_set.h>

namespace tramoui {

using namespace platform;

namespace {

// By aspect.
constexpr std::string_view kAspectKeys[] = {"timeRange", "attributedString", "region", "animation"};

// The first match decides: a region with an identifier, then the default region, then the cells.
// "Pop On" is also what remains when neither other style applies.
std::string describeRegion(const BZCaption& caption) {
  if (!caption.regionString().empty()) {
    return formatString("%@\n\t\t\thasRuby: %@", caption.regionString(),
                        caption.hasRuby() ? "YES" : "NO");
  }
  if (caption.region() == brisal::CaptionRegion()) return "subRipTextBottom";
  const char* animation = caption.KRSCCStyle() == SCCStyle::RollUp                    ? "Roll Up"
                          : caption.animationBehavior() == brisal::Animation::PaintOn ? "Paint On"
                                                                                      : "Pop On";
  return formatString("cellY = %ld, cellX = %ld\n\t\t\tanimation: %@\n\t\t\theight: %ld",
                      caption.cellY(), caption.cellX(), animation, caption.height());
}

std::string describeTime(MediaTime time) {
  return time.isValid() ? formatString("%.3f", time.seconds()) : time.description();
}

}  // namespace

const Class& BZCaption::classInfo() {
  static const Class info = [] {
    auto table = describe<Self, Object>("BZCaption");
    table.property("format", &Self::format)
        .property("captionSet", &Self::captionSet, &Self::setCaptionSet)
        .property("validationErrors", &Self::validationErrors, &Self::setValidationErrors)
        .property("hasValidationErrors", &Self::hasValidationErrors)
        .property("errors", &Self::errors)
        .property("KRDisplayCaption", &Self::KRDisplayCaption, &Self::setKRDisplayCaption)
        .affectedBy("hasValidationErrors", {"validationErrors"});
    describeTimes(table);
    describeText(table);
    describePlacement(table);
    return table;
  }();
  return info;
}

BZCaption::Ref BZCaption::initWithText(std::string_view text, TimeRange timeRange,
                                       CaptionFormat format) {
  return initWithContent(brisal::makeCaption(format, brisal::CaptionText(text), timeRange));
}

BZCaption::Ref BZCaption::initWithContent(brisal::Caption content) {
  return initWithSharedContent(std::make_shared<brisal::Caption>(std::move(content)));
}

// Stores the pointer itself, so whoever else holds it sees later edits. The other two initialisers
// allocate a value of their own.
BZCaption::Ref BZCaption::initWithSharedContent(std::shared_ptr<brisal::Caption> content) {
  return construct<BZCaption>(std::move(content));
}

// The display caption is copied too, since edit changes it in place and a shared one would alter
// both captions. The copy belongs to no set.
BZCaption::Ref BZCaption::KRMutableCopy() const {
  Ref copy = mutableCopy();
  copy->results_ = results_;
  copy->displayCaption_ = displayCaption_ ? displayCaption_->mutableCopy() : nullptr;
  copy->isDisplayedAsItIs_ = isDisplayedAsItIs_;
  return copy;
}

std::string BZCaption::debugDescription() const {
  return formatString("%@\n\t\t\ttext: \"%@\"\n\t\t\tregion: %@\n\t\t\tTime range: %@",
                      Object::debugDescription(), replaceAll(text(), "\n", " "),
                      describeRegion(*this),
                      describeTime(timeRange().start) + " - " + describeTime(timeRange().end()));
}

// Holds the caption and its set until the end, as observers may drop the last reference to either.
// The inner block destroys the announcement before the set gets captionDidChange.
void BZCaption::edit(CaptionAspect aspect, const Edit& change) {
  const auto self = retain(this);
  const auto set = captionSet();
  CaptionChange report{*this, aspect};
  if (set) set->captionWillChange(report);
  {
    // The aspect is the index into kAspectKeys, so both must keep the same order.
    const auto announced = changing(kAspectKeys[underlying(aspect)]);
    const std::pair cell(KRCellX(), KRCellY());
    const SCCStyle style = KRSCCStyle();
    change(*content_);
    // KRCellX and KRCellY read 0 unless the format is CEA608, so moving a TimedText caption from
    // column 3 to 5 compares 0 with 0 and reports no change of cell.
    report.changesCell = cell != std::pair(KRCellX(), KRCellY());
    report.changesSCCStyle = style != KRSCCStyle();

    if (aspect == CaptionAspect::Text) _setKRDisplayCaption(nullptr);
    if (displayCaption_) displayCaption_->edit(aspect, change);
  }
  if (set) set->captionDidChange(report);
}

void BZCaption::setCaptionSet(const std::shared_ptr<KRCaptionSet>& set) {
  assign("captionSet", captionSet_, set);
}

const std::set<std::string>& BZCaption::KRPropertyKeysForUndo() {
  static const std::set<std::string> keys{"KRTimeRange", "KRAttributedString"};
  return keys;
}

void BZCaption::setValidationErrors(Results results) {
  assign("validationErrors", results_, std::move(results));
}

// Nothing means that no result is stored; an empty list is a stored result without errors.
std::optional<Errors> BZCaption::errorForKey(std::string_view key) const {
  const auto found = results_.find(key);
  return found == results_.end() ? std::nullopt : std::optional(found->second);
}

// Replaces the key's earlier result, also with an empty list.
void BZCaption::setError(RuleResult result, std::string_view key) {
  const auto change = changing("validationErrors");
  results_.insert_or_assign(std::string(key), std::move(result.errors));
}

void BZCaption::removeErrorForKey(std::string_view key) {
  const auto change = changing("validationErrors");
  if (const auto found = results_.find(key); found != results_.end()) results_.erase(found);
}

// Joins the lists in key order; an error stored under two keys appears twice.
Errors BZCaption::errors() const {
  Errors all;
  for (const auto& [key, errors] : results_) all.insert(all.end(), errors.begin(), errors.end());
  return all;
}

// The transaction spans the edit and the move that may follow it. A caption without a set is just
// changed.
void BZCaption::moveInSet(const std::function<void()>& change) {
  const auto self = retain(this);
  const auto set = captionSet();
  if (set) set->beginTransaction();
  change();
  KRMoveToCorrectPositionInCaptionSet();
  if (set) set->endTransaction();
}

void BZCaption::KRMoveToCorrectPositionInCaptionSet() {
  const auto set = captionSet();
  if (!set) return;
  const Ref self = retain(this);
  List others = set->captions();
  const auto found = std::ranges::find(others, self);
  if (found == others.end()) return;
  const auto index = static_cast<size_t>(found - others.begin());
  others.erase(found);

  // The place is counted without this caption, which is how the set stands after the removal. In
  // A, B, C with A due last, the others are B, C and the place is 2: removing index 0 and
  // inserting at 2 gives B, C, A.
  const size_t place = KRCaptionSet::insertionIndex(others, self);
  if (place == index) return;
  set->removeCaptionsAtIndexes({index});
  set->insertCaptions({self}, {place});
}

}  // namespace tramoui
