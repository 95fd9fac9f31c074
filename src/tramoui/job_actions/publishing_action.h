#pragma once

#include <tramoui/engine/dulvar/actions/publishing_actions.h>
#include <tramoui/job_actions/caption_files.h>
#include <tramoui/job_actions/job_action.h>
#include <tramoui/platform/image.h>

/// What the actions that publish on a site share; site_actions.h has the actions themselves.
namespace tramoui {

/// The entries of a choice list are dictionaries with these two keys.
inline constexpr char kChoiceIdentifierKey[] = "key";
inline constexpr char kChoiceTitleKey[] = "title";

/// Publishes the job's video. The sites differ by one table, in publishing_action.cpp.
class PublishingJobAction : public JobAction {
  TRAMO_OBJECT(PublishingJobAction)

 public:
  /// Null for a site without one.
  std::shared_ptr<Image> actionIcon() const;

 protected:
  struct Site;

  explicit PublishingJobAction(std::string_view kind);

  /// Empty, and so a failure when it is used, unless the engine action is of this class's kind.
  template <class Engine = dulvar::CAccountAction>
  CSharedObjectRef<Engine> engine() const {
    return isOfOwnKind() ? engineRef<Engine>() : nullptr;
  }

  /// `stored` and `store` fail, too, over an engine action of another kind.
  ustrel::IXMLObject* storedObject() const override;

  /// It may choose SRT, iTT or SCC.
  std::shared_ptr<Setting> captionsSetting(tramo::CaptionSetPurpose purpose,
                                           const Text& locale) const;

  const Site& site_;

 private:
  bool isOfOwnKind() const;
};

/// Publishes with an account. Its protected members are made public by the sites that have them.
class AccountJobAction : public PublishingJobAction {
  TRAMO_OBJECT(AccountJobAction)

 public:
  Text username() const override;
  /// One that is not empty also becomes the site's default.
  void setUsername(const Text& name) override;
  Text title() const override;
  void setTitle(const Text& title) override;
  /// That of the video, in place of the object's.
  std::string description() const override { return videoDescription().value_or(""); }
  Text videoDescription() const;
  void setDescription(const Text& description) override;

 protected:
  using PublishingJobAction::PublishingJobAction;

  /// Cuts the text to what the site takes and puts single commas between its words. Never refuses.
  bool validateKeywords(Text& keywords, Error* error = nullptr) const;

  /// One list for all actions of the site; null after a failure of the engine.
  Value privacyList() const;
  Text privacy() const;
  void setPrivacy(const Text& key);
  Text privacyDescription() const;
  bool isPrivate() const;
  bool isPasswordBasedPrivacy() const;
  /// What a viewer must know. Like the account's password, it is never written to a file.
  Text privacyPassword() const;
  void setPrivacyPassword(const Text& password);
  bool rememberPrivacyPassword() const;
  void setRememberPrivacyPassword(bool remembers);

  /// The site's one list of choices, which `ask` fills when it is null.
  Value choiceList(const std::function<dulvar::Choices()>& ask,
                   const char* operation = __builtin_FUNCTION()) const;
  static void dropChoiceList(std::string_view kind);
  /// Null when no entry has that key.
  static Value choiceWithKey(const Value& list, const Text& key);
};

/// Signs in with a user name and a password.
class PasswordJobAction : public AccountJobAction {
  TRAMO_OBJECT(PasswordJobAction)

 public:
  /// Files and archives only name the keychain item that has it. It becomes the site's default when
  /// it is set or, on purpose for Sina Weibo and Tudou, when it is read.
  Text password() const override;
  void setPassword(const Text& password) override;

  /// On purpose, a failure of the engine passes.
  bool validateUsernamePassword(Error* error = nullptr) override;
  bool setAndValidateUsername(const std::string& username, const std::string& password,
                              Error* error = nullptr) override;
  /// Shows the sign-in sheet on `window` when the check fails.
  void validateUsernamePasswordIfNeeded(const std::shared_ptr<Window>& window,
                                        const SignInCompletion& completion) override;

 protected:
  using AccountJobAction::AccountJobAction;
};

/// The account with which new actions of the engine class's kind start.
template <class Engine>
class DefaultAccount {
 public:
  using Name = std::optional<std::string>;

  static Name defaultUserName() { return account().defaultUsername(); }
  static void setDefaultUserName(const Name& name) { account().setDefaultUsername(name); }
  static Name defaultPassword() { return account().defaultPassword(); }
  static void setDefaultPassword(const Name& password) { account().setDefaultPassword(password); }

 protected:
  static dulvar::CDefaultAccount account() { return dulvar::CDefaultAccount(Engine::Kind()); }
};

}  // namespace tramoui
