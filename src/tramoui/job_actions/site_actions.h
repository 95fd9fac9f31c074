#pragma once

#include <tramoui/job_actions/publishing_action.h>

namespace tramoui {

inline constexpr auto& VimeoPrivacyKey = kChoiceIdentifierKey;
inline constexpr auto& VimeoPrivacyTitle = kChoiceTitleKey;
inline constexpr auto& YoukuPrivacyIdentifierKey = kChoiceIdentifierKey;
inline constexpr auto& YoukuPrivacyTitleKey = kChoiceTitleKey;
inline constexpr auto& TudouCategoryIdentifierKey = kChoiceIdentifierKey;
inline constexpr auto& TudouCategoryTitleKey = kChoiceTitleKey;

/// For the sites that call their keywords tags.
class TaggedJobAction : public PasswordJobAction {
  TRAMO_OBJECT(TaggedJobAction)

 public:
  Text tags() const override;
  void setTags(const Text& tags) override;
  bool validateTags(Text& tags, Error* error = nullptr) const {
    return validateKeywords(tags, error);
  }

 protected:
  using PasswordJobAction::PasswordJobAction;
};

/// For the sites with keywords and a password for viewers.
class KeywordJobAction : public PasswordJobAction {
  TRAMO_OBJECT(KeywordJobAction)

 public:
  Text keywords() const override;
  void setKeywords(const Text& keywords) override;
  using AccountJobAction::privacyPassword;
  using AccountJobAction::setPrivacyPassword;
  using AccountJobAction::validateKeywords;

 protected:
  using PasswordJobAction::PasswordJobAction;
};

class VimeoJobAction : public TaggedJobAction, public JACaptionFiles {
  TRAMO_JOB_ACTION_OF_KIND(VimeoJobAction, dulvar::CVimeoJobAction)

 public:
  std::shared_ptr<Setting> captionsSettingForPurpose(tramo::CaptionSetPurpose purpose,
                                                     const Text& locale) const override {
    return captionsSetting(purpose, locale);
  }

  using AccountJobAction::isPasswordBasedPrivacy;
  using AccountJobAction::isPrivate;
  using AccountJobAction::privacy;
  using AccountJobAction::privacyDescription;
  using AccountJobAction::privacyList;
  using AccountJobAction::privacyPassword;
  using AccountJobAction::rememberPrivacyPassword;
  using AccountJobAction::setPrivacy;
  using AccountJobAction::setPrivacyPassword;
  using AccountJobAction::setRememberPrivacyPassword;

 protected:
  VimeoJobAction() : TaggedJobAction(dulvar::CVimeoJobAction::Kind()) {}
};

class CNNiReportJobAction : public TaggedJobAction {
  TRAMO_JOB_ACTION_OF_KIND(CNNiReportJobAction, dulvar::CCNNiReportJobAction)

 public:
 protected:
  CNNiReportJobAction() : TaggedJobAction(dulvar::CCNNiReportJobAction::Kind()) {}
};

class SinaWeiboJobAction : public PasswordJobAction,
                           public DefaultAccount<dulvar::CSinaWeiboJobAction> {
  TRAMO_JOB_ACTION_OF_KIND(SinaWeiboJobAction, dulvar::CSinaWeiboJobAction)

 public:
  using SaveLocation = dulvar::CSinaWeiboJobAction::SaveLocation;

  static bool defaultUseSystemAccount() { return account().defaultUseSystemAccount(); }
  static void setDefaultUseSystemAccount(bool uses) { account().setDefaultUseSystemAccount(uses); }
  static Text defaultSystemAccountLoginID() { return account().defaultSystemAccountLoginID(); }
  static void setDefaultSystemAccountLoginID(const Text& identifier) {
    account().setDefaultSystemAccountLoginID(identifier);
  }

  /// Whether the system account `useLoginID` takes the place of user name and password.
  bool useSystemAccount() const;
  void setUseSystemAccount(bool uses);
  // Both read as nothing when they are empty.
  std::optional<Strings> loginIDs() const;
  void setLoginIDs(const std::optional<Strings>& identifiers);
  Text useLoginID() const;
  void setUseLoginID(const Text& identifier);

  SaveLocation saveLocation() const;
  void setSaveLocation(SaveLocation location);

 protected:
  SinaWeiboJobAction() : PasswordJobAction(dulvar::CSinaWeiboJobAction::Kind()) {}
};

class YoukuJobAction : public KeywordJobAction, public DefaultAccount<dulvar::CYoukuJobAction> {
  TRAMO_JOB_ACTION_OF_KIND(YoukuJobAction, dulvar::CYoukuJobAction)

 public:
  using Category = dulvar::CYoukuJobAction::Category;
  using Copyright = dulvar::CYoukuJobAction::Copyright;

  Category category() const;
  void setCategory(Category category);
  Copyright copyright() const;
  void setCopyright(Copyright copyright);

  /// The chosen entry of `privacyList`; null when there is none.
  Value privacyDictionary() const { return choiceWithKey(privacyList(), privacy()); }
  void setPrivacyDictionary(const Value& entry);
  using AccountJobAction::isPasswordBasedPrivacy;
  using AccountJobAction::privacy;
  using AccountJobAction::privacyDescription;
  using AccountJobAction::privacyList;
  using AccountJobAction::rememberPrivacyPassword;
  using AccountJobAction::setPrivacy;
  using AccountJobAction::setRememberPrivacyPassword;

 protected:
  YoukuJobAction() : KeywordJobAction(dulvar::CYoukuJobAction::Kind()) {}
};

class TudouJobAction : public KeywordJobAction, public DefaultAccount<dulvar::CTudouJobAction> {
  TRAMO_JOB_ACTION_OF_KIND(TudouJobAction, dulvar::CTudouJobAction)

 public:
  using Privacy = dulvar::CTudouJobAction::PrivacyLevel;

  /// One list for all actions. The action that first asked for it announces a newer one.
  Value categoryList();
  /// The chosen entry of `categoryList`; null when there is none.
  Value categoryDictionary() { return choiceWithKey(categoryList(), category()); }
  void setCategoryDictionary(const Value& entry);
  uint32_t categoryValue() const;
  void setCategoryValue(uint32_t value);

  Privacy privacy() const;
  void setPrivacy(Privacy privacy);

 protected:
  TudouJobAction() : KeywordJobAction(dulvar::CTudouJobAction::Kind()) {}

 private:
  Text categoryKey() const override;
  void setCategoryKey(const Text& key) override;
};

class FacebookJobAction : public PublishingJobAction, public JACaptionFiles {
  TRAMO_JOB_ACTION_OF_KIND(FacebookJobAction, dulvar::CFacebookJobAction)

 public:
  std::shared_ptr<Setting> captionsSettingForPurpose(tramo::CaptionSetPurpose purpose,
                                                     const Text& locale) const override {
    return captionsSetting(purpose, locale);
  }

  /// Opens the support page about signing in.
  void learnMore() const;

 protected:
  FacebookJobAction() : PublishingJobAction(dulvar::CFacebookJobAction::Kind()) {}
};

}  // namespace tramoui
