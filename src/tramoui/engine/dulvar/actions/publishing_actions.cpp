#include <algorithm>

#include <tramoui/engine/dulvar/actions/findings.h>
#include <tramoui/engine/dulvar/actions/publishing_actions.h>
#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/platform/run_loop.h>

namespace dulvar {
namespace {

using platform::KeychainItem;
using platform::localizedString;
using ustrel::CFieldTable;
using ustrel::fieldsOf;
using ustrel::IXMLObject;
using ustrel::XMLElement;
using Audience = CAccountAction::Audience;
using Privacy = CAccountAction::Privacy;

constexpr Privacy kOnlyMe{"private", "PrivacyOnlyMe", Audience::Few};
constexpr Privacy kEveryone{"public", "PrivacyEveryone", Audience::Everyone};
constexpr Privacy kContacts{"contacts", "PrivacyContacts", Audience::Few};
constexpr Privacy kUnlisted{"unlisted", "PrivacyUnlisted", Audience::Everyone};
constexpr Privacy kByPassword{"password", "PrivacyPassword", Audience::WhoKnowsThePassword};

constexpr Privacy kPrivaciesWithPassword[] = {kOnlyMe, kEveryone, kContacts, kByPassword};
constexpr Privacy kPrivaciesWithLink[] = {kOnlyMe, kEveryone, kUnlisted};

std::shared_ptr<SiteAccounts> sites() {
  return platform::HostServices::shared().get<SiteAccounts>();
}

template <CKeychainSecret CAccountAction::*secret, KeychainItem (CAccountAction::*item)() const>
CFieldTable::Field secretField(std::string_view name) {
  CFieldTable::Field field{name, false};
  field.write = [](const CFieldTable::Field& self, const void* object, XMLElement& owner,
                   ustrel::XMLForm form) {
    const auto* action = static_cast<const CAccountAction*>(static_cast<const IXMLObject*>(object));
    XMLElement element(self.name);
    (action->*secret).write(element, (action->*item)(), form);
    if (!element.attributes().empty()) owner.addChild(std::move(element));
  };
  field.read = [](const CFieldTable::Field& self, void* object, const XMLElement& owner) {
    auto* action = static_cast<CAccountAction*>(static_cast<IXMLObject*>(object));
    (action->*secret).read(owner.child(self.name));
  };
  return field;
}

// Until the site says otherwise. A category's identifier is its place in the list.
Choices& tudouCategories() {
  static Choices& categories = *new Choices([] {
    Choices choices;
    for (const char* key :
         {"CategoryOther", "CategoryEntertainment", "CategoryFilm", "CategoryMusic",
          "CategorySports", "CategoryEducation", "CategoryTravel"}) {
      choices.emplace_back(std::to_string(choices.size()), localizedString(key));
    }
    return choices;
  }());
  return categories;
}

}  // namespace

platform::Value CPublishingAction::userAgreementInfo() const {
  return platform::Dictionary{{"site", kind()},
                              {"message", platform::localizedFormat("SiteAgreementMsg", name())}};
}

const CFieldTable& CAccountAction::fields() {
  static const CFieldTable table = [] {
    auto action = fieldsOf<Self, CJobAction>();
    action.field("username", &Self::username)
        .field("title", &Self::title)
        .field("description", &Self::description)
        .field("keywords", &Self::keywords)
        .field("privacy", &Self::privacy)
        .field("privacyID", &Self::privacyID_)
        .field("remembersViewerSecret", &Self::rememberPrivacyPassword);
    action.fields.push_back(secretField<&Self::password_, &Self::passwordItem>("accountSecret"));
    action.fields.push_back(
        secretField<&Self::privacyPassword_, &Self::privacyPasswordItem>("viewerSecret"));
    return action;
  }();
  return table;
}

void CAccountAction::takeDefaults() {
  username = defaultAccount().defaultUsername();
  if (username) setPassword(defaultAccount().defaultPassword());
  if (!privacies().empty()) privacy = privacies().front().key;
}

void CAccountAction::stripIdentity() {
  username.reset();
  password_ = {};
  privacyPassword_ = {};
  privacyID_.reset();
}

KeychainItem CAccountAction::passwordItem() const {
  return {std::string(kind()), username.value_or("").empty() ? "unnamed" : *username};
}

KeychainItem CAccountAction::privacyPasswordItem() const {
  return {std::string(kind()) + ".privacy", privacyID_.value_or("unnamed")};
}

CStringRef CAccountAction::password() const {
  return password_.value(passwordItem().server);
}

CStringRef CAccountAction::privacyPassword() const {
  return privacyPassword_.value(privacyPasswordItem().server);
}

void CAccountAction::setPrivacyPassword(CStringRef password) {
  if (password && !privacyID_) privacyID_ = platform::makeUUID();
  privacyPassword_.setValue(std::move(password));
}

bool CAccountAction::validateUsernamePassword(CStringRef& message) const {
  const std::string secret = password().value_or("");
  if (!hasAccount() || secret.empty()) {
    message = localizedString("AccountIncompleteMsg");
    return false;
  }
  const auto verdict = sites()->checkAccount(kind(), username.value_or(""), secret);
  message = verdict ? verdict->message : localizedString("SiteUnavailableMsg");
  return verdict && verdict->isAccepted;
}

Choices CAccountAction::getPrivacyList() const {
  Choices choices;
  for (const Privacy& choice : privacies()) {
    choices.emplace_back(choice.key, localizedString(std::string(choice.messageKey) + "Title"));
  }
  return choices;
}

const Privacy* CAccountAction::chosenPrivacy() const {
  for (const Privacy& choice : privacies()) {
    if (choice.key == privacy) return &choice;
  }
  return nullptr;
}

CStringRef CAccountAction::privacyDescription() const {
  const Privacy* chosen = chosenPrivacy();
  if (!chosen) return std::nullopt;
  return localizedString(std::string(chosen->messageKey) + "Description");
}

Audience CAccountAction::audience() const {
  const Privacy* chosen = chosenPrivacy();
  return chosen ? chosen->audience : Audience::Everyone;
}

void CAccountAction::setIsPrivate(bool becomesPrivate) {
  if (becomesPrivate != isPrivate()) privacy = (becomesPrivate ? kOnlyMe : kEveryone).key;
}

void CAccountAction::check(const IJobRequest&, Errors& findings) {
  // Only a warning, since the user is asked to sign in when the batch is submitted.
  if (!hasAccount()) findings.push_back(finding(Finding::NoAccount, "NoAccountMsg", name()));
  if (!privacies().empty() && !chosenPrivacy()) {
    findings.push_back(finding(Finding::UnknownPrivacy, "PrivacyUnknownMsg", name()));
  }
  if (isPasswordBasedPrivacy() && privacyPassword().value_or("").empty()) {
    findings.push_back(finding(Finding::NoPrivacyPassword, "NoPrivacyPasswordMsg"));
  }
}

const CFieldTable& CFacebookJobAction::fields() {
  static const CFieldTable table = fieldsOf<Self, CJobAction>();
  return table;
}

const CFieldTable& CCNNiReportJobAction::fields() {
  static const CFieldTable table = fieldsOf<Self, CAccountAction>();
  return table;
}

const CFieldTable& CVimeoJobAction::fields() {
  static const CFieldTable table = fieldsOf<Self, CAccountAction>();
  return table;
}

std::span<const Privacy> CVimeoJobAction::privacies() const {
  return kPrivaciesWithPassword;
}

const CFieldTable& CYouTubeJobAction::fields() {
  static const CFieldTable table =
      fieldsOf<Self, CAccountAction>().field("category", &Self::category);
  return table;
}

std::span<const Privacy> CYouTubeJobAction::privacies() const {
  return kPrivaciesWithLink;
}

const CFieldTable& CSinaWeiboJobAction::fields() {
  static const CFieldTable table = fieldsOf<Self, CAccountAction>()
                                       .field("useSystemAccount", &Self::useSystemAccount)
                                       .field("loginID", &Self::loginIDs)
                                       .field("useLoginID", &Self::useLoginID)
                                       .field("saveLocation", &Self::saveLocation);
  return table;
}

void CSinaWeiboJobAction::takeDefaults() {
  CAccountAction::takeDefaults();
  useSystemAccount = defaultAccount().defaultUseSystemAccount();
  useLoginID = defaultAccount().defaultSystemAccountLoginID();
}

void CSinaWeiboJobAction::stripIdentity() {
  CAccountAction::stripIdentity();
  loginIDs.clear();
  useLoginID.reset();
}

bool CSinaWeiboJobAction::hasAccount() const {
  return useSystemAccount ? !useLoginID.value_or("").empty() : CAccountAction::hasAccount();
}

const CFieldTable& CYoukuJobAction::fields() {
  static const CFieldTable table = fieldsOf<Self, CAccountAction>()
                                       .field("category", &Self::category)
                                       .field("copyright", &Self::copyright);
  return table;
}

std::span<const Privacy> CYoukuJobAction::privacies() const {
  return kPrivaciesWithPassword;
}

const CFieldTable& CTudouJobAction::fields() {
  static const CFieldTable table = fieldsOf<Self, CAccountAction>()
                                       .field("category", &Self::category)
                                       .field("privacyLevel", &Self::privacyLevel);
  return table;
}

Choices CTudouJobAction::getCategoryList(const std::function<void()>& didRefresh) const {
  sites()->fetchCategories(Kind(), [didRefresh](Choices fetched) {
    platform::RunLoop::main().post([didRefresh, fetched = std::move(fetched)] {
      if (fetched.empty() || fetched == tudouCategories()) return;
      tudouCategories() = fetched;
      didRefresh();
    });
  });
  return tudouCategories();
}

uint32_t CTudouJobAction::categoryValue() const {
  return platform::saturate<uint32_t>(platform::parseUnsigned(category.value_or("")).value_or(0));
}

Audience CTudouJobAction::audience() const {
  if (privacyLevel == PrivacyLevel::Password) return Audience::WhoKnowsThePassword;
  return privacyLevel == PrivacyLevel::Public ? Audience::Everyone : Audience::Few;
}

}  // namespace dulvar
