#include <algorithm>

#include <tramoui/engine/tramo/core_settings.h>
#include <tramoui/engine/tramo/encoders/caption_file_settings.h>
#include <tramoui/job_actions/keywords.h>
#include <tramoui/job_actions/publishing_action.h>
#include <tramoui/job_actions/resource_image.h>
#include <tramoui/job_actions/web_authentication_panel.h>
#include <tramoui/settings/setting.h>

namespace tramoui {

using namespace platform;

namespace {

using Account = dulvar::CAccountAction;
using Text = JAOptional::Text;

enum class PasswordBecomesDefault { WhenSet, WhenRead };

bool hasText(const Text& text) {
  return text && !text->empty();
}

Value& choiceListOf(std::string_view kind) {
  static auto& lists = *new std::map<std::string_view, Value>;
  return lists[kind];
}

}  // namespace

struct PublishingJobAction::Site {
  static const Site& ofKind(std::string_view kind);

  std::string_view kind;
  const char* icon = nullptr;
  bool checksAccount = false;
  PasswordBecomesDefault passwordBecomesDefault = PasswordBecomesDefault::WhenSet;
  /// In UTF-16 units.
  std::optional<size_t> maxKeywordsLength = 120;
  bool takesCaptionFormatting = true;
};

const PublishingJobAction::Site& PublishingJobAction::Site::ofKind(std::string_view kind) {
  static constexpr Site kSites[] = {
      {.kind = dulvar::CVimeoJobAction::Kind(),
       .icon = "KR_Icon_ShareDestination_Vimeo_LightBackground",
       .checksAccount = true},
      {.kind = dulvar::CCNNiReportJobAction::Kind(),
       .icon = "KR_Icon_ShareDestination_CNNiReport_LightBackground"},
      {.kind = dulvar::CSinaWeiboJobAction::Kind(),
       .passwordBecomesDefault = PasswordBecomesDefault::WhenRead},
      {.kind = dulvar::CYoukuJobAction::Kind(),
       .icon = "KR_Icon_ShareDestination_Youku_LightBackground",
       .checksAccount = true},
      {.kind = dulvar::CTudouJobAction::Kind(),
       .icon = "KR_Icon_ShareDestination_Tudou_LightBackground",
       .checksAccount = true,
       .passwordBecomesDefault = PasswordBecomesDefault::WhenRead},
      {.kind = dulvar::CFacebookJobAction::Kind(),
       .icon = "KR_Icon_ShareDestination_Facebook_LightBackground"},
      {.kind = dulvar::CYouTubeJobAction::Kind(),
       .icon = "KR_Icon_ShareDestination_YouTube_LightBackground",
       .maxKeywordsLength = std::nullopt,
       .takesCaptionFormatting = false},
  };
  const Site* site = std::ranges::find(kSites, kind, &Site::kind);
  requireParameter(site != std::end(kSites), "the kind is that of a site");
  return *site;
}

const Class& PublishingJobAction::classInfo() {
  static const Class info =
      describe<Self, JobAction>("PublishingJobAction").property("actionIcon", &Self::actionIcon);
  return info;
}

PublishingJobAction::PublishingJobAction(std::string_view kind) : site_(Site::ofKind(kind)) {}

ustrel::IXMLObject* PublishingJobAction::storedObject() const {
  return isOfOwnKind() ? JobAction::storedObject() : nullptr;
}

bool PublishingJobAction::isOfOwnKind() const {
  const dulvar::IJobAction* action = jobActionRef().get();
  return action && action->kind() == site_.kind;
}

std::shared_ptr<Image> PublishingJobAction::actionIcon() const {
  return site_.icon ? imageResource(site_.icon) : nullptr;
}

std::shared_ptr<Setting> PublishingJobAction::captionsSetting(tramo::CaptionSetPurpose purpose,
                                                              const Text& locale) const {
  using Format = tramo::CaptionSetFormat;
  return guarded({this, "captionsSettingForPurpose"}, {}, [&] {
    auto setting = Setting::captionsSettingForPurpose(purpose, Format::None, locale);
    const auto file = setting->coreSettingsRef()->encoder().as<tramo::CCaptionFileSettings>();
    for (const Format format :
         {Format::SubRip, Format::SonvexTimedText, Format::ScenaristClosedCaption}) {
      file->setAutoAllows(format, true);
    }
    if (!site_.takesCaptionFormatting) file->includesFormatting = false;
    return setting;
  });
}

const Class& AccountJobAction::classInfo() {
  static const Class info =
      describe<Self, PublishingJobAction>("AccountJobAction")
          .property("username", &Self::username, &Self::setUsername)
          .property("title", &Self::title, &Self::setTitle)
          .property("description", &Self::videoDescription, &Self::setDescription);
  return info;
}

Text AccountJobAction::username() const {
  return stored(&Account::username);
}

void AccountJobAction::setUsername(const Text& name) {
  const auto change = changing("username");
  guarded(this, [&] {
    engine()->username = name;
    if (hasText(name)) engine()->defaultAccount().setDefaultUsername(name);
  });
}

Text AccountJobAction::title() const {
  return stored(&Account::title);
}

void AccountJobAction::setTitle(const Text& title) {
  store("title", &Account::title, title);
}

Text AccountJobAction::videoDescription() const {
  return stored(&Account::description);
}

void AccountJobAction::setDescription(const Text& description) {
  store("description", &Account::description, description);
}

bool AccountJobAction::validateKeywords(Text& keywords, Error*) const {
  if (!keywords) return true;
  const auto limit = site_.maxKeywordsLength;
  keywords = normalizedKeywords(limit ? utf16Substring(*keywords, {0, *limit}) : *keywords);
  return true;
}

Value AccountJobAction::choiceList(const std::function<dulvar::Choices()>& ask,
                                   const char* operation) const {
  Value& list = choiceListOf(site_.kind);
  if (!list.isNull()) return list;
  guarded({this, operation}, [&] {
    Array entries;
    for (const auto& [key, title] : ask()) {
      entries.emplace_back(Dictionary{{kChoiceIdentifierKey, key}, {kChoiceTitleKey, title}});
    }
    list = std::move(entries);
  });
  return list;
}

void AccountJobAction::dropChoiceList(std::string_view kind) {
  choiceListOf(kind) = {};
}

Value AccountJobAction::choiceWithKey(const Value& list, const Text& key) {
  for (const Value& entry : list.as<Array>()) {
    if (entry[kChoiceIdentifierKey] == key) return entry;
  }
  return {};
}

Value AccountJobAction::privacyList() const {
  return choiceList([&] { return engine()->getPrivacyList(); });
}

Text AccountJobAction::privacy() const {
  return stored(&Account::privacy);
}

void AccountJobAction::setPrivacy(const Text& key) {
  store("privacy", &Account::privacy, key);
}

Text AccountJobAction::privacyDescription() const {
  return stored(&Account::privacyDescription);
}

bool AccountJobAction::isPrivate() const {
  return stored(&Account::isPrivate, false);
}

bool AccountJobAction::isPasswordBasedPrivacy() const {
  return stored(&Account::isPasswordBasedPrivacy, false);
}

Text AccountJobAction::privacyPassword() const {
  return stored(&Account::privacyPassword);
}

void AccountJobAction::setPrivacyPassword(const Text& password) {
  store("privacyPassword", &Account::setPrivacyPassword, password);
}

bool AccountJobAction::rememberPrivacyPassword() const {
  return stored(&Account::rememberPrivacyPassword);
}

void AccountJobAction::setRememberPrivacyPassword(bool remembers) {
  store("rememberPrivacyPassword", &Account::rememberPrivacyPassword, remembers);
}

const Class& PasswordJobAction::classInfo() {
  static const Class info = describe<Self, AccountJobAction>("PasswordJobAction")
                                .property("password", &Self::password, &Self::setPassword);
  return info;
}

Text PasswordJobAction::password() const {
  return guarded(this, {}, [&] {
    Text password = engine()->password();
    if (hasText(password) && site_.passwordBecomesDefault == PasswordBecomesDefault::WhenRead) {
      engine()->defaultAccount().setDefaultPassword(password);
    }
    return password;
  });
}

void PasswordJobAction::setPassword(const Text& password) {
  const auto change = changing("password");
  guarded(this, [&] {
    engine()->setPassword(password);
    if (hasText(password) && site_.passwordBecomesDefault == PasswordBecomesDefault::WhenSet) {
      engine()->defaultAccount().setDefaultPassword(password);
    }
  });
}

bool PasswordJobAction::validateUsernamePassword(Error* error) {
  if (!site_.checksAccount) return true;
  Text message;
  if (guarded(this, true, [&] { return engine()->validateUsernamePassword(message); })) return true;
  Dictionary userInfo;
  if (message) userInfo[kDescriptionKey] = *message;
  return fail(error, {kPlatformErrorDomain, PlatformError::General, std::move(userInfo)});
}

bool PasswordJobAction::setAndValidateUsername(const std::string& username,
                                               const std::string& password, Error* error) {
  setUsername(username);
  setPassword(password);
  return validateUsernamePassword(error);
}

void PasswordJobAction::validateUsernamePasswordIfNeeded(const std::shared_ptr<Window>& window,
                                                         const SignInCompletion& completion) {
  if (validateUsernamePassword()) {
    return JobAction::validateUsernamePasswordIfNeeded(window, completion);
  }
  const auto panel = JAWebAuthenticationPanel::webAuthenticationPanel(retain(this));
  panel->setTitle(name());
  panel->setUserName(username());
  panel->setPassword(password());
  panel->setError("");
  panel->setIcon(actionIcon());
  panel->beginSheetModalForWindow(window, [completion](SignInCloseCode code) {
    if (completion) completion(code == SignInCloseCode::Cancelled, {});
  });
}

}  // namespace tramoui
