#pragma once

#include <tramoui/job_actions/publishing_action.h>

namespace tramoui {

inline constexpr auto& YouTubePrivacyKey = kChoiceIdentifierKey;
inline constexpr auto& YouTubePrivacyTitle = kChoiceTitleKey;
inline constexpr auto& YouTubeCategoryIdentifierKey = kChoiceIdentifierKey;
inline constexpr auto& YouTubeCategoryTitleKey = kChoiceTitleKey;

/// An account that is signed in through the site's own authorization.
class JAWebAuthenticationUI {
 public:
  virtual ~JAWebAuthenticationUI() = default;

  virtual void signInModalForWindow(const std::shared_ptr<Window>& window,
                                    const SignInCompletion& completion) = 0;
  virtual bool signedIn() const = 0;
  virtual void signOut() = 0;
};

/// Publishes on YouTube. The library has no client for the site's authorization: a host that has
/// one overrides the operations of `JAWebAuthenticationUI`, and `webLoginURL` for the web login.
class YouTubeJobAction : public AccountJobAction,
                         public JAWebAuthenticationUI,
                         public JACaptionFiles {
  TRAMO_JOB_ACTION_OF_KIND(YouTubeJobAction, dulvar::CYouTubeJobAction)

 public:
  std::shared_ptr<Setting> captionsSettingForPurpose(tramo::CaptionSetPurpose purpose,
                                                     const Text& locale) const override {
    return captionsSetting(purpose, locale);
  }

  Text keywords() const override;
  void setKeywords(const Text& keywords) override;
  using AccountJobAction::validateKeywords;

  using AccountJobAction::privacy;
  using AccountJobAction::privacyDescription;
  using AccountJobAction::privacyList;
  using AccountJobAction::setPrivacy;
  /// Whether `privacy` hides the video from everyone else.
  bool isPersonal() const { return isPrivate(); }
  void setPersonal(bool isPersonal);

  // Only an authorized client learns the categories.
  virtual Array categories() const { return {}; }
  virtual bool isUpdatingCategories() const { return false; }
  virtual void fetchKnownCategories() {}
  virtual void fetchCategoriesIfNeeded() {}

  /// That of the host's client.
  ObjectRef authorization() const { return authorization_; }
  void setAuthorization(const ObjectRef& authorization);
  virtual void loadAuthorizationFromKeychain() {}
  virtual std::string keychainItemName() const { return ""; }
  /// Ends at once as cancelled, with an error that says why.
  void signInModalForWindow(const std::shared_ptr<Window>& window,
                            const SignInCompletion& completion) override;
  bool signedIn() const override { return false; }
  void signOut() override;

  // No password is ever enough.
  bool validateUsernamePassword(Error* /*error*/ = nullptr) override { return false; }
  bool setAndValidateUsername(const std::string& username, const std::string& password,
                              Error* error = nullptr) override;
  void validateUsernamePasswordIfNeeded(const std::shared_ptr<Window>& window,
                                        const SignInCompletion& completion) override;
  /// In the key window, with a token manager of its own.
  void handleWebLogin(const SignInCloseHandler& handler) override;

 protected:
  YouTubeJobAction() : AccountJobAction(dulvar::CYouTubeJobAction::Kind()) {}

 private:
  Text categoryKey() const override;
  void setCategoryKey(const Text& key) override;

  ObjectRef authorization_;
};

}  // namespace tramoui
