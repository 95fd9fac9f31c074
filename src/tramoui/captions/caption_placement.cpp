/*
 * Places captions, either by column and row or in a named region, and translates between the
 * stored region and animation and the styles an editor works with. The plain setters write one
 * field each through `edit`, while the KR setters first check that the caption has that kind of
 * placement, limit the value, and announce the keys that depend on it. Setting an SCC style goes
 * through KRSetAnimation, which writes animation, height and scroll together; reading it derives
 * the style from animation and scroll, so the style itself is not stored.
 */
#include <algorithm>

#include <tramoui/captions/caption_change.h>

namespace tramoui {

using namespace platform;

namespace {

using brisal::Animation;
using brisal::Caption;
using brisal::Scroll;

// Read in both directions: KRITTRegion looks for the identifier, setKRITTRegion for the region.
constexpr std::pair<ITTRegion, const char*> kRegionIdentifiers[] = {
    {ITTRegion::Top, brisal::kTopRegion},
    {ITTRegion::Bottom, brisal::kBottomRegion},
    {ITTRegion::Left, brisal::kLeftRegion},
    {ITTRegion::Right, brisal::kRightRegion},
};

// The limits of one cell coordinate. Setters use `clamp` to pull a value into range, whereas
// validation compares with the clamped value to refuse one outside it.
struct Axis {
  int64_t lowest;
  int64_t highest;
  std::string_view belowKey;
  std::string_view aboveKey;

  // The limits are applied in 64 bits before narrowing, so a huge input ends at the nearest limit
  // and does not wrap around.
  int32_t clamp(int64_t cell) const { return saturate<int32_t>(std::clamp(cell, lowest, highest)); }

  bool validate(Value& value, int64_t current, Error* error) const {
    // An emptied field gets its current value back and counts as valid.
    if (value.isNull()) {
      value = current;
      return true;
    }
    if (!value.holds<int64_t>()) return false;
    const auto cell = value.as<int64_t>();
    return cell == clamp(cell) ||
           fail(error, {kCaptionsErrorDomain, kCaptionCellErrorCode,
                        localizedString(cell < lowest ? belowKey : aboveKey)});
  }
};

constexpr Axis kColumns{BZCaption::KRMinCellX(), BZCaption::KRMaxCellX(), "CaptionCellXLessThanMin",
                        "CaptionCellXGreaterThanMax"};
constexpr Axis kRows{BZCaption::KRMinCellY(), BZCaption::KRMaxCellY(), "CaptionCellYLessThanMin",
                     "CaptionCellYGreaterThanMax"};

}  // namespace

// Dependencies are given in steps: KRCellX names KRRegion, which in turn names region. A new
// derived property needs its source listed here, or its observers miss changes made through the
// other keys.
void BZCaption::describePlacement(ClassBuilder<BZCaption>& table) {
  table.property("region", &Self::region, &Self::setRegion)
      .property("regionString", &Self::regionString, &Self::setRegionString)
      .property("cellX", &Self::cellX, &Self::setCellX)
      .property("cellY", &Self::cellY, &Self::setCellY)
      .property("height", &Self::height, &Self::setHeight)
      .property("scrollBehavior", &Self::scrollBehavior, &Self::setScrollBehavior)
      .property("animation", &Self::animationBehavior, &Self::setAnimationBehavior)
      .property("animationBehavior", &Self::animationBehavior, &Self::setAnimationBehavior)
      .property("KRRegion", &Self::KRRegion)
      .property("KRHasCellXY", &Self::KRHasCellXY)
      .property("KRCellX", &Self::KRCellX, &Self::setKRCellX)
      .validator("KRCellX", &Self::validateKRCellX)
      .property("KRCellY", &Self::KRCellY, &Self::setKRCellY)
      .validator("KRCellY", &Self::validateKRCellY)
      .property("KRHasHeight", &Self::KRHasHeight)
      .property("KRHeight", &Self::KRHeight, &Self::setKRHeight)
      .property("KRAnimation", &Self::KRAnimation, &Self::setKRAnimation)
      .property("KRSCCStyle", &Self::KRSCCStyle, &Self::setKRSCCStyle)
      .property("KRIsRollUp", &Self::KRIsRollUp)
      .property("KRHasVelnoriTTRegion", &Self::KRHasVelnoriTTRegion)
      .property("KRITTRegion", &Self::KRITTRegion, &Self::setKRITTRegion)
      .affectedBy({"regionString", "cellX", "cellY", "height", "scrollBehavior", "KRRegion"},
                  {"region"})
      .affectedBy({"animationBehavior", "KRAnimation"}, {"animation"})
      .affectedBy({"KRCellX", "KRCellY"}, {"KRRegion"})
      .affectedBy("KRSCCStyle", {"KRRegion", "KRAnimation"})
      .affectedBy("KRITTRegion", {"regionString"});
}

// The order is top, left, bottom, right, which differs from kRegionIdentifiers, so an index into
// one does not fit the other.
const std::array<brisal::CaptionRegion, 4>& BZCaption::KRVelnoriTTRegions() {
  static const std::array<brisal::CaptionRegion, 4> regions{{{brisal::kTopRegion},
                                                             {brisal::kLeftRegion},
                                                             {brisal::kBottomRegion},
                                                             {brisal::kRightRegion}}};
  return regions;
}

void BZCaption::setRegion(const brisal::CaptionRegion& region) {
  edit(CaptionAspect::Region, [&](Caption& caption) { caption.region = region; });
}

void BZCaption::setRegionString(const std::string& identifier) {
  edit(CaptionAspect::Region, [&](Caption& caption) { caption.region.identifier = identifier; });
}

// Takes the column unchecked. The limits are applied in setKRCellX.
void BZCaption::setCellX(int32_t column) {
  edit(CaptionAspect::Region, [&](Caption& caption) { caption.region.cellX = column; });
}

void BZCaption::setCellY(int32_t row) {
  edit(CaptionAspect::Region, [&](Caption& caption) { caption.region.cellY = row; });
}

void BZCaption::setHeight(int32_t rows) {
  edit(CaptionAspect::Region, [&](Caption& caption) { caption.region.height = rows; });
}

void BZCaption::setScrollBehavior(Scroll scroll) {
  edit(CaptionAspect::Region, [&](Caption& caption) { caption.region.scroll = scroll; });
}

void BZCaption::setAnimationBehavior(Animation animation) {
  edit(CaptionAspect::Animation, [&](Caption& caption) { caption.animation = animation; });
}

void BZCaption::setKRCellX(int64_t column) {
  if (!KRHasCellXY()) return;
  const auto forgetDisplay = [this] { _setKRDisplayCaption(nullptr); };
  const int32_t cell = kColumns.clamp(column);
  // A column that stays the same, perhaps only after clamping, still drops the kept display
  // caption but moves nothing in the set.
  if (cell == cellX()) return forgetDisplay();
  moveInSet([&] {
    // The column decides where the displayed text is cut.
    const auto change = changing("KRRegion");
    setCellX(cell);
    forgetDisplay();
  });
}

bool BZCaption::validateKRCellX(Value& column, Error* error) const {
  return kColumns.validate(column, KRCellX(), error);
}

// Nothing happens when the clamped row is the current one. Unlike setKRCellX, this does not itself
// drop the display caption.
void BZCaption::setKRCellY(int64_t row) {
  const int32_t cell = kRows.clamp(row);
  if (KRHasCellXY() && cell != cellY()) moveInSet([&] { setCellY(cell); });
}

bool BZCaption::validateKRCellY(Value& row, Error* error) const {
  return kRows.validate(row, KRCellY(), error);
}

// The change is announced even if the height stays or the caption has none.
void BZCaption::setKRHeight(int64_t rows) {
  const auto change = changing("KRHeight");
  if (KRHasHeight() && rows != KRHeight()) setHeight(saturate<int32_t>(rows));
}

Animation BZCaption::KRAnimation() const {
  return KRHasCellXY() ? animationBehavior() : Animation::None;
}

void BZCaption::setKRAnimation(Animation animation) {
  const auto change = changing("KRAnimation");
  if (KRHasCellXY()) setAnimationBehavior(animation);
}

// One KRRegion change spans all three writes. Values that already match are not written again;
// setKRHeight makes that comparison itself.
void BZCaption::KRSetAnimation(Animation animation, int64_t rows, Scroll scroll) {
  if (!KRHasCellXY()) return;
  const auto change = changing("KRRegion");
  if (animation != animationBehavior()) setAnimationBehavior(animation);
  setKRHeight(rows);
  if (scroll != scrollBehavior()) setScrollBehavior(scroll);
}

SCCStyle BZCaption::KRSCCStyle() const {
  if (!KRHasCellXY()) return SCCStyle::None;
  // Scroll is asked first because roll-up captions also carry the paint-on animation, and would
  // otherwise be reported as PaintOn.
  if (scrollBehavior() == Scroll::RollUp) return SCCStyle::RollUp;
  return animationBehavior() == Animation::PaintOn ? SCCStyle::PaintOn : SCCStyle::PopOn;
}

// `SCCStyle::None` matches no line and changes nothing. Roll-up gets a height of 2 rows, the other
// styles 1, and each combination reads back through KRSCCStyle as the style that was set.
void BZCaption::setKRSCCStyle(SCCStyle style) {
  if (style == SCCStyle::PopOn) KRSetAnimation(Animation::None, 1, Scroll::None);
  if (style == SCCStyle::PaintOn) KRSetAnimation(Animation::PaintOn, 1, Scroll::None);
  if (style == SCCStyle::RollUp) KRSetAnimation(Animation::PaintOn, 2, Scroll::RollUp);
}

// An identifier outside the table gives None, as does a caption without such a region.
ITTRegion BZCaption::KRITTRegion() const {
  for (const auto& [region, identifier] : kRegionIdentifiers) {
    if (KRHasVelnoriTTRegion() && content_->region.identifier == identifier) return region;
  }
  return ITTRegion::None;
}

void BZCaption::setKRITTRegion(ITTRegion region) {
  const auto change = changing("KRITTRegion");
  if (!KRHasVelnoriTTRegion()) return;
  const auto* named =
      std::ranges::find(kRegionIdentifiers, region, &std::pair<ITTRegion, const char*>::first);
  // A region that is not in the table, such as None, writes the present identifier back, so the
  // caption stays where it is.
  setRegionString(named == std::end(kRegionIdentifiers) ? regionString() : named->second);
}

}  // namespace tramoui
