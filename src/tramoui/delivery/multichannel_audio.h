/*
 * Holds the vocabulary of element and content kinds, and a class that keeps four optional labels
 * and tests them against it. Labels are filled in at creation or through the setters, which reject
 * nothing; the tests work out their answers anew from the current labels. They grow stricter from
 * available through conform to fit.
 */
#pragma once

#include <tramoui/shared/base.h>

/// The labels of an IMF audio track file, in the vocabulary of SMPTE ST 377-4.
namespace tramoui {

inline constexpr char kMCAAudioElementKind_FCMP[] = "FCMP";
inline constexpr char kMCAAudioElementKind_ICMP[] = "ICMP";
inline constexpr char kMCAAudioElementKind_SMPL[] = "SMPL";
inline constexpr char kMCAAudioElementKind_SING[] = "SING";

inline constexpr char kMCAAudioContentKind_PRM[] = "PRM";
inline constexpr char kMCAAudioContentKind_SAP[] = "SAP";
inline constexpr char kMCAAudioContentKind_HI[] = "HI";
inline constexpr char kMCAAudioContentKind_DV[] = "DV";
inline constexpr char kMCAAudioContentKind_DX[] = "DX";
inline constexpr char kMCAAudioContentKind_MX[] = "MX";
inline constexpr char kMCAAudioContentKind_FX[] = "FX";
inline constexpr char kMCAAudioContentKind_FFX[] = "FFX";
inline constexpr char kMCAAudioContentKind_ME[] = "ME";
inline constexpr char kMCAAudioContentKind_OP[] = "OP";
inline constexpr char kMCAAudioContentKind_MESP[] = "MESP";
inline constexpr char kMCAAudioContentKind_DME[] = "DME";
inline constexpr char kMCAAudioContentKind_NDME[] = "NDME";
inline constexpr char kMCAAudioContentKind_PNAR[] = "PNAR";
inline constexpr char kMCAAudioContentKind_ONAR[] = "ONAR";
inline constexpr char kMCAAudioContentKind_VO[] = "VO";
inline constexpr char kMCAAudioContentKind_VI[] = "VI";
inline constexpr char kMCAAudioContentKind_CM[] = "CM";
inline constexpr char kMCAAudioContentKind_LCM[] = "LCM";
// Not a content kind by itself: alone it fails the custom test, which wants at least one more
// character.
inline constexpr char kMCAAudioContentKind_CustomPreFix[] = "x-";

// Being listed makes an element kind conform; for content kinds to fit it, it needs a row in kFits
// as well.
inline constexpr std::string_view kMCAAudioElementKinds[] = {
    kMCAAudioElementKind_FCMP, kMCAAudioElementKind_ICMP, kMCAAudioElementKind_SMPL,
    kMCAAudioElementKind_SING};
// Decides the regular kinds only; custom ones are told by their prefix and have no entry.
inline constexpr std::string_view kMCAAudioContentKinds[] = {
    kMCAAudioContentKind_PRM,  kMCAAudioContentKind_SAP,  kMCAAudioContentKind_HI,
    kMCAAudioContentKind_DV,   kMCAAudioContentKind_DX,   kMCAAudioContentKind_MX,
    kMCAAudioContentKind_FX,   kMCAAudioContentKind_FFX,  kMCAAudioContentKind_ME,
    kMCAAudioContentKind_OP,   kMCAAudioContentKind_MESP, kMCAAudioContentKind_DME,
    kMCAAudioContentKind_NDME, kMCAAudioContentKind_PNAR, kMCAAudioContentKind_ONAR,
    kMCAAudioContentKind_VO,   kMCAAudioContentKind_VI,   kMCAAudioContentKind_CM,
    kMCAAudioContentKind_LCM};

/// Whether the four labels of a track are there, are in the vocabulary, and go together.
class KRIMFBestPracticeMCA : public Object {
  TRAMO_OBJECT(KRIMFBestPracticeMCA)

 public:
  using Label = std::optional<std::string>;

  // The labels start present but empty, so none counts as available until it is set.
  static std::shared_ptr<KRIMFBestPracticeMCA> init() {
    return initWithMCAAudioElementKind("", "", "", "");
  }
  static std::shared_ptr<KRIMFBestPracticeMCA> initWithMCAAudioElementKind(Label elementKind,
                                                                           Label contentKind,
                                                                           Label title,
                                                                           Label titleVersion);

  const Label& mCAAudioElementKind() const { return elementKind_; }
  // The name given to assign is the property name used in classInfo; the other setters follow the
  // same pattern.
  void setMCAAudioElementKind(const Label& kind) {
    assign("mCAAudioElementKind", elementKind_, kind);
  }
  const Label& mCAAudioContentKind() const { return contentKind_; }
  void setMCAAudioContentKind(const Label& kind) {
    assign("mCAAudioContentKind", contentKind_, kind);
  }
  const Label& mCATitle() const { return title_; }
  void setMCATitle(const Label& title) { assign("mCATitle", title_, title); }
  const Label& mCATitleVersion() const { return titleVersion_; }
  void setMCATitleVersion(const Label& version) {
    assign("mCATitleVersion", titleVersion_, version);
  }

  bool isMCAElementKindAvailable() const { return isAvailable(elementKind_); }
  bool isMCAContentKindAvailable() const { return isAvailable(contentKind_); }
  bool isMCATitleAvailable() const { return isAvailable(title_); }
  bool isMCATitleVersionAvailable() const { return isAvailable(titleVersion_); }
  bool areRequiredStringsAvailable() const;

  // The custom form is not accepted here: "x-ab" gives false.
  bool isMCAContentKindConformToRegular() const;
  /// The prefix and one to four more characters.
  static bool isMCAContentKindConformToCustom(const Label& kind);
  bool isMCAContentKindConform() const;
  // Element kinds have no custom form, so only the four listed ones pass.
  bool isMCAElementKindConform() const;
  // The title and its version need only be non-empty; the vocabulary applies to the two kinds.
  // Whether those go together is not asked.
  bool areRequiredStringsConformToBestPractice() const;

  // A content kind with the custom prefix fits every element kind, whatever its length.
  bool isMCAContentKindFitToFCMP() const { return fits(kMCAAudioElementKind_FCMP); }
  // Depends on the content kind alone: with "DX" it is true even while the stored element kind is
  // FCMP.
  bool isMCAContentKindFitToICMP() const { return fits(kMCAAudioElementKind_ICMP); }
  bool isMCAContentKindFitToSMPL() const { return fits(kMCAAudioElementKind_SMPL); }
  bool isMCAContentKindFitToSING() const { return fits(kMCAAudioElementKind_SING); }
  // A missing element kind is looked up as the empty text, which has no row, so the answer is
  // false.
  bool areContentElementKindsConformToBestPracticeLogic() const {
    return fits(elementKind_.value_or(""));
  }
  // The full verdict. With a title and a version filled in, ICMP with "DX" passes and FCMP with
  // "DX" does not.
  bool areRequiredStringsConformToBestPracticeLogic() const;

  /// False for the kinds without speech.
  static bool isLanguageRequiredForAudioContentKind(const Label& kind);

 private:
  KRIMFBestPracticeMCA() = default;

  // A label can be absent, or present and empty; both count as not available.
  static bool isAvailable(const Label& label) { return label && !label->empty(); }
  bool fits(std::string_view elementKind) const;

  Label elementKind_;
  Label contentKind_;
  Label title_;
  Label titleVersion_;
};

/// Puts what is typed as a content kind into the custom form.
class KRMCAContentKindFormatter {
 public:
  std::optional<std::string> stringForObjectValue(const Value& value) const;
  /// Refuses the empty text and the bare prefix, and then leaves `value` as it is.
  bool getObjectValue(std::string& value, std::string_view text) const;
};

}  // namespace tramoui
