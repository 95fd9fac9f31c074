/*
 * Judges the labels of an audio track in steps: whether they are filled in, whether both kinds are
 * known or custom, and whether the content kind goes with the element kind. The stricter checks
 * call the looser ones first and stop at the first failure. Two tables of words drive the pairing
 * and the language rule, and the formatter at the end cuts typed text to the custom form.
 */
#include <algorithm>

#include <tramoui/delivery/multichannel_audio.h>

namespace tramoui {

using namespace platform;

namespace {

using MCA = KRIMFBestPracticeMCA;

constexpr std::string_view kCustomPrefix = kMCAAudioContentKind_CustomPreFix;
// Counted in UTF-16 units after the prefix, so a character outside the Basic Multilingual Plane
// uses up two of the four.
constexpr size_t kLongestCustomName = 4;

struct Fit {
  std::string_view elementKind;
  std::string_view contentKinds;
};

// Each row holds whole words parted by single spaces. A kind added to kMCAAudioContentKinds needs
// a place here too, or it conforms yet fits no element kind.
constexpr Fit kFits[] = {
    {kMCAAudioElementKind_FCMP, "PRM SAP HI DV CM"},
    {kMCAAudioElementKind_ICMP, "DX MX FX FFX ME OP MESP DME NDME"},
    {kMCAAudioElementKind_SMPL, "PRM SAP DX MX FX FFX ME OP MESP DME NDME"},
    {kMCAAudioElementKind_SING, "PNAR ONAR VO VI CM LCM"},
};

constexpr std::string_view kWithoutSpeech = "MX FX FFX ME OP MESP";

// Compares exactly, case included; a missing label is among no kinds.
bool isAmong(const MCA::Label& kind, const auto& kinds) {
  return kind && std::ranges::count(kinds, *kind) > 0;
}

}  // namespace

const Class& MCA::classInfo() {
  static const Class info =
      describe<Self, Object>("KRIMFBestPracticeMCA")
          .property("mCAAudioElementKind", &Self::mCAAudioElementKind,
                    &Self::setMCAAudioElementKind)
          .property("mCAAudioContentKind", &Self::mCAAudioContentKind,
                    &Self::setMCAAudioContentKind)
          .property("mCATitle", &Self::mCATitle, &Self::setMCATitle)
          .property("mCATitleVersion", &Self::mCATitleVersion, &Self::setMCATitleVersion);
  return info;
}

std::shared_ptr<MCA> MCA::initWithMCAAudioElementKind(Label elementKind, Label contentKind,
                                                      Label title, Label titleVersion) {
  auto labels = construct<MCA>();
  labels->elementKind_ = std::move(elementKind);
  labels->contentKind_ = std::move(contentKind);
  labels->title_ = std::move(title);
  labels->titleVersion_ = std::move(titleVersion);
  return labels;
}

bool MCA::areRequiredStringsAvailable() const {
  return isMCAElementKindAvailable() && isMCAContentKindAvailable() && isMCATitleAvailable() &&
         isMCATitleVersionAvailable();
}

bool MCA::isMCAContentKindConformToRegular() const {
  return isAmong(contentKind_, kMCAAudioContentKinds);
}

bool MCA::isMCAContentKindConformToCustom(const Label& kind) {
  if (!kind || !kind->starts_with(kCustomPrefix)) return false;
  // Cannot wrap below zero, since the prefix has just been found, and its two ASCII bytes are also
  // two UTF-16 units. "x-ab" gives 4 - 2 = 2.
  const size_t length = utf16Length(*kind) - kCustomPrefix.size();
  return length >= 1 && length <= kLongestCustomName;
}

bool MCA::isMCAContentKindConform() const {
  return isMCAContentKindConformToRegular() || isMCAContentKindConformToCustom(contentKind_);
}

bool MCA::isMCAElementKindConform() const {
  return isAmong(elementKind_, kMCAAudioElementKinds);
}

bool MCA::areRequiredStringsConformToBestPractice() const {
  return areRequiredStringsAvailable() && isMCAContentKindConform() && isMCAElementKindConform();
}

bool MCA::fits(std::string_view elementKind) const {
  // An element kind that is unknown or empty finds no row, and then even a custom content kind
  // does not fit.
  const Fit* fit = std::ranges::find(kFits, elementKind, &Fit::elementKind);
  if (fit == std::end(kFits) || !contentKind_) return false;
  return contentKind_->starts_with(kCustomPrefix) ||
         isAmong(contentKind_, split(fit->contentKinds, ' '));
}

bool MCA::areRequiredStringsConformToBestPracticeLogic() const {
  // Both halves are needed: "x-abcdef" passes fits() but is too long for the first half, while
  // FCMP with DX passes the first and fails the second.
  return areRequiredStringsConformToBestPractice() &&
         areContentElementKindsConformToBestPracticeLogic();
}

bool MCA::isLanguageRequiredForAudioContentKind(const Label& kind) {
  // A missing or custom kind is not in the list and so needs a language.
  return !isAmong(kind, split(kWithoutSpeech, ' '));
}

std::optional<std::string> KRMCAContentKindFormatter::stringForObjectValue(
    const Value& value) const {
  return value.as<std::optional<std::string>>();
}

bool KRMCAContentKindFormatter::getObjectValue(std::string& value, std::string_view text) const {
  // Takes off one prefix, so that typing it makes no difference: "abcdef" and "x-abcdef" both
  // become "x-abcd".
  if (text.starts_with(kCustomPrefix)) text.remove_prefix(kCustomPrefix.size());
  if (text.empty()) return false;
  value = std::string(kCustomPrefix).append(utf16Substring(text, {0, kLongestCustomName}));
  return true;
}

}  // namespace tramoui
