#pragma once

#include <span>

#include <tramoui/engine/dulvar/actions/keychain_secret.h>
#include <tramoui/engine/dulvar/actions/site_accounts.h>
#include <tramoui/engine/dulvar/job_action.h>

namespace dulvar {

/// Publishes the job's video on a site.
class CPublishingAction : public CJobAction {
 public:
  bool requiresVideo() const override { return true; }
  platform::Value userAgreementInfo() const override;
};

/// Publishes with an account of its own, and with what the site shows about the video.
class CAccountAction : public CPublishingAction {
  TRAMO_XML_OBJECT(CAccountAction)

 public:
  enum class Audience { Everyone, Few, WhoKnowsThePassword };

  struct Privacy {
    std::string_view key;
    /// Its title and its description are the texts of this with "Title" and "Description" added.
    std::string_view messageKey;
    Audience audience;
  };

  void takeDefaults() override;
  void stripIdentity() override;
  CDefaultAccount defaultAccount() const { return CDefaultAccount(kind()); }

  CStringRef password() const;
  void setPassword(CStringRef password) { password_.setValue(std::move(password)); }
  /// Asks the site. A refusal may come with a `message`.
  bool validateUsernamePassword(CStringRef& message) const;

  Choices getPrivacyList() const;
  /// Nothing when `privacy` is not in the list.
  CStringRef privacyDescription() const;
  bool isPrivate() const { return audience() != Audience::Everyone; }
  /// Chooses the first privacy that fits, unless the present one does.
  void setIsPrivate(bool isPrivate);
  bool isPasswordBasedPrivacy() const { return audience() == Audience::WhoKnowsThePassword; }
  /// What a viewer must know to watch the video.
  CStringRef privacyPassword() const;
  void setPrivacyPassword(CStringRef password);

  CStringRef username;
  CStringRef title;
  CStringRef description;
  /// Between commas.
  CStringRef keywords;
  CStringRef privacy;
  bool rememberPrivacyPassword = false;

 protected:
  /// A new action has the first, which shows the video to nobody else.
  virtual std::span<const Privacy> privacies() const { return {}; }
  virtual Audience audience() const;
  virtual bool hasAccount() const { return !username.value_or("").empty(); }
  void check(const IJobRequest& job, Errors& findings) override;

 private:
  const Privacy* chosenPrivacy() const;
  platform::KeychainItem passwordItem() const;
  platform::KeychainItem privacyPasswordItem() const;

  CKeychainSecret password_;
  CKeychainSecret privacyPassword_;
  CStringRef privacyID_;  // Keeps this video's password apart from those of others.
};

class CFacebookJobAction : public CPublishingAction {
  TRAMO_ACTION_KIND(CFacebookJobAction, "facebook", "FacebookJobActionName")

 public:
  bool requiresCaptionsSidecarFile() const override { return true; }

 private:
  void check(const IJobRequest&, Errors&) override {}
};

class CCNNiReportJobAction : public CAccountAction {
  TRAMO_ACTION_KIND(CCNNiReportJobAction, "cnniReport", "CNNiReportJobActionName")
};

class CVimeoJobAction : public CAccountAction {
  TRAMO_ACTION_KIND(CVimeoJobAction, "vimeo", "VimeoJobActionName")

 public:
  bool requiresCaptionsSidecarFile() const override { return true; }

 private:
  std::span<const Privacy> privacies() const override;
};

class CYouTubeJobAction : public CAccountAction {
  TRAMO_ACTION_KIND(CYouTubeJobAction, "youtube", "YouTubeJobActionName")

 public:
  bool requiresCaptionsSidecarFile() const override { return true; }

  CStringRef category;

 private:
  std::span<const Privacy> privacies() const override;
};

class CSinaWeiboJobAction : public CAccountAction {
  TRAMO_ACTION_KIND(CSinaWeiboJobAction, "sinaWeibo", "SinaWeiboJobActionName")

 public:
  enum class SaveLocation : uint32_t { Timeline = 0, Album = 1 };

  void takeDefaults() override;
  void stripIdentity() override;

  /// Whether the system account `useLoginID` takes the place of user name and password.
  bool useSystemAccount = false;
  platform::Strings loginIDs;
  CStringRef useLoginID;
  SaveLocation saveLocation = SaveLocation::Timeline;

 private:
  bool hasAccount() const override;
};

class CYoukuJobAction : public CAccountAction {
  TRAMO_ACTION_KIND(CYoukuJobAction, "youku", "YoukuJobActionName")

 public:
  enum class Category : uint32_t {
    Other = 0,
    Entertainment,
    Film,
    Music,
    Sports,
    Education,
    Travel
  };
  enum class Copyright : uint32_t { Original = 0, Reproduced = 1 };

  Category category = Category::Other;
  Copyright copyright = Copyright::Original;

 private:
  std::span<const Privacy> privacies() const override;
};

class CTudouJobAction : public CAccountAction {
  TRAMO_ACTION_KIND(CTudouJobAction, "tudou", "TudouJobActionName")

 public:
  enum class PrivacyLevel : uint32_t { Public = 0, Private = 1, Password = 2 };

  /// The list as it is known now; the site is asked for a newer one. If that differs, `didRefresh`
  /// is called later, on the main thread.
  Choices getCategoryList(const std::function<void()>& didRefresh) const;
  /// The number that a category's identifier is; 0 for one that is none.
  uint32_t categoryValue() const;
  void setCategoryValue(uint32_t value) { category = std::to_string(value); }

  CStringRef category = "0";
  PrivacyLevel privacyLevel = PrivacyLevel::Private;

 private:
  Audience audience() const override;
};

}  // namespace dulvar
