#include <tramoui/job_actions/site_actions.h>

namespace tramoui {

using namespace platform;

namespace {

using Account = dulvar::CAccountAction;
using SinaWeibo = dulvar::CSinaWeiboJobAction;
using Youku = dulvar::CYoukuJobAction;
using Tudou = dulvar::CTudouJobAction;
using Text = JAOptional::Text;

constexpr char kFacebookSupportPage[] = "https://support.velnor.example/korvid/facebook-sign-in";

// The privacy of a site that has a list of choices, one of which is a password.
template <class Action>
ClassBuilder<Action> withPrivacyList(ClassBuilder<Action> table) {
  return table.property("privacyList", &Action::privacyList)
      .property("privacy", &Action::privacy, &Action::setPrivacy)
      .property("privacyDescription", &Action::privacyDescription)
      .property("isPasswordBasedPrivacy", &Action::isPasswordBasedPrivacy)
      .property("rememberPrivacyPassword", &Action::rememberPrivacyPassword,
                &Action::setRememberPrivacyPassword);
}

}  // namespace

const Class& TaggedJobAction::classInfo() {
  static const Class info = describe<Self, PasswordJobAction>("TaggedJobAction")
                                .property("tags", &Self::tags, &Self::setTags)
                                .validator("tags", &Self::validateTags);
  return info;
}

Text TaggedJobAction::tags() const {
  return stored(&Account::keywords);
}

void TaggedJobAction::setTags(const Text& tags) {
  store("tags", &Account::keywords, tags);
}

const Class& KeywordJobAction::classInfo() {
  static const Class info =
      describe<Self, PasswordJobAction>("KeywordJobAction")
          .property("keywords", &Self::keywords, &Self::setKeywords)
          .property("privacyPassword", &Self::privacyPassword, &Self::setPrivacyPassword)
          .validator("keywords", &Self::validateKeywords);
  return info;
}

Text KeywordJobAction::keywords() const {
  return stored(&Account::keywords);
}

void KeywordJobAction::setKeywords(const Text& keywords) {
  store("keywords", &Account::keywords, keywords);
}

const Class& VimeoJobAction::classInfo() {
  static const Class info =
      withPrivacyList(describe<Self, TaggedJobAction>("VimeoJobAction"))
          .property("isPrivate", &Self::isPrivate)
          .property("privacyPassword", &Self::privacyPassword, &Self::setPrivacyPassword)
          .affectedBy("isPrivate", {"privacy"})
          .mutableKeys({"username", "password", "title", "description", "privacy",
                        "privacyPassword", "tags"});
  return info;
}

const Class& CNNiReportJobAction::classInfo() {
  static const Class info =
      describe<Self, TaggedJobAction>("CNNiReportJobAction")
          .mutableKeys({"username", "password", "title", "description", "tags"});
  return info;
}

const Class& SinaWeiboJobAction::classInfo() {
  static const Class info =
      describe<Self, PasswordJobAction>("SinaWeiboJobAction")
          .property("useSystemAccount", &Self::useSystemAccount, &Self::setUseSystemAccount)
          .property("loginIDs", &Self::loginIDs, &Self::setLoginIDs)
          .property("useLoginID", &Self::useLoginID, &Self::setUseLoginID)
          .property("saveLocation", &Self::saveLocation, &Self::setSaveLocation);
  return info;
}

bool SinaWeiboJobAction::useSystemAccount() const {
  return stored(&SinaWeibo::useSystemAccount);
}

void SinaWeiboJobAction::setUseSystemAccount(bool uses) {
  store("useSystemAccount", &SinaWeibo::useSystemAccount, uses);
}

std::optional<Strings> SinaWeiboJobAction::loginIDs() const {
  Strings identifiers = stored(&SinaWeibo::loginIDs);
  return identifiers.empty() ? std::nullopt : std::optional(std::move(identifiers));
}

void SinaWeiboJobAction::setLoginIDs(const std::optional<Strings>& identifiers) {
  store("loginIDs", &SinaWeibo::loginIDs, identifiers.value_or(Strings()));
}

Text SinaWeiboJobAction::useLoginID() const {
  const Text identifier = stored(&SinaWeibo::useLoginID);
  return identifier == "" ? std::nullopt : identifier;
}

void SinaWeiboJobAction::setUseLoginID(const Text& identifier) {
  store("useLoginID", &SinaWeibo::useLoginID, identifier);
}

SinaWeiboJobAction::SaveLocation SinaWeiboJobAction::saveLocation() const {
  return stored(&SinaWeibo::saveLocation);
}

void SinaWeiboJobAction::setSaveLocation(SaveLocation location) {
  store("saveLocation", &SinaWeibo::saveLocation, location);
}

const Class& YoukuJobAction::classInfo() {
  static const Class info =
      withPrivacyList(describe<Self, KeywordJobAction>("YoukuJobAction"))
          .property("category", &Self::category, &Self::setCategory)
          .property("copyright", &Self::copyright, &Self::setCopyright)
          .property("privacyDictionary", &Self::privacyDictionary, &Self::setPrivacyDictionary)
          .affectedBy({"privacyDictionary", "isPasswordBasedPrivacy"}, {"privacy"})
          .mutableKeys({"username", "password", "title", "description", "category", "keywords",
                        "privacy", "privacyPassword", "copyright"});
  return info;
}

YoukuJobAction::Category YoukuJobAction::category() const {
  return stored(&Youku::category);
}

void YoukuJobAction::setCategory(Category category) {
  store("category", &Youku::category, category);
}

YoukuJobAction::Copyright YoukuJobAction::copyright() const {
  return stored(&Youku::copyright);
}

void YoukuJobAction::setCopyright(Copyright copyright) {
  store("copyright", &Youku::copyright, copyright);
}

void YoukuJobAction::setPrivacyDictionary(const Value& entry) {
  setPrivacy(entry[YoukuPrivacyIdentifierKey].as<Text>());
}

const Class& TudouJobAction::classInfo() {
  static const Class info =
      describe<Self, KeywordJobAction>("TudouJobAction")
          .property("categoryList", &Self::categoryList)
          .property("category", &Self::category, &Self::setCategory)
          .property("categoryDictionary", &Self::categoryDictionary, &Self::setCategoryDictionary)
          .property("categoryValue", &Self::categoryValue, &Self::setCategoryValue)
          .property("privacy", &Self::privacy, &Self::setPrivacy)
          .affectedBy("categoryDictionary", {"category", "categoryList"})
          .affectedBy("category", {"categoryValue"})
          .affectedBy("categoryValue", {"category"})
          .mutableKeys({"username", "password", "title", "description", "category", "keywords",
                        "privacy", "privacyPassword"});
  return info;
}

Value TudouJobAction::categoryList() {
  const auto didRefresh = [weak = weakly(this)] {
    std::optional<ScopedChange> change;
    if (const auto self = weak.lock()) change.emplace(*self, "categoryList");
    dropChoiceList(Tudou::Kind());
  };
  return choiceList([&] { return engine<Tudou>()->getCategoryList(didRefresh); });
}

Text TudouJobAction::categoryKey() const {
  return stored(&Tudou::category, {}, "category");
}

void TudouJobAction::setCategoryKey(const Text& key) {
  store("category", &Tudou::category, key, "setCategory");
}

void TudouJobAction::setCategoryDictionary(const Value& entry) {
  setCategory(entry[TudouCategoryIdentifierKey].as<Text>());
}

uint32_t TudouJobAction::categoryValue() const {
  return stored(&Tudou::categoryValue, 0U);
}

void TudouJobAction::setCategoryValue(uint32_t value) {
  store("categoryValue", &Tudou::setCategoryValue, value);
}

TudouJobAction::Privacy TudouJobAction::privacy() const {
  return stored(&Tudou::privacyLevel);
}

void TudouJobAction::setPrivacy(Privacy privacy) {
  store("privacy", &Tudou::privacyLevel, privacy);
}

const Class& FacebookJobAction::classInfo() {
  static const Class info = describe<Self, PublishingJobAction>("FacebookJobAction");
  return info;
}

void FacebookJobAction::learnMore() const {
  HostServices::shared().get<Workspace>()->openURL(kFacebookSupportPage);
}

}  // namespace tramoui
