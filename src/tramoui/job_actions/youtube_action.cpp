#include <tramoui/job_actions/auth_token_manager.h>
#include <tramoui/job_actions/youtube_action.h>

namespace tramoui {

using namespace platform;

namespace {

using YouTube = dulvar::CYouTubeJobAction;
using Text = JAOptional::Text;

}  // namespace

const Class& YouTubeJobAction::classInfo() {
  static const Class info =
      describe<Self, AccountJobAction>("YouTubeJobAction")
          .property("category", &Self::category, &Self::setCategory)
          .property("keywords", &Self::keywords, &Self::setKeywords)
          .property("privacyList", &Self::privacyList)
          .property("privacy", &Self::privacy, &Self::setPrivacy)
          .property("privacyDescription", &Self::privacyDescription)
          .property("isPersonal", &Self::isPersonal, &Self::setPersonal)
          .property("categories", &Self::categories)
          .property("isUpdatingCategories", &Self::isUpdatingCategories)
          .property("authorization", &Self::authorization, &Self::setAuthorization)
          .property("signedIn", &Self::signedIn)
          .validator("keywords", &Self::validateKeywords)
          .affectedBy("isPersonal", {"privacy"})
          .affectedBy("privacy", {"isPersonal"})
          .mutableKeys({"username", "title", "description", "category", "privacy", "keywords"});
  return info;
}

Text YouTubeJobAction::categoryKey() const {
  return stored(&YouTube::category, {}, "category");
}

void YouTubeJobAction::setCategoryKey(const Text& key) {
  store("category", &YouTube::category, key, "setCategory");
}

Text YouTubeJobAction::keywords() const {
  return stored(&YouTube::keywords);
}

void YouTubeJobAction::setKeywords(const Text& keywords) {
  store("keywords", &YouTube::keywords, keywords);
}

void YouTubeJobAction::setPersonal(bool isPersonal) {
  store("isPersonal", &YouTube::setIsPrivate, isPersonal);
}

void YouTubeJobAction::setAuthorization(const ObjectRef& authorization) {
  assign("authorization", authorization_, authorization);
}

void YouTubeJobAction::signInModalForWindow(const std::shared_ptr<Window>&,
                                            const SignInCompletion& completion) {
  if (!completion) return;
  completion(true,
             {kPlatformErrorDomain, PlatformError::General, localizedString("SiteUnavailableMsg")});
}

void YouTubeJobAction::signOut() {
  if (authorization_) setUsername(std::nullopt);
}

bool YouTubeJobAction::setAndValidateUsername(const std::string& username, const std::string&,
                                              Error*) {
  setUsername(username);
  return false;
}

void YouTubeJobAction::validateUsernamePasswordIfNeeded(const std::shared_ptr<Window>& window,
                                                        const SignInCompletion& completion) {
  signInModalForWindow(window, completion);
}

void YouTubeJobAction::handleWebLogin(const SignInCloseHandler& handler) {
  const auto didEnd = [handler](bool isCancelled) {
    if (handler) handler(isCancelled ? SignInCloseCode::Cancelled : SignInCloseCode::SignedIn);
  };
  const auto url = webLoginURL();
  if (!url) return didEnd(true);
  GoogleAuthTokenManager::init()->displayGoogleWebLoginAlertInWindow(
      PanelPresenter::shared()->keyWindow(), *url, didEnd);
}

}  // namespace tramoui
